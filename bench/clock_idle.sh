#!/usr/bin/env bash
# Her walking clock's cost at rest, next to the walking floor, measured side by side: in each
# round the walking floor (bench/floor.cpp --walk: her picture, one greeting, a 64 x 64 clock
# walking by the clock's rules), this build's program and, when given, the program of another
# build folder all run at the same time, each under its own Xvfb + openbox, with the clock
# shown (the shipped sys.ini). After the warm-up the processor time of all threads (the
# scheduler's nanoseconds, finer than the clock ticks of bench/startup_idle.sh) and the
# context switches are taken over the idle seconds. The walk's random rests (1.0 to 30.7 s)
# make single rounds swing, so it reports every round and the medians, and each program's
# ratio to the floor of its own round.
#   bench/clock_idle.sh [build folder] [idle seconds] [rounds] [other build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
idle=${2:-60}
rounds=${3:-5}
other=${4:-}
warm=20 # past the start-up messages (typed from 5 s on), so idle means idle
work=$(mktemp -d /tmp/merrowin-clockbench.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; sleep 0.5; rm -rf "$work"' EXIT
export MERROWIN_NO_SHUTDOWN=1 LANG=C.UTF-8 QT_XCB_NO_MITSHM=1

names=(floor new)
cp -r "$build/Merrowin" "$work/new"
if [ -n "$other" ]; then
  names+=(other)
  cp -r "$other/Merrowin" "$work/other"
fi
picture=$build/builtin/char0_full.png

# cpu_ns <pid>: nanoseconds on a processor so far, all threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d\n", n}'; }
# switches <pid>: voluntary and involuntary context switches of all its threads so far.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n}'
}

declare -A pids cpu0 sw0
for r in $(seq "$rounds"); do
  servers=()
  for i in "${!names[@]}"; do
    name=${names[$i]}
    display=:$((RANDOM % 80 + 400 + i * 100))
    home=$work/home-$name-$r
    mkdir -p "$home"
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    servers+=($!)
    sleep 1
    DISPLAY=$display HOME=$home openbox >/dev/null 2>&1 &
    servers+=($!)
    sleep 0.5
    if [ "$name" = floor ]; then
      DISPLAY=$display HOME=$home "$build/bench/merrowin-bench-floor" "$picture" --walk >/dev/null 2>&1 &
    else
      DISPLAY=$display HOME=$home "$work/$name/merrowin" >/dev/null 2>&1 &
    fi
    pids[$name]=$!
  done
  sleep "$warm"
  for name in "${names[@]}"; do
    cpu0[$name]=$(cpu_ns "${pids[$name]}")
    sw0[$name]=$(switches "${pids[$name]}")
  done
  sleep "$idle"
  line="round $r:"
  for name in "${names[@]}"; do
    c=$(($(cpu_ns "${pids[$name]}") - ${cpu0[$name]}))
    s=$(($(switches "${pids[$name]}") - ${sw0[$name]}))
    pct=$(echo "scale=3; $c / 10000000 / $idle" | bc)
    wake=$(echo "scale=1; $s / $idle" | bc)
    echo "$pct" >>"$work/$name.cpu"
    echo "$wake" >>"$work/$name.wake"
    line+=" $name $pct % $wake/s;"
  done
  echo "$line"
  for name in "${names[@]}"; do
    if [ "$name" != floor ]; then
      echo "scale=2; $(tail -n 1 "$work/$name.cpu") / $(tail -n 1 "$work/floor.cpu")" | bc >>"$work/$name.ratio"
    fi
    kill "${pids[$name]}" 2>/dev/null || true
    wait "${pids[$name]}" 2>/dev/null || true
  done
  kill "${servers[@]}" 2>/dev/null || true
  wait "${servers[@]}" 2>/dev/null || true
done

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
printf '%-28s %14s %14s %16s\n' "median of $rounds rounds" "processor %" "wake-ups/s" "ratio to floor"
for name in "${names[@]}"; do
  case $name in floor) label="walking floor" ;; new) label="this build" ;; other) label="other build" ;; esac
  ratio=-
  [ "$name" != floor ] && ratio="$(median <"$work/$name.ratio")×"
  printf '%-28s %14s %14s %16s\n' "$label" "$(median <"$work/$name.cpu")" "$(median <"$work/$name.wake")" "$ratio"
done
