#!/usr/bin/env bash
# Starts Merrowin under Xvfb and reports: time from process start to her first frame
# (her window mapped and visible), peak memory, and processor time over 60 s of idle
# running with all timers on; next to the same figures for a minimal shaped Qt window.
#   bench/startup_idle.sh [build folder] [idle seconds]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
idle=${2:-60}
work=$(mktemp -d /tmp/merrowin-bench.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=:$((RANDOM % 100 + 150)) MERROWIN_NO_SHUTDOWN=1 HOME=$work/home LANG=C.UTF-8
mkdir -p "$HOME"
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
sleep 1
openbox >/dev/null 2>&1 &
sleep 0.5

# first_frame <window name> <command...>: ms from the start of the process to its window
# being visible (the process is ended afterwards).
first_frame() {
  local title=$1 t0 pid w=""
  shift
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  until [ -n "$w" ]; do
    w=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1 || true)
    [ -n "$w" ] || sleep 0.005
  done
  echo $((($(date +%s%N) - t0) / 1000000))
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  sleep 0.3
}

# The median of five starts: the first start of a program is slower (cold caches).
median_start() {
  local runs=()
  for _ in 1 2 3 4 5; do runs+=("$(first_frame "$@")"); done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p
}

# measure <name> <window name> <command...>: prints start ms, peak KB, idle CPU %.
measure() {
  local name=$1 title=$2
  shift 2
  local t0 pid t1 w=""
  t0=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/$name.rss" "$@" >/dev/null 2>&1 &
  pid=$!
  until [ -n "$w" ]; do
    w=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1 || true)
    [ -n "$w" ] || sleep 0.005
  done
  t1=$(date +%s%N)
  local child
  child=$(pgrep -P "$pid" | head -n 1)
  sleep 10 # past the start-up messages: all timers run
  local a b
  a=$(awk '{print $14 + $15}' "/proc/$child/stat")
  sleep "$idle"
  b=$(awk '{print $14 + $15}' "/proc/$child/stat")
  kill "$child"
  wait "$pid" 2>/dev/null || true
  local hz
  hz=$(getconf CLK_TCK)
  printf '%-10s start %6d ms (median of 5: %4d ms)   peak %6d KB   idle CPU %5.2f %%\n' "$name" \
    $(((t1 - t0) / 1000000)) "$(median_start "$title" "$@")" \
    "$(tail -n 1 "$work/$name.rss")" "$(echo "scale=4; ($b - $a) * 100 / $hz / $idle" | bc)"
}

cp -r "$build/Merrowin" "$work/Merrowin"
measure floor floor "$build/bench/merrowin-bench-floor"
measure merrowin Merrowin "$work/Merrowin/merrowin"
