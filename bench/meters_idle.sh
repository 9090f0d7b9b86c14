#!/usr/bin/env bash
# What the two meters cost while shown: the program at rest without them (the floor) and with
# both meters on, measured one after the other in one run under a private Xvfb + openbox:
# processor share and wake-ups per second over the idle seconds, after warm-up seconds past
# the meters' opening and glide.
#   bench/meters_idle.sh [build folder] [idle seconds]
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
idle=${2:-60}
warm=30
source "$(dirname "$0")/../tests/x11/lib.sh" "$build/Merrowin"
start_x

# run <name> <meters on 0|1>: writes "<wake-ups/s> <cpu %>" to $WORK/<name>.idle.
run() {
  rm -rf "$APPDIR"
  cp -r "$INSTALL_SRC" "$APPDIR"
  sed -i "s/^op15=./op15=$2/; s/^op16=./op16=$2/" "$APPDIR/sys.ini"
  "$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
  sleep "$warm"
  local sw0 sw1 c0 c1
  sw0=$(cat /proc/$PROGRAM_PID/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}')
  c0=$(awk '{print $14 + $15}' /proc/$PROGRAM_PID/stat)
  sleep "$idle"
  sw1=$(cat /proc/$PROGRAM_PID/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}')
  c1=$(awk '{print $14 + $15}' /proc/$PROGRAM_PID/stat)
  echo "$(echo "scale=1; ($sw1 - $sw0) / $idle" | bc) $(echo "scale=2; ($c1 - $c0) * 100 / $(getconf CLK_TCK) / $idle" | bc)" \
    >"$WORK/$1.idle"
  kill -KILL "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}
run floor 0
run meters 1
read -r fw fc <"$WORK/floor.idle"
read -r mw mc <"$WORK/meters.idle"
printf '%-28s %10s %10s %10s\n' "" "no meters" "meters" "difference"
printf '%-28s %10s %10s %10s\n' "wake-ups per second" "$fw" "$mw" "$(echo "$mw - $fw" | bc)"
printf '%-28s %8s %% %8s %% %8s %%\n' "processor over $idle s" "$fc" "$mc" "$(echo "$mc - $fc" | bc)"
