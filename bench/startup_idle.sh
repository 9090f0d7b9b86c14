#!/usr/bin/env bash
# Start-up and idle cost of Merrowin next to two floors: a minimal Qt program showing her
# picture in one window cut by its key colour (still), and the same program also typing one
# Japanese greeting into a balloon and walking a 64 x 64 clock window by her clock's rules
# (walking: what she shows at rest). Under a private Xvfb + openbox it reports
#  - process start to her first painted frame (median of interleaved rounds),
#  - peak memory after warm-up + idle seconds,
#  - wake-ups per second while idle (context switches of all its threads),
#  - processor time while idle,
# as a table with Merrowin's ratio to the walking floor (to the still one with the clock off).
# Its processor figure counts clock ticks of one program at a time and moves with whatever else
# the machine does: for her walking clock's processor share against the floor, bench/clock_idle.sh
# runs the programs side by side and is the figure to use.
#   bench/startup_idle.sh [build folder] [idle seconds] [rounds] [other build or installation folder]
# With another folder (say, a build of the starting point) that program runs in the same run,
# interleaved with the others, and gets a column and a ratio of its own.
# With MERROWIN_BENCH_NO_CLOCK=1 the clock mascot and the time report are switched off in the
# copied settings: the clock's walk is a visible animation, and at each full minute she types
# the time into a balloon (some hundred wake-ups, in the idle time or not as the minute falls);
# this shows what the rest costs on its own, nothing changing on the screen.
# With MERROWIN_BENCH_SMAPS=<folder> each idle program's /proc/<pid>/smaps at the end of its
# idle time is kept there (floor.smaps, walk.smaps, merrowin.smaps, other.smaps), to see where
# the memory is, mapping by mapping.
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
idle=${2:-60}
rounds=${3:-11}
other=${4:-}
warm=20 # past the start-up messages (typed from 5 s on), so idle means idle
work=$(mktemp -d /tmp/merrowin-bench.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=:$((RANDOM % 100 + 150)) MERROWIN_NO_SHUTDOWN=1 HOME=$work/home LANG=C.UTF-8
mkdir -p "$HOME"
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
sleep 1
openbox >/dev/null 2>&1 &
sleep 0.5

cp -r "$build/Merrowin" "$work/Merrowin"
no_clock() { sed -i -e 's/^op2=1/op2=0/' -e 's/^op3=1/op3=0/' "$1/sys.ini"; }
if [ -n "${MERROWIN_BENCH_NO_CLOCK:-}" ]; then no_clock "$work/Merrowin"; fi
# The floor runs as the program does: the program turns off drawing through shared memory for
# itself (her small windows cost less sent over the connection), so the floor does too.
floor=(env QT_XCB_NO_MITSHM=1 "$build/bench/merrowin-bench-floor" "$build/builtin/char0_full.png")
merrowin=("$work/Merrowin/merrowin")
if [ -n "$other" ]; then
  [ -d "$other/Merrowin" ] && other=$other/Merrowin
  cp -r "$other" "$work/Other"
  if [ -n "${MERROWIN_BENCH_NO_CLOCK:-}" ]; then no_clock "$work/Other"; fi
fi

# first_frame <command...>: ms from just before the process starts to its first painted
# frame, as the program itself writes it (MERROWIN_BENCH_FRAME); the process is ended after.
first_frame() {
  local mark=$work/frame t0 pid
  rm -f "$mark"
  t0=$(date +%s%N)
  MERROWIN_BENCH_FRAME=$mark "$@" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 2000); do [ -s "$mark" ] && break; sleep 0.005; done
  echo $((($(head -n 1 "$mark") - t0) / 1000000))
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  sleep 0.3
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# Interleaved rounds, so that both see the same machine; the first of each is a cold start.
: >"$work/floor.ms"
: >"$work/merrowin.ms"
: >"$work/other.ms"
for _ in $(seq "$rounds"); do
  first_frame "${floor[@]}" >>"$work/floor.ms"
  first_frame "${merrowin[@]}" >>"$work/merrowin.ms"
  if [ -n "$other" ]; then first_frame "$work/Other/merrowin" >>"$work/other.ms"; fi
done

# switches <pid>: voluntary and involuntary context switches of all its threads so far.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n}'
}

