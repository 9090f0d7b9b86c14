#!/usr/bin/env bash
# The user types in another program's window (xterm, writing what it is given to a file)
# while windows of hers open by themselves: the box saying the weekly notices file cannot be
# read, the notice memo at its alarm, the internet window of the page subscription, the
# weekly notice card at its minute. Each shows itself, but the keys typed after it still
# reach xterm, which stays the active window. With always on top off nothing of hers is kept
# above, and xterm, clicked by the user, stands above whatever of hers opened over it.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
source "$(dirname "$0")/browser.sh"
start_x
serve_pages
printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>weather</title></head><body style="background:#12ab34"></body></html>' >"$WORK/site/w.html"

TYPED=$WORK/typed
XTERM_PID=
# xterm at the screen's top left, writing every line typed into it to $TYPED.
start_xterm() {
  : >"$TYPED"
  xterm -geometry 80x24+0+0 -title typing-here -e sh -c "exec cat >>'$TYPED'" &
  XTERM_PID=$!
  XTERM=$(wait_window '^typing-here$' 300) || fail "xterm did not open"
}
stop_xterm() {
  [ -z "$XTERM_PID" ] || kill "$XTERM_PID" 2>/dev/null || true
  wait "$XTERM_PID" 2>/dev/null || true
  XTERM_PID=
}
trap 'stop_xterm; kill "$SERVER_PID" 2>/dev/null || true; cleanup' EXIT

