#!/usr/bin/env bash
# Ctrl+V, Shift+Insert and the middle button into a multi-line box (the quick memo's page)
# while nothing owns the X clipboard: nothing is pasted and she goes on.
source "$(dirname "$0")/lib.sh" "$1"
start_x

start_program "s/^op19=0/op19=1/; 14s/^[^\r]*/ 3000/"

memo=$(wait_window "ちょこっとメモ" 300) || fail "the quick memo never appeared"
drawer_slid_in "$memo" || fail "the drawer did not slide in (left $X)"
drawer_opened "$memo" 200 || fail "the drawer did not open (left $X)"
sleep 0.3
xdotool mousemove $((X + 150)) $((Y + 150)) click 1
wait_until 30 sh -c "[ \"\$(xdotool getwindowfocus)\" = $memo ]" || fail "the page did not get the keyboard"

# Nobody owns the clipboard in a fresh X server.
xdotool key ctrl+v
xdotool key shift+Insert
xdotool click 2
sleep 1
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "she ended on a paste from an empty clipboard"

screenshot "$ARTIFACTS/paste_empty_clipboard.png"
echo ok
