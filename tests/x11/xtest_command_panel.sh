#!/usr/bin/env bash
# A click on her opens the command panel beside her, cut to its buttons; an item closes
# it. With her home at the right screen edge she steps left so that the panel ends at the
# edge, and goes home again once it is closed.
source "$(dirname "$0")/lib.sh" "$1"
start_x

# Starts the program with the menu layout and skin "op13=<layout>,<skin>"; with a left
# position in pixels she starts there (her last position).
start_with() {
  local edits="s/^op13=[^\r]*/op13=$1,$2/"
  [ -z "${3:-}" ] || edits+="; 1s/^[^\r]*/ $(($3 * 15))/; 2s/^[^\r]*/ 3000/; s/^op1=0/op1=1/"
  start_afresh "$edits"
}

panel_window() { search_windows --onlyvisible --name '^コマンド$' 2>/dev/null | head -n 1 || true; }

within() { [ $(( $1 - $2 )) -le "$3" ] && [ $(( $2 - $1 )) -le "$3" ]; }

# Clicks her once and prints the panel that opens, once it stands still and can take a click
# of its own.
click_her() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  local p="" seen
  p=$(wait_window '^コマンド$' 100 2>/dev/null) || fail "no panel after a click on her"
  seen=$(date +%s%N)
  wait_for 100 "the panel did not come to rest" steady "$p"
  after_double_click_interval "$seen"
  echo "$p"
}
panel_closed() { [ -z "$(panel_window)" ]; }

no_key_colour() {
  local keyed
  keyed=$(convert "$1" -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" -format "%[fx:mean*w*h]" info:)
  [ "${keyed%.*}" = "0" ] || fail "$keyed key-coloured pixels visible in $1"
}

# ---- The arc layout in the middle of the screen, pastel skin.
start_with 0 0
her=$(wait_for_her)
eval "$(xdotool getwindowgeometry --shell "$her")"
hx=$X; hy=$Y
panel=$(click_her "$her")
eval "$(xdotool getwindowgeometry --shell "$panel")"
echo "her at $hx,$hy; panel at $X,$Y size ${WIDTH}x${HEIGHT}"
[ "$WIDTH" = 484 ] && [ "$HEIGHT" = 400 ] || fail "the arc panel is ${WIDTH}x${HEIGHT}"
# 7260 / 3.1 twips to her left, 100 twips below her top.
within "$X" $((hx - 156)) 1 || fail "the panel's left is not 156 pixels left of hers"
within "$Y" $((hy + 7)) 1 || fail "the panel's top is not 100 twips below hers"
shot=$ARTIFACTS/command_panel_arc.png
screenshot "$shot"
[ "$(pixel "$shot" $((X + 1)) $((Y + 1)))" = "$DESKTOP_COLOUR" ] || fail "the panel's empty corner is not cut away"
[ "$(pixel "$shot" $((X + 120)) $((Y + 100)))" = "$DESKTOP_COLOUR" ] || fail "the panel is not cut between its buttons"
for spot in "340 36" "316 159" "51 236" "114 277"; do
  read -r dx dy <<<"$spot"
  c=$(pixel "$shot" $((X + dx)) $((Y + dy)))
  [ "$c" != "$DESKTOP_COLOUR" ] || fail "the button at +$dx,+$dy is cut away"
done
no_key_colour "$shot"
# The item "日付" closes the panel.
xdotool mousemove $((X + 286 + 46)) $((Y + 246 + 14)) click 1
wait_for 100 "the panel stayed open after an item" panel_closed
stop_program

# ---- The ring layout with her home at the right edge, night skin.
start_with 1 2 824
her=$(wait_for_her)
eval "$(xdotool getwindowgeometry --shell "$her")"
[ "$X" = 824 ] || fail "she did not start at her last position (left $X)"
panel=$(click_her "$her")
eval "$(xdotool getwindowgeometry --shell "$panel")"
px=$X; py=$Y; pw=$WIDTH
eval "$(xdotool getwindowgeometry --shell "$her")"
echo "her at $X; panel at $px size ${pw}"
within $((px + pw)) 1024 1 || fail "the panel does not end at the right screen edge"
# 15360 - 7155 + 7155 / 3.1 twips
within "$X" 701 1 || fail "she did not step left to make room (left $X)"
shot=$ARTIFACTS/command_panel_ring_right_edge.png
screenshot "$shot"
no_key_colour "$shot"
# The item "なんでもない" closes the panel and she goes home.
xdotool mousemove $((px + 218 + 46)) $((py + 282 + 14)) click 1
wait_for 100 "the panel stayed open after an item" panel_closed
home() { eval "$(xdotool getwindowgeometry --shell "$her")"; [ "$X" = 824 ]; }
wait_until 100 home || fail "she did not go home after the panel closed (left $X)"
stop_program

# ---- A double-click on her near the right edge: the first click opens the arc panel and
# slides her left, so the second lands where the item 本日の予定 now stands. It opens
# nothing: the panel stays, and no window comes up. (No look at today's schedule at start.)
rm -rf "$APPDIR"
start_program "s/^op13=[^\r]*/op13=0,0/; 1s/^[^\r]*/ $((810 * 15))/; 2s/^[^\r]*/ 3000/; s/^op1=0/op1=1/; s/^op5=1/op5=0/"
her=$(wait_for_her)
eval "$(xdotool getwindowgeometry --shell "$her")"
[ "$X" = 810 ] || fail "she did not start at her last position (left $X)"
hx=$X; hy=$Y
before=$(visible_windows)
# Her middle, a little below her centre.
cx=$((hx + 100)) cy=$((hy + 211))
xdotool mousemove "$cx" "$cy" click --repeat 2 --delay 120 1
wait_window '^コマンド$' 100 >/dev/null || fail "the double-click opened no panel"
# Nothing shows that the second click was taken and did nothing: the answer it must not
# have (the panel closed, a window opened) is given the time it takes when the program has
# gone idle after the clicks.
sleep 1.5
program_idle || fail "the program did not go idle after the double-click"
shot=$ARTIFACTS/command_panel_double_click.png
screenshot "$shot"
panel=$(panel_window)
[ -n "$panel" ] || fail "the double-click left no panel open"
eval "$(xdotool getwindowgeometry --shell "$panel")"
px=$X; py=$Y
eval "$(xdotool getwindowgeometry --shell "$her")"
echo "clicked at $cx,$cy; her now at $X, panel at $px,$py"
# The second click did land on the item (at 5130,2850 twips in the panel, 93 x 28 pixels),
# not on her.
[ "$cx" -ge $((X + WIDTH)) ] || fail "she still stands under the clicked point"
[ "$cx" -ge $((px + 342)) ] && [ "$cx" -lt $((px + 342 + 93)) ] && [ "$cy" -ge $((py + 190)) ] &&
  [ "$cy" -lt $((py + 190 + 28)) ] || fail "the clicked point lies on no item of the opened panel"
no_window_opened_since "$before" "$panel"
stop_program
echo "ok"