# idle_run <name> <command...>: writes "<peak KB> <wake-ups/s> <cpu %>" to $work/<name>.idle.
idle_run() {
  local name=$1 pid a b ca cb hz
  shift
  "$@" >/dev/null 2>&1 &
  pid=$!
  sleep "$warm"
  a=$(switches "$pid")
  ca=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$idle"
  b=$(switches "$pid")
  cb=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  hz=$(getconf CLK_TCK)
  if [ -n "${MERROWIN_BENCH_SMAPS:-}" ]; then mkdir -p "$MERROWIN_BENCH_SMAPS" && cat "/proc/$pid/smaps" >"$MERROWIN_BENCH_SMAPS/$name.smaps"; fi
  echo "$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status") $(echo "scale=1; ($b - $a) / $idle" | bc)" \
    "$(echo "scale=2; ($cb - $ca) * 100 / $hz / $idle" | bc)" >"$work/$name.idle"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
idle_run floor "${floor[@]}"
idle_run walk "${floor[@]}" --walk
idle_run merrowin "${merrowin[@]}"
if [ -n "$other" ]; then idle_run other "$work/Other/merrowin"; fi

read -r fkb fwake fcpu <"$work/floor.idle"
read -r wkb wwake wcpu <"$work/walk.idle"
read -r mkb mwake mcpu <"$work/merrowin.idle"
fms=$(median <"$work/floor.ms")
mms=$(median <"$work/merrowin.ms")
ratio() { if [ "$(echo "$2 > 0" | bc)" = 1 ]; then echo "$(echo "scale=2; $1 / $2" | bc)×"; else echo "-"; fi; }
# The floor the idle figures are judged against: what she shows at rest.
if [ -n "${MERROWIN_BENCH_NO_CLOCK:-}" ]; then jkb=$fkb jwake=$fwake jcpu=$fcpu; else jkb=$wkb jwake=$wwake jcpu=$wcpu; fi
printf '%-40s %10s %10s %10s %8s\n' "" still walking Merrowin ratio
printf '%-40s %7d ms %10s %7d ms %8s\n' "first painted frame (median of $rounds)" "$fms" "" "$mms" "$(ratio "$mms" "$fms")"
printf '%-40s %7.1f MB %7.1f MB %7.1f MB %8s\n' "peak memory after $((warm + idle)) s" "$(echo "scale=1; $fkb / 1024" | bc)" \
  "$(echo "scale=1; $wkb / 1024" | bc)" "$(echo "scale=1; $mkb / 1024" | bc)" "$(ratio "$mkb" "$jkb")"
printf '%-40s %10s %10s %10s %8s\n' "wake-ups per second, idle" "$fwake" "$wwake" "$mwake" "$(ratio "$mwake" "$jwake")"
printf '%-40s %8s %% %8s %% %8s %% %8s\n' "processor, idle over $idle s" "$fcpu" "$wcpu" "$mcpu" "$(ratio "$mcpu" "$jcpu")"
echo "first frames (ms), floor: $(tr '\n' ' ' <"$work/floor.ms")"
echo "first frames (ms), Merrowin: $(tr '\n' ' ' <"$work/merrowin.ms")"
if [ -n "$other" ]; then
  read -r okb owake ocpu <"$work/other.idle"
  oms=$(median <"$work/other.ms")
  echo "the other program ($other):"
  printf '%-40s %7d ms %8s\n' "first painted frame (median of $rounds)" "$oms" "$(ratio "$oms" "$fms")"
  printf '%-40s %7.1f MB %8s\n' "peak memory after $((warm + idle)) s" "$(echo "scale=1; $okb / 1024" | bc)" "$(ratio "$okb" "$jkb")"
  printf '%-40s %10s %8s\n' "wake-ups per second, idle" "$owake" "$(ratio "$owake" "$jwake")"
  printf '%-40s %8s %% %8s\n' "processor, idle over $idle s" "$ocpu" "$(ratio "$ocpu" "$jcpu")"
  echo "first frames (ms), other: $(tr '\n' ' ' <"$work/other.ms")"
fi
