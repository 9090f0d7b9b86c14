#!/usr/bin/env bash
# Where the page subscription's internet window stands, on a real X server. Saved over her (or
# over her mini window), it opens where it was saved and her end writes that same place back
# to i_sys2.ini: the user's place is never replaced by one the program chose. With her at
# 240,240 and today's schedule shown at the start beside her, the page and the schedule, both
# opened by themselves, stand where each can be read: the schedule covers no part of the page,
# whether the page went aside for her (no saved place) or was saved where the schedule would
# dock (the schedule then docks at her other side, or near her where that side has no room).
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
source "$(dirname "$0")/browser.sh"
start_x
serve_pages
PAGE_COLOUR="#12ab34"
printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>weather</title></head><body style="margin:0;background:%s"></body></html>' \
  "$PAGE_COLOUR" >"$WORK/site/w.html"

# i_sys.ini: the subscription on for the page, with the button row; i_sys2.ini as $SAVED
# holds it (top, left, height, width in twips, one line each), none when $SAVED is empty.
SAVED=""
subscribe() {
  printf '%s/w.html\r\n 1\r\n 0\r\n 0\r\n 1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n' "$SITE" >"$APPDIR/i_sys.ini"
  rm -f "$APPDIR/i_sys2.ini"
  [ -z "$SAVED" ] || printf '%s' "$SAVED" >"$APPDIR/i_sys2.ini"
}
placement() { printf ' %s\r\n %s\r\n %s\r\n %s\r\n' $(($1 * 15)) $(($2 * 15)) $(($3 * 15)) $(($4 * 15)); } # top left height width (pixels)

# The internet window once shown and standing still with its page drawn; $page is its id.
wait_for_page() {
  page=$(wait_window '^インターネット窓$' 900) || fail "the internet window did not open ($1)"
  wait_for 300 "the internet window did not come to rest ($1)" at_rest "$page"
}

# near <a> <b>: within a pixel (places are kept in twips).
near() { [ $(($1 - $2)) -ge -1 ] && [ $(($1 - $2)) -le 1 ]; }

# stands_at <window> <x> <y>: its frame's corner there or, where the window manager keeps a
# window's inside where it was put, its inside's.
stands_at() {
  local fx fy cx cy
  read -r fx fy _ _ <<<"$(frame_of "$1")"
  read -r cx cy <<<"$(client_of "$1")"
  { near "$fx" "$2" && near "$fy" "$3"; } || { near "$cx" "$2" && near "$cy" "$3"; }
}

# Her end at a logout (SIGTERM) closes the internet window, which writes its place.
end_and_read_place() {
  kill -TERM "$PROGRAM_PID"
  for _ in $(seq 300); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$PROGRAM_PID" 2>/dev/null && fail "still running 30 s after SIGTERM ($1)"
  PROGRAM_PID=
  tail -n 1 "$APPDIR/log_data.log" | grep -q '^End Windows ' || fail "she did not end as at a logout ($1)"
}

# --- saved over her, and over her mini window -----------------------------------------------
# She stands at 240,240 (or her mini window does, she being in mini mode at the last end);
# the internet window was saved at 300,300, 400 x 200 pixels, over her.
for mode in normal mini; do
  SAVED=$(placement 300 300 200 400)
  if [ "$mode" = normal ]; then
    start_afresh "s/^op1=0/op1=1/; s/^op5=1/op5=0/; 1s/^[^\r]*/ 3600/; 2s/^[^\r]*/ 3600/" subscribe
    her=$(wait_for_her) || exit 1
  else
    start_afresh "s/^op1=0/op1=1/; s/^op5=1/op5=0/; 3s/^[^\r]*/ 3600/; 4s/^[^\r]*/ 3600/; 5s/^[^\r]*/ 1/" subscribe
  fi
  wait_for_page "$mode"
  screenshot "$ARTIFACTS/internet_window_saved_$mode.png"
  stands_at "$page" 300 300 ||
    fail "in $mode mode the internet window saved at 300,300 stands at $(frame_of "$page") (its inside at $(client_of "$page"))"
  echo "$mode mode: the internet window stands at $(frame_of "$page") as saved"
  end_and_read_place "$mode mode"
  [ "$(cat "$APPDIR/i_sys2.ini")" = "$SAVED" ] ||
    fail "in $mode mode the place written at the end is $(tr '\r\n' ' /' <"$APPDIR/i_sys2.ini"), not the saved $(tr '\r\n' ' /' <<<"$SAVED")"
done

# --- today's schedule and the page, both opened by themselves ---------------------------------
# page_clear <what>: today's schedule stands over no part of the page, and the page's colour
# shows at its inside's four corners.
page_clear() {
  local t p x y w h cx cy
  t=$(frame_of "$today")
  p=$(frame_of "$page")
  overlap "$t" "$p" && fail "$1: today's schedule at $t covers the page at $p"
  read -r cx cy <<<"$(client_of "$page")"
  read -r _ _ w h <<<"$p"
  screenshot "$ARTIFACTS/internet_window_and_today.png"
  for at in "$((cx + 10)) $((cy + 40))" "$((cx + w - 30)) $((cy + 40))" "$((cx + 10)) $((cy + h - 40))" \
    "$((cx + w - 30)) $((cy + h - 40))"; do
    read -r x y <<<"$at"
    [ "$(pixel "$ARTIFACTS/internet_window_and_today.png" "$x" "$y")" = "$PAGE_COLOUR" ] ||
      fail "$1: the page does not show at $x,$y ($(pixel "$ARTIFACTS/internet_window_and_today.png" "$x" "$y"))"
  done
}

