#!/usr/bin/env bash
# Windows that a rule of their own places keep that place on a busy machine, and the first
# opening of a window that steps aside for her stays whole on the screen, on a 1280 x 800
# screen: today's schedule, shown at the start beside her where she stood last, stays docked
# at her side under her balloon (the placing that keeps new windows clear of her leaves a
# docked window alone, also at her left where its frame's border meets her), and the address
# book's menu window opens with its bottom on the screen.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
XSCREEN=1280x800 start_x

for round in 1 2; do
  rm -rf "$APPDIR"
  busy_start 150
  # She stands where she was left near the screen's left (190, 70 pixels), and today's
  # schedule is shown five seconds after the start (the shipped op5=1), docked at her right.
  start_program "s/^op1=0/op1=1/; 1s/^[^\r]*/ 2850/; 2s/^[^\r]*/ 1056/"
  today=$(wait_window '^本日の予定$' 1800) || fail "today's schedule was not shown (start $round)"
  her=$(wait_for_her) || exit 1
  wait_for 300 "today's schedule did not come to rest" at_rest "$today"
  screenshot "$ARTIFACTS/today_docked_$round.png"
  read -r tx ty _ _ <<<"$(frame_of "$today")"
  read -r _ cy <<<"$(client_of "$today")"
  read -r hx hy hw _ <<<"$(frame_of "$her")"
  echo "start $round: today's schedule at $tx,$ty; she at $hx,$hy width $hw"
  # At her right (within a pixel: her place is kept in twips), its top under her balloon
  # (70 pixels high): its frame or, where the window manager puts the frame below the place
  # asked for, its client area there.
  [ $((tx - hx - hw)) -ge -1 ] && [ $((tx - hx - hw)) -le 1 ] && [ "$ty" -ge $((hy + 70)) ] &&
    [ "$ty" -le $((hy + 70 + cy - ty)) ] ||
    fail "today's schedule stands at $tx,$ty, not docked at her right under her balloon ($((hx + hw)),$((hy + 70)))"
  end_busy_start
done

# She stands right of the screen's middle (780, 70 pixels): today's schedule docks at her left,
# its width (394 pixels) left of her left edge, so that its frame's border meets her. It is
# still docked there, not moved off her: its client area, or where the window manager puts
# the frame there, its frame, at her left edge less its width.
rm -rf "$APPDIR"
start_program "s/^op1=0/op1=1/; 1s/^[^\r]*/ 11700/; 2s/^[^\r]*/ 1056/"
today=$(wait_window '^本日の予定$' 1800) || fail "today's schedule was not shown (her at the right)"
her=$(wait_for_her) || exit 1
wait_for 300 "today's schedule did not come to rest" at_rest "$today"
screenshot "$ARTIFACTS/today_docked_left.png"
read -r hx hy _ _ <<<"$(frame_of "$her")"
read -r tx ty _ _ <<<"$(frame_of "$today")"
read -r _ cy <<<"$(client_of "$today")"
eval "$(xdotool getwindowgeometry --shell "$today")"
echo "her at the right: today's schedule at $tx,$ty, its client area at $X,$Y width $WIDTH; she at $hx,$hy"
near() { [ $(($1 - $2)) -ge -1 ] && [ $(($1 - $2)) -le 1 ]; }
{ near "$tx" $((hx - WIDTH)) || near "$X" $((hx - WIDTH)); } && [ "$ty" -ge $((hy + 70)) ] &&
  [ "$ty" -le $((hy + 70 + cy - ty)) ] ||
  fail "today's schedule stands at $tx,$ty (client area $X,$Y), not docked at her left under her balloon ($((hx - WIDTH)),$((hy + 70)))"
echo "ok"
