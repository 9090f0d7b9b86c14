#!/usr/bin/env bash
# Ctrl+V, Shift+Insert and the middle button into a multi-line box (the quick memo's page)
# while nothing owns the X clipboard: nothing is pasted and she goes on.
source "$(dirname "$0")/lib.sh" "$1"
start_x

start_program "s/^op19=0/op19=1/; 14s/^[^\r]*/ 3000/"

memo=$(wait_window "ちょこっとメモ" 1200) || fail "the quick memo never appeared"
drawer_slid_in "$memo" || fail "the drawer did not slide in (left $X)"
drawer_opened "$memo" 200 || fail "the drawer did not open (left $X)"
xdotool mousemove $((X + 150)) $((Y + 150)) click 1
wait_until 100 sh -c "[ \"\$(xdotool getwindowfocus)\" = $memo ]" || fail "the page did not get the keyboard"
page="280x60+$((X + 67))+$((Y + 45))"
import -window root -crop "$page" +repage "$WORK/page_before.png"

# Nobody owns the clipboard in a fresh X server.
xdotool key ctrl+v
xdotool key shift+Insert
xdotool click 2
# Typing after them shows on the page once the program has taken the pastes before it.
xdotool type --delay 20 "after"
typed() { # more than the caret's blink: letters
  import -window root -crop "$page" +repage "$WORK/page_after.png"
  local n
  n=$(compare -metric AE "$WORK/page_before.png" "$WORK/page_after.png" null: 2>&1 || true)
  [ "${n%% *}" -gt 60 ] 2>/dev/null
}
wait_until 100 typed || { kill -0 "$PROGRAM_PID" 2>/dev/null || fail "she ended on a paste from an empty clipboard"; fail "typing after the pastes did not reach the page"; }
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "she ended on a paste from an empty clipboard"

screenshot "$ARTIFACTS/paste_empty_clipboard.png"
echo ok
