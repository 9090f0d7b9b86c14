#!/usr/bin/env bash
# The clock mascot on a real X server, with the program's clock at ten past ten: a borderless
# window of 61 x 64 pixels, cut to the mascot's outline, whose hands read 10:10.
source "$(dirname "$0")/lib.sh" "$1"
command -v faketime >/dev/null || fail "faketime is not installed (scripts/merrowin.sh installs it)"
start_x
cp -r "$INSTALL_SRC" "$APPDIR"
# The shipped settings show the clock. Only the wall clock is shifted; Qt's timers keep the
# real monotonic clock. Started at 10:10:25, so that the second hand stays clear of the others.
FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "@2026-12-13 10:10:25" "$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!
id=$(wait_window Merrowin) || fail "her window never appeared"
# The heartbeat starts five seconds after the start; the mascot comes with it.
clock=$(wait_window '^watch$' 1200) || fail "no clock mascot window"
sized() { eval "$(xdotool getwindowgeometry --shell "$clock")"; [ "$WIDTH" -eq 61 ] && [ "$HEIGHT" -eq 64 ]; }
wait_until 100 sized || true
echo "clock $clock at $X,$Y size ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq 61 ] && [ "$HEIGHT" -eq 64 ] || fail "the clock is ${WIDTH}x${HEIGHT}, not 61x64"

gold() {
  local c r g b
  c=$(pixel "$face" "$1" "$2")
  r=$((16#${c:1:2})); g=$((16#${c:3:2})); b=$((16#${c:5:2}))
  [ "$r" -gt 120 ] && [ "$g" -gt 120 ] && [ "$b" -lt 90 ]
}
# Three points along each hand, so that the thin second hand passing over one of them does
# not hide a hand.
any_gold() {
  local x y
  while [ $# -gt 1 ]; do x=$1; y=$2; shift 2; gold "$x" "$y" && return 0; done
  return 1
}

# One look: sets `problem` when something is wrong.
check_clock() {
  problem=""
  shot=$ARTIFACTS/clock_mascot.png
  screenshot "$shot"
  face=$WORK/clock_face.png
  import -window "$clock" "$face"
  convert "$face" -filter point -resize 600% "$ARTIFACTS/clock_mascot_x6.png"
  # No key colour anywhere on the screen: the outline is cut cleanly.
  keyed=$(convert "$shot" -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" -format "%[fx:mean*w*h]" info:)
  [ "${keyed%.*}" = "0" ] || { problem="$keyed key-coloured pixels visible"; return; }
  # The hands, gold on the pale face: the minute hand towards two o'clock, the hour hand
  # towards ten, and nothing towards four or eight.
  any_gold 35 33 37 32 39 31 || { problem="no minute hand towards two o'clock (pixel $(pixel "$face" 37 32))"; return; }
  any_gold 30 34 29 33 28 33 || { problem="no hour hand towards ten o'clock (pixel $(pixel "$face" 29 33))"; return; }
  gold 36 38 && { problem="a hand towards four o'clock"; return; }
  gold 28 38 && { problem="a hand towards eight o'clock"; return; }
  return 0
}

# Until it is painted, and as a loaded machine may catch it between two frames or mid-step,
# it is looked at until it shows the time (a fault shows in every look).
for _ in $(seq 30); do
  check_clock
  [ -z "$problem" ] && break
  echo "looking again: $problem"
  sleep 0.2
done
[ -z "$problem" ] || fail "$problem"

# Its walk on the screen: placed below its rest line at a first start, it climbs back in
# steps of about three pixels, rests a while (half a minute at the most), walks down and
# climbs again. A loaded machine may show it first when its climb has ended, at its rest
# line: so its place is followed from the first look on, and a climb is a look standing two
# steps or more above the lowest place seen before it, on the same upright line.
where() { eval "$(xdotool getwindowgeometry --shell "$clock")"; echo "$X $Y"; }
read -r x0 y0 < <(where)
lowest=$y0 path="$y0"
climbed() {
  read -r x1 y1 < <(where)
  [ "$y1" = "${path##* }" ] || path+=" $y1"
  [ "$x1" -eq "$x0" ] || return 1
  [ "$y1" -le $((lowest - 6)) ] && return 0
  [ "$y1" -gt "$lowest" ] && lowest=$y1
  return 1
}
# Two whole rounds of rest, walk and climb on an idle machine.
wait_until 900 climbed ||
  fail "the clock did not climb (at left $x0 ${x1:+(now $x1)}, its tops in turn: $path)"
echo "climbing: at left $x0, its tops in turn: $path"

# Dragged: it creeps after the pointer and, let go, rests on a new line where it stands. The
# line it rests on (kept in sys.ini at the end) must be where the window really stood, and
# its walk from there must stay on the screen where the line says (a climb under way when
# it was grabbed ends with one more step of 50 twips up). It is grabbed once its climb has
# ended and it rests: a climb goes on under the pointer, and on a busy machine, where the
# pointer's moves come fewer and further between, it could outclimb the creep downwards.
resting() { local a; a=$(where); sleep 0.6; read -r x1 y1 < <(where); [ "$a" = "$x1 $y1" ]; }
wait_until 600 resting || fail "the clock never came to rest after its climb (at $x1,$y1)"
gx=$((x1 + 30)); gy=$((y1 + 30))
xdotool mousemove "$gx" "$gy" mousedown 1
# A drag at a hand's pace.
for i in $(seq 15); do
  xdotool mousemove $((gx + 40 + i % 2)) $((gy + 60))
  sleep 0.05
done
xdotool mouseup 1
# Let go, it stops creeping after the pointer once the program has taken the moves; where it
# then stands is where it was let go (a climb step of three pixels at most after that).
let_go() {
  local a
  a=$(where)
  sleep 0.3
  read -r xr yr < <(where)
  [ "$yr" -gt "$y1" ] && [ "$xr" -gt "$x1" ] && [ "$a" = "$xr $yr" ]
}
wait_until 100 let_go || true
echo "let go at $xr,$yr (grabbed at $x1,$y1)"
[ "$yr" -gt "$y1" ] && [ "$xr" -gt "$x1" ] || fail "the clock did not follow the pointer"
lowest=$yr; highest=$yr
for _ in $(seq 30); do
  read -r x y < <(where)
  [ "$y" -gt "$lowest" ] && lowest=$y
  [ "$y" -lt "$highest" ] && highest=$y
  sleep 0.1
done
her=$(wait_window '^Merrowin$') || fail "her window is gone"
xdotool windowactivate --sync "$her" key --clearmodifiers alt+F4
for _ in $(seq 100); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM_PID" 2>/dev/null && fail "the program did not end"
PROGRAM_PID=
left=$(sed -n 6p "$APPDIR/sys.ini" | tr -d '\r '); rest=$(sed -n 7p "$APPDIR/sys.ini" | tr -d '\r ')
echo "sys.ini: left $left, rest line $rest; walked between $highest and $lowest"
[ $((rest / 15)) -ge $((yr - 4)) ] && [ $((rest / 15)) -le $((yr + 4)) ] || fail "rest line $rest twips, but it was let go at $yr px"
# The window stands at the nearest whole pixel of its place in twips.
[ "$highest" -ge $((rest / 15 - 4)) ] && [ "$lowest" -le $(((rest + 7) / 15 + 90)) ] || fail "its walk left the band below its rest line"
echo "ok"
