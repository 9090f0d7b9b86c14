#!/usr/bin/env bash
# The options dialog's first opening stands clear of her on a busy machine, in fresh starts:
# she in the middle of the screen, where the dialog is asked for, it steps aside for her also
# when the window manager puts its frame where the program asked, not its client area.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
start_x

for round in 1 2 3; do
  rm -rf "$APPDIR"
  busy_start 150
  start_program "s/^op5=1/op5=0/"
  her=$(wait_for_her) || exit 1
  options=$(open_from_panel "$her" 368 64 '^おぷしょん$' 300) || fail "the options item did not open the options dialog"
  wait_for 300 "the options dialog did not come to rest" at_rest "$options"
  screenshot "$ARTIFACTS/options_first_place_$round.png"
  o=$(frame_of "$options") h=$(frame_of "$her")
  echo "start $round: the options dialog at $o; she at $h"
  overlap "$o" "$h" && fail "the options dialog stands over her (start $round)"
  read -r x y w hh <<<"$o"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + hh)) -le 768 ] ||
    fail "the options dialog is not whole on the screen (start $round)"
  end_busy_start
done
echo "ok"
