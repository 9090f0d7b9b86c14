#!/usr/bin/env bash
# The quick memo drawer of the real program: with its option on it appears at the right
# edge, slides in until only its handle's strip shows, slides out to its stored place on a
# click on the handle, and takes the keyboard for the page clicked, outside the window
# manager's care as it is.
source "$(dirname "$0")/lib.sh" "$1"
start_x

# The option on; the drawer's open place 200 pixels from the left (settings line 14).
start_program "s/^op19=0/op19=1/; 14s/^[^\r]*/ 3000/"

memo=$(wait_window "ちょこっとメモ" 1200) || fail "the quick memo never appeared"

# Closed: 500 twips (33 pixels) of it at the right edge of the 1024-pixel screen.
drawer_slid_in "$memo" || true
echo "closed drawer at $X,$Y size ${WIDTH}x${HEIGHT}"
[ "$X" -ge $((1024 - 34)) ] || fail "the drawer did not slide in (left $X)"
# Its handle drawn, its corner cut: then each is checked.
handle_drawn() {
  screenshot "$ARTIFACTS/quick_memo_closed.png"
  [ "$(pixel "$ARTIFACTS/quick_memo_closed.png" $((X + 1)) $((Y + 1)))" = "$DESKTOP_COLOUR" ] || return 1
  c=$(pixel "$ARTIFACTS/quick_memo_closed.png" $((X + 21)) $((Y + 30)))
  [ "$c" != "$DESKTOP_COLOUR" ] && [ "$c" != "#ff00ff" ]
}
wait_until 100 handle_drawn || true
[ "$(pixel "$ARTIFACTS/quick_memo_closed.png" $((X + 1)) $((Y + 1)))" = "$DESKTOP_COLOUR" ] || fail "the drawer's corner is not cut away"
c=$(pixel "$ARTIFACTS/quick_memo_closed.png" $((X + 21)) $((Y + 30)))
[ "$c" != "$DESKTOP_COLOUR" ] && [ "$c" != "#ff00ff" ] || fail "the handle is not drawn ($c)"

# The handle opens it to its stored place.
drawer_opened "$memo" 200 || true
echo "open drawer at $X,$Y"
[ "$X" = 200 ] || fail "the drawer did not open to its place (left $X)"

# A click on the page gives it the keyboard, and what is typed shows on the page.
page_x=$((X + 150)); page_y=$((Y + 150))
xdotool mousemove "$page_x" "$page_y" click 1
wait_until 100 eval '[ "$(xdotool getwindowfocus)" = "$memo" ]' || fail "the drawer did not get the keyboard"
# The page as it stands, painted and still, before the typing.
wait_for 100 "the open drawer was not painted" painted "$memo"
screenshot "$WORK/before.png"
xdotool type --delay 20 "memo memo memo"
crop="280x60+$((X + 67))+$((Y + 45))"
convert "$WORK/before.png" -crop "$crop" +repage "$WORK/page_before.png"
typed() {
  screenshot "$ARTIFACTS/quick_memo_open.png"
  convert "$ARTIFACTS/quick_memo_open.png" -crop "$crop" +repage "$WORK/page_after.png"
  changed=$(compare -metric AE "$WORK/page_before.png" "$WORK/page_after.png" null: 2>&1 || true)
  # More than the caret's blink: letters.
  [ "${changed%% *}" -gt 60 ]
}
wait_until 100 typed || fail "typing did not reach the page"
echo "quick memo ok"
