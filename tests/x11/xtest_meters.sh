#!/usr/bin/env bash
# The CPU and memory meters of the real program: with both options on they come after their
# start-up messages, open, glide to their homes near the lower right (the CPU meter above the
# memory meter) and show their gauges: the memory gauge lit, the CPU gauge lit as far as the
# machine's processors are free (on a fully busy machine, its unlit frame).
source "$(dirname "$0")/lib.sh" "$1"
start_x
# op15 and op16 are the memory and CPU meter options.
start_program 's/^op15=0/op15=1/; s/^op16=0/op16=1/'

cpu=$(wait_window 'CPUメーター' 1200) || fail "no CPU meter"
memory=$(wait_window 'メモリメーター' 1200) || fail "no memory meter"
# They stand at their start points for ten seconds, open, then glide left and down to their
# homes and stay there.
near_home() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  [ "$X" -le 700 ] && [ "$Y" -ge 560 ]
}
for _ in $(seq 240); do near_home "$cpu" && near_home "$memory" && break; sleep 0.5; done
# Home, they stand still: a second without a move.
still() { local a b; a="$(position_of "$cpu") $(position_of "$memory")"; sleep 1; b="$(position_of "$cpu") $(position_of "$memory")"; [ "$a" = "$b" ]; }
wait_until 300 still || true
eval "$(xdotool getwindowgeometry --shell "$cpu")"
cx=$X cy=$Y cw=$WIDTH ch=$HEIGHT
eval "$(xdotool getwindowgeometry --shell "$memory")"
mx=$X my=$Y mw=$WIDTH mh=$HEIGHT
echo "cpu at $cx,$cy ${cw}x${ch}; memory at $mx,$my ${mw}x${mh}"
# Homes on a 1024 x 768 screen: left (15360 − 2550 − 3050) / 15 = 650, tops 11520 / 1.3 / 15
# = 590 for the CPU meter and 27 pixels lower for the memory meter.
[ "$cx" -ge 648 ] && [ "$cx" -le 652 ] || fail "the CPU meter did not glide home (left $cx)"
[ "$cy" -ge 588 ] && [ "$cy" -le 592 ] || fail "the CPU meter did not glide home (top $cy)"
[ "$mx" = "$cx" ] && [ $((my - cy)) -ge 25 ] && [ $((my - cy)) -le 28 ] || fail "the memory meter is not below it ($mx,$my)"
# The gauges are drawn at the meters' display rate: the memory gauge, which is always lit,
# shows they are.
memory_lit() { screenshot "$ARTIFACTS/meters.png"; lit $((mx + 20)) $((my + 19)); }
# The left end of both gauges is lit (green), and the shapes keep the desktop outside them.
lit() {
  local c g
  c=$(pixel "$ARTIFACTS/meters.png" "$1" "$2")
  g=$((16#${c:3:2}))
  [ "$g" -gt 120 ] && [ "$c" != "$DESKTOP_COLOUR" ]
}
# An unlit segment of a gauge frame: dark grey-green, neither the black ground nor the desktop.
unlit() {
  local c r g
  c=$(pixel "$ARTIFACTS/meters.png" "$1" "$2")
  r=$((16#${c:1:2})) g=$((16#${c:3:2}))
  [ "$g" -ge 30 ] && [ "$g" -le 70 ] && [ "$r" -lt "$g" ]
}
wait_until 100 memory_lit || true
convert "$ARTIFACTS/meters.png" -crop 190x70+$((cx - 10))+$((cy - 10)) +repage -scale 300% "$ARTIFACTS/meters_x3.png"
lit $((cx + 20)) $((cy + 19)) || unlit $((cx + 20)) $((cy + 19)) ||
  fail "the CPU meter shows no gauge ($(pixel "$ARTIFACTS/meters.png" $((cx + 20)) $((cy + 19))))"
lit $((mx + 20)) $((my + 19)) || fail "the memory gauge is dark"
[ "$(pixel "$ARTIFACTS/meters.png" $((cx + 169)) $((cy + 30)))" = "$DESKTOP_COLOUR" ] || fail "the CPU meter is not cut to its gauge"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
echo "ok"