# Both at rest, and the page drawn in its window.
both_shown() {
  today=$(wait_window '^本日の予定$' 1800) || fail "today's schedule was not shown ($1)"
  wait_for_page "$1"
  wait_for 300 "today's schedule did not come to rest ($1)" at_rest "$today"
  wait_for 300 "the internet window did not come to rest beside today's schedule ($1)" at_rest "$page"
  page_drawn() {
    local cx cy
    read -r cx cy <<<"$(client_of "$page")"
    screenshot "$WORK/drawn.png"
    [ "$(pixel "$WORK/drawn.png" $((cx + 10)) $((cy + 40)))" = "$PAGE_COLOUR" ]
  }
  wait_until 300 page_drawn || true # told precisely below
}

# Without a saved place the page opens in the screen's middle, goes aside for her, and
# today's schedule docks at her right, where the page went.
SAVED=""
start_afresh "s/^op1=0/op1=1/; 1s/^[^\r]*/ 3600/; 2s/^[^\r]*/ 3600/" subscribe
her=$(wait_for_her) || exit 1
both_shown "no saved place"
page_clear "no saved place"
echo "no saved place: today's schedule at $(frame_of "$today"), the page at $(frame_of "$page")"
stop_program

# The page saved where today's schedule docks at her right: the page stays where it was saved
# and today's schedule stands clear of it: at her left, where the screen holds it whole (her
# at 400,240), or, where her left is too near the screen's edge (her at 240,240), nearby, clear
# of the launcher bar too.
# Her place and size are read in a first start.
saved_where_today_docks() { # her-x what
  start_afresh "s/^op1=0/op1=1/; 1s/^[^\r]*/ $(($1 * 15))/; 2s/^[^\r]*/ 3600/" subscribe
  her=$(wait_for_her) || exit 1
  read -r hx hy hw _ <<<"$(frame_of "$her")"
  stop_program
  # Her middle left of the screen's: the schedule's own rule docks it at her right.
  [ $((hx + hw / 2)) -le 512 ] || fail "she stands at $hx, $hw wide: her middle is not left of the screen's"
  SAVED=$(placement $((hy + 90)) $((hx + hw + 10)) 200 400)
  start_afresh "s/^op1=0/op1=1/; 1s/^[^\r]*/ $(($1 * 15))/; 2s/^[^\r]*/ 3600/" subscribe
  her=$(wait_for_her) || exit 1
  both_shown "$2"
  stands_at "$page" $((hx + hw + 10)) $((hy + 90)) ||
    fail "$2: the internet window saved at $((hx + hw + 10)),$((hy + 90)) stands at $(frame_of "$page")"
  stands_clear "$2"
}
# stands_clear <what>: today's schedule covers no part of the page, stands whole on the screen
# and not under the launcher bar, which stays above it at the screen's edge over its buttons.
stands_clear() {
  page_clear "$1"
  on_screen "$today" || fail "$1: today's schedule at $(frame_of "$today") runs off the screen"
  bar=$(search_windows --onlyvisible --name 'ランチャ' 2>/dev/null | head -n 1 || true)
  [ -z "$bar" ] || ! overlap "$(frame_of "$today")" "$(frame_of "$bar")" ||
    fail "$1: today's schedule at $(frame_of "$today") lies under the launcher bar at $(frame_of "$bar")"
  echo "$1: today's schedule at $(frame_of "$today"), the page at $(frame_of "$page")"
  stop_program
}
saved_where_today_docks 400 "saved at her right, her at 400,240"
saved_where_today_docks 240 "saved at her right, her at 240,240"

# In mini mode, her mini window at 240,240, the page saved where today's schedule docks beside
# it (read in a first start with the page saved out of its way): the page keeps its place, a
# title bar lower than the program took it for before the window manager framed it, and today's
# schedule stands clear of it all the same.
MINI="s/^op1=0/op1=1/; 3s/^[^\r]*/ 3600/; 4s/^[^\r]*/ 3600/; 5s/^[^\r]*/ 1/"
SAVED=$(placement 520 600 200 400)
start_afresh "$MINI" subscribe
both_shown "mini mode, the page out of the way"
read -r tx ty _ _ <<<"$(frame_of "$today")"
stop_program
SAVED=$(placement "$ty" "$tx" 200 400)
start_afresh "$MINI" subscribe
both_shown "mini mode, the page saved where today's schedule docks"
stands_at "$page" "$tx" "$ty" || fail "in mini mode the internet window saved at $tx,$ty stands at $(frame_of "$page")"
stands_clear "mini mode, the page saved where today's schedule docks at $tx,$ty"
echo "PASS"