active_is() { [ "$(($(xdotool getactivewindow 2>/dev/null || echo 0)))" = "$(($1))" ]; }
active_name() { xdotool getactivewindow getwindowname 2>/dev/null || echo none; }
# The user turns to xterm with a click on a part of it that no window of hers covers.
click_xterm() {
  local X Y WIDTH HEIGHT SCREEN WINDOW px py w ours="" free=""
  geometry_of "$XTERM" || fail "xterm is gone"
  for w in $(search_windows --all --onlyvisible --pid "$PROGRAM_PID" --name '.' 2>/dev/null || true); do
    ours="$ours$(frame_of "$w" 2>/dev/null || true)"$'\n'
  done
  for py in $((Y + HEIGHT - 20)) $((Y + HEIGHT / 2)) $((Y + 20)); do
    for px in $((X + WIDTH - 20)) $((X + WIDTH / 2)) $((X + 20)); do
      free=yes
      while read -r r; do
        [ -n "$r" ] && overlap "$r" "$px $py 1 1" && { free=""; break; }
      done <<<"$ours"
      [ -n "$free" ] && break 2
    done
  done
  [ -n "$free" ] || fail "her windows cover xterm whole: nowhere to click it"
  xdotool mousemove "$px" "$py" click 1
  wait_until 100 active_is "$XTERM" || fail "a click on xterm at $px,$py did not make it the active window (the active one: $(active_name))"
}
# type_line <word>: types the word and Return with the keyboard (to whatever has it, as a
# user's keys go) and waits until xterm has written it.
typed() { grep -qx "$1" "$TYPED"; }
type_line() {
  xdotool type --delay 30 "$1"
  xdotool key Return
  wait_until 100 typed "$1" ||
    fail "$2: the keys typed after it did not reach xterm (xterm wrote: $(tr '\n' ' ' <"$TYPED"); the active window: $(active_name))"
}
# The user types on in xterm until window $1 shows: keys typed while it comes up reach xterm.
typing_until_shown() { # window-name what tenths
  local n=0 w=""
  for _ in $(seq "$3"); do
    w=$(search_windows --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$w" ] && break
    n=$((n + 1))
    [ $((n % 20)) = 0 ] && type_line "before$n" "typing before $2"
    sleep 0.1
  done
  [ -n "$w" ] || fail "$2 did not open"
  echo "$w"
}
# ours_above: the windows of hers the window manager keeps above the others.
ours_above() {
  local w
  for w in $(search_windows --all --onlyvisible --pid "$PROGRAM_PID" --name '.' 2>/dev/null || true); do
    xprop -id "$w" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE &&
      echo "$w '$(xdotool getwindowname "$w" 2>/dev/null)'"
  done
  return 0
}
# after_shown <window> <what>: the keys stay with xterm, which stays the active window.
keys_stay_with_xterm() {
  program_idle || fail "the program did not go idle after $2 opened"
  active_is "$XTERM" || fail "$2 took the keyboard: the active window is '$(active_name)', not xterm"
  type_line "after-$3" "$2"
  active_is "$XTERM" || fail "$2 took the keyboard as the user typed: the active window is '$(active_name)'"
}
# below_xterm_once_clicked <window> <what>: with always on top off, nothing of hers is kept
# above, and xterm, clicked, stands above the window.
below_xterm_once_clicked() {
  local kept
  kept=$(ours_above)
  [ -z "$kept" ] || fail "with always on top off, windows of hers are kept above: $kept"
  click_xterm
  wait_until 100 stacked_above "$XTERM" "$1" || fail "xterm, clicked, stays under $2"
}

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
below_xterm_once_clicked "$box" "the box"
# Answered by the user, who turns to it.
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
wait_until 100 eval '! shown "$box"' || fail "the box was not answered by Return"

her=$(wait_for_her) || exit 1
# The internet window opened by itself at start; xterm, clicked, stands over it.
inet=$(wait_window '^インターネット窓$' 600) || fail "the internet window did not open"
click_xterm
wait_until 100 stacked_above "$XTERM" "$inet" || fail "xterm, clicked, stays under the internet window"

# ---- The memo alarm, armed for the next minute: the memo from her panel, its minute one up.
# A minute about to end leaves no room to arm it: its next one is waited for.
while [ "$((10#$(date +%S)))" -ge 45 ] || [ "$((10#$(date +%M)))" = 59 ]; do sleep 1; done
memo=$(open_from_panel "$her" 408 120 '^お知らせメモ$') || fail "the memo item opened no memo"
settle "$memo"
read -r cx cy <<<"$(client_of "$memo")"
xdotool mousemove $((cx + 153)) $((cy + 34)) click 1 # the minute's scroll bar, one up
xdotool mousemove $((cx + 238)) $((cy + 16)) click 1 # ＴＩＭＥＲ ＯＦＦ → ＯＮ
program_idle || fail "the program did not go idle"
close_as_user "$memo" "the memo"
click_xterm
type_line armed "the armed memo"
memo=$(typing_until_shown '^お知らせメモ$' "the memo at its alarm" 1500)
screenshot "$ARTIFACTS/keyboard_stays_memo.png"
keys_stay_with_xterm "$memo" "the memo at its alarm" memo
# The internet window did not rise over xterm with it.
stacked_above "$XTERM" "$inet" || fail "the internet window rose over xterm with the memo"
below_xterm_once_clicked "$memo" "the memo"
stop_program
stop_xterm

# ---- Always on top on, as shipped: the weekly notice card at its minute (this one and the
# next, on today's weekday).
notice_now() {
  local blank marks="" d now
  blank=$(printf '\u3000')
  days=(月 火 水 木 金 土 日)
  for d in 1 2 3 4 5 6 7; do
    if [ "$d" -eq "$(date +%u)" ]; then marks=$marks${days[$((d - 1))]}; else marks=$marks$blank; fi
  done
  now=$(date +%s)
  printf '%s\r\n%s\r\n' "$(date -d "@$((now + 60))" +%H:%M)$marks>お薬の時間です" "$(date -d "@$((now + 120))" +%H:%M)$marks>お薬の時間です" |
    iconv -f UTF-8 -t CP932 >"$APPDIR/memo2.ini"
  rm -f "$APPDIR/i_sys.ini"
}
start_xterm
start_afresh 's/^op13=[^\r]*/op13=0,0/' notice_now
her=$(wait_for_her) || exit 1
click_xterm
type_line second "xterm"
card=$(typing_until_shown '^お薬の時間です$' "the weekly notice card" 1500)
screenshot "$ARTIFACTS/keyboard_stays_card.png"
keys_stay_with_xterm "$card" "the weekly notice card" card
echo ok
