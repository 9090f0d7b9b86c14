#!/usr/bin/env bash
# The user types in another program's window (xterm, writing what it is given to a file)
# while windows of hers open by themselves with always on top off: the box saying the weekly
# notices file cannot be read, the internet window of the page subscription, the notice memo
# at its alarm. Each shows itself, but the keys typed after it still reach xterm, which stays
# the active window; nothing of hers is kept above, and xterm, clicked by the user, stands
# above whatever of hers opened over it. The internet window stays under xterm also when the
# memo comes. (The weekly notice card: xtest_keyboard_stays_card.sh.)
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
source "$(dirname "$0")/browser.sh"
source "$(dirname "$0")/keyboard.sh"
start_x
serve_pages
printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>weather</title></head><body style="background:#12ab34"></body></html>' >"$WORK/site/w.html"

# ---- Always on top off; no start-up look at today's schedule; the weekly notices file is a
# folder, which cannot be read; the page subscription on, its window at 0,0 under xterm.
unreadable_notices() {
  rm -f "$APPDIR/memo2.ini"
  mkdir "$APPDIR/memo2.ini"
  printf '%s/w.html\r\n 1\r\n 0\r\n 0\r\n 1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n' "$SITE" >"$APPDIR/i_sys.ini"
  printf ' 0\r\n 0\r\n 3000\r\n 6000\r\n' >"$APPDIR/i_sys2.ini"
}
start_xterm
start_program 's/^op8=1\r$/op8=0\r/; s/^op13=[^\r]*/op13=0,0/' unreadable_notices
grep -q $'^op8=0\r$' "$APPDIR/sys.ini" || fail "could not switch always on top off"
# The user turns to xterm as soon as she shows; the box comes once she has greeted.
wait_window '^Merrowin$' >/dev/null || fail "her window never appeared"
click_xterm
type_line first "xterm"

# Her window and balloon bear her name too: the box is the dialog among them.
is_box() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG; }
for w in $(search_windows --onlyvisible --name '^Merrowin$' 2>/dev/null || true); do
  is_box "$w" && fail "the box came before the user turned to xterm: this check cannot tell where the keys go"
done
box=""
for _ in $(seq 600); do
  for w in $(search_windows --onlyvisible --name '^Merrowin$' 2>/dev/null || true); do
    is_box "$w" && { box=$w; break 2; }
  done
  type_line "waiting$RANDOM" "typing while the box about the unreadable notices file came"
  sleep 0.3
done
[ -n "$box" ] || fail "no box about the unreadable notices file came"
screenshot "$ARTIFACTS/keyboard_stays_box.png"
keys_stay_with_xterm "$box" "the box about the unreadable notices file" box
# The internet window opens by itself a few seconds after her start: under xterm, where the
# user types.
inet=$(wait_window '^インターネット窓$' 600) || fail "the internet window did not open"
program_idle || fail "the program did not go idle after the internet window opened"
stacked_above "$XTERM" "$inet" || fail "the internet window, opening by itself, came over xterm"
below_xterm_once_clicked "$box" "the box"
# Answered by the user, who turns to it.
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
wait_until 100 eval '! shown "$box"' || fail "the box was not answered by Return"

her=$(wait_for_her) || exit 1

# ---- The memo alarm, armed two minutes ahead (room for a slow machine to arm it before the
# minute it names has come): the memo from her panel, its minute two up. Near the hour's end
# the minute cannot go up: the next hour is waited for.
while [ "$((10#$(date +%M)))" -ge 56 ]; do sleep 1; done
memo=$(open_from_panel "$her" 408 120 '^お知らせメモ$') || fail "the memo item opened no memo"
settle "$memo"
read -r cx cy <<<"$(client_of "$memo")"
for _ in 1 2; do
  xdotool mousemove $((cx + 153)) $((cy + 34)) click 1 # the minute's scroll bar, one up
  program_idle || fail "the program did not go idle"
done
xdotool mousemove $((cx + 238)) $((cy + 16)) click 1 # ＴＩＭＥＲ ＯＦＦ → ＯＮ
screenshot "$ARTIFACTS/keyboard_stays_armed.png"
program_idle || fail "the program did not go idle"
close_as_user "$memo" "the memo"
click_xterm
type_line armed "the armed memo"
memo=$(typing_until_shown '^お知らせメモ$' "the memo at its alarm" 2400)
screenshot "$ARTIFACTS/keyboard_stays_memo.png"
keys_stay_with_xterm "$memo" "the memo at its alarm" memo
# It comes to the front (her balloon, saying the time, may stand over it for a while).
in_front() { [ -z "$(covering "$memo")" ]; }
wait_until 300 in_front || fail "the memo at its alarm stands under: $(covering "$memo")"
# The internet window did not rise over xterm with it.
stacked_above "$XTERM" "$inet" || fail "the internet window rose over xterm with the memo"
below_xterm_once_clicked "$memo" "the memo"
echo ok
