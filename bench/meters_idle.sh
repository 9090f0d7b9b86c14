#!/usr/bin/env bash
# What the two meters cost while shown: the program at rest without them (the floor) and with
# both meters on, run side by side (each under a private Xvfb + openbox) so that both see the
# same machine: processor time (the scheduler's own nanoseconds, all threads) and wake-ups per
# second over the idle seconds, after warm-up seconds past the meters' opening and glide.
# Given a second installation folder (an older build, say), its program with both meters runs
# beside them too, for a before/after in one run. Rounds repeat the whole; the table gives
# each round and the median. Her clock is switched off in all of them: its walk rests for
# random whiles, which makes the idle program's own cost vary from round to round by more
# than the meters cost; with MERROWIN_BENCH_CLOCK=1 it walks as shipped.
#   bench/meters_idle.sh [build folder] [idle seconds] [rounds] [other installation folder]
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
idle=${2:-60}
rounds=${3:-3}
other=${4:-}
warm=30
work=$(mktemp -d /tmp/merrowin-meters.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export MERROWIN_NO_SHUTDOWN=1 LANG=C.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# A free display number at or after $1.
free_display() {
  local n
  for n in $(seq "$1" $(($1 + 60))); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { echo "$n"; return; }
  done
  return 1
}

# launch <name> <installation folder> <meters 0|1>: a fresh folder, home and display; the
# program's pid goes to $work/<name>/pid.
launch() {
  local dir=$work/$1 n
  mkdir -p "$dir/home" "$dir/xdg"
  chmod 700 "$dir/xdg"
  cp -r "$2" "$dir/Merrowin"
  sed -i "s/^op15=./op15=$3/; s/^op16=./op16=$3/" "$dir/Merrowin/sys.ini"
  [ -n "${MERROWIN_BENCH_CLOCK:-}" ] || sed -i 's/^op2=1/op2=0/' "$dir/Merrowin/sys.ini"
  n=$(free_display $((150 + RANDOM % 40)))
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do DISPLAY=:$n xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=:$n openbox >/dev/null 2>&1 &
  pids+=($!)
  DISPLAY=:$n HOME=$dir/home XDG_RUNTIME_DIR=$dir/xdg "$dir/Merrowin/merrowin" >"$dir/log" 2>&1 &
  pids+=($!)
  echo $! >"$dir/pid"
}

# sample <name>: "<context switches> <processor ns>" over all threads of its program so far.
sample() {
  local p
  p=$(cat "$work/$1/pid")
  cat /proc/"$p"/task/*/status | awk '/ctxt_switches/ {n += $2} END {printf "%d ", n}'
  cat /proc/"$p"/task/*/schedstat | awk '{t += $1} END {printf "%d\n", t}'
}

names=(floor meters)
[ -n "$other" ] && names+=(other)
for r in $(seq "$rounds"); do
  launch floor "$build/Merrowin" 0
  launch meters "$build/Merrowin" 1
  [ -n "$other" ] && launch other "$other" 1
  sleep "$warm"
  for n in "${names[@]}"; do sample "$n" >"$work/$n.a"; done
  sleep "$idle"
  for n in "${names[@]}"; do
    sample "$n" >"$work/$n.b"
    read -r s0 t0 <"$work/$n.a"
    read -r s1 t1 <"$work/$n.b"
    echo "$(echo "scale=1; ($s1 - $s0) / $idle" | bc) $(echo "scale=3; ($t1 - $t0) / 10000000 / $idle" | bc)" \
      >>"$work/$n.rounds"
  done
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
  rm -rf "${names[@]/#/$work/}"
done

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
# The difference of each round to its own floor, then the median of those.
paste -d ' ' "$work/floor.rounds" "$work/meters.rounds" | awk '{print $3 - $1, $4 - $2}' >"$work/meters.diff"
[ -n "$other" ] && paste -d ' ' "$work/floor.rounds" "$work/other.rounds" | awk '{print $3 - $1, $4 - $2}' >"$work/other.diff"
echo "idle $idle s after $warm s, $rounds rounds side by side; processor in % of a core"
for n in "${names[@]}"; do
  printf '%-8s wake-ups/s: %s\n' "$n" "$(cut -d ' ' -f 1 "$work/$n.rounds" | tr '\n' ' ')"
  printf '%-8s processor:  %s\n' "$n" "$(cut -d ' ' -f 2 "$work/$n.rounds" | tr '\n' ' ')"
done
printf '%-28s %10s %10s %10s\n' "median" "wake-ups/s" "processor" ""
printf '%-28s %10s %9s%%\n' "no meters (floor)" "$(cut -d ' ' -f 1 "$work/floor.rounds" | median)" \
  "$(cut -d ' ' -f 2 "$work/floor.rounds" | median)"
printf '%-28s %10s %9s%%\n' "both meters, over the floor" "$(cut -d ' ' -f 1 "$work/meters.diff" | median)" \
  "$(cut -d ' ' -f 2 "$work/meters.diff" | median)"
if [ -n "$other" ]; then
  printf '%-28s %10s %9s%%\n' "other build, over the floor" "$(cut -d ' ' -f 1 "$work/other.diff" | median)" \
    "$(cut -d ' ' -f 2 "$work/other.diff" | median)"
fi
