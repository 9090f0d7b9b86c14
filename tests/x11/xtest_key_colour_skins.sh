#!/usr/bin/env bash
# No key colour (magenta, or a colour near it) shows on the screen with the command panel
# and the shortcut box in every skin after the first (the first, with the tools:
# xtest_key_colour.sh).
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/key_colour.sh"
start_x

[ "$skins" -ge 2 ] || echo "only one skin installed: nothing more to look at"
for skin in $(seq 1 $((skins - 1))); do
  start_with "$skin"
  her=$(wait_for_her)
  check_shortcut_box "$skin"
  stop_program
done
echo ok
