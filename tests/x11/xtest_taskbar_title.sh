#!/usr/bin/env bash
# With "タスクバーにタスクを表示する" ticked her taskbar title window comes up with its
# scrolling caption, and nothing of it (nor any other window of ours) shows at the screen's
# top-left corner, off which it stands.
source "$(dirname "$0")/lib.sh" "$1"
start_x
start_program 's/^op11=0\r$/op11=1\r/'
grep -q $'^op11=1\r$' "$APPDIR/sys.ini" || fail "could not switch the option on"
wait_for_her >/dev/null || exit 1
# The caption scrolls on from "Merrowin" a step every 300 ms.
title=$(wait_window 'Brisklow' 300) || fail "the taskbar title window never showed its scrolling caption"
xwininfo -id "$title" | grep -q IsViewable || fail "the taskbar title window is not mapped"
screenshot "$ARTIFACTS/taskbar_title_corner.png"
for y in $(seq 0 7); do
  for x in $(seq 0 7); do
    c=$(pixel "$ARTIFACTS/taskbar_title_corner.png" "$x" "$y")
    [ "$c" = "$DESKTOP_COLOUR" ] || fail "the pixel $x,$y at the top-left corner is $c, not the desktop"
  done
done
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
echo ok
