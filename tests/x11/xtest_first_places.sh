#!/usr/bin/env bash
# Places the shipped settings leave to the first start, in the real program: the quick
# memo's first opening stops beside her (not across the screen at its left edge), and with
# "start at the last position" and both meters on, the meters glide to homes of their own on
# the screen's bottom edge, clear of her, of each other and of the launcher bar. (The first
# openings on a busy machine: xtest_first_places_busy.sh, each check's fresh starts fitting
# its time on a loaded machine.)
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
start_x

# ---- The quick memo, shipped settings with its option on.
start_program "s/^op19=0/op19=1/"
her=$(wait_for_her) || exit 1
memo=$(wait_window "ちょこっとメモ" 1200) || fail "the quick memo never appeared"
drawer_slid_in "$memo" || fail "the drawer did not slide in (left $X)"
xdotool mousemove $((X + 21)) $((Y + 30)) click 1
# The handle's click takes it out of its slid-in place; where it stops is checked below.
slid_out() { eval "$(xdotool getwindowgeometry --shell "$memo")"; [ "$X" -lt $((1024 - 34)) ]; }
wait_until 100 slid_out || true
settle "$memo"
screenshot "$ARTIFACTS/first_quick_memo_open.png"
read -r mx my mw mh <<<"$(frame_of "$memo")"
read -r hx hy hw hh <<<"$(frame_of "$her")"
echo "drawer open at $mx,$my ${mw}x$mh; she at $hx,$hy ${hw}x$hh"
[ "$mx" -lt $((1024 - 34)) ] || fail "the drawer did not open"
[ "$mx" -ge $((hx + hw)) ] && [ $((mx + mw)) -le 1024 ] || fail "the drawer opened at $mx, not beside her"
stop_program

# ---- The meters, with the last positions kept and the shipped homes (0, 0).
rm -rf "$APPDIR"
# She stands where she was left (400, 150 pixels), the launcher bar at its usual height.
start_program "s/^op1=0/op1=1/; s/^op15=0/op15=1/; s/^op16=0/op16=1/; 1s/^[^\r]*/ 6000/; 2s/^[^\r]*/ 2250/; 13s/^[^\r]*/ $((768 * 15 - 2000))/"
her=$(wait_for_her) || exit 1
bar=$(wait_window 'ランチャ' 600) || fail "the launcher bar never appeared"
cpu=$(wait_window 'CPUメーター' 1200) || fail "no CPU meter"
memory=$(wait_window 'メモリメーター' 1200) || fail "no memory meter"
# They wait ten seconds at their start points, open, then glide home and stay.
start_cpu=$(frame_of "$cpu")
for _ in $(seq 600); do [ "$(frame_of "$cpu")" != "$start_cpu" ] && break; sleep 0.1; done
# At home they stand still for good: a second without a move.
still() { local a b; a="$(frame_of "$cpu") $(frame_of "$memory")"; sleep 1; b="$(frame_of "$cpu") $(frame_of "$memory")"; [ "$a" = "$b" ]; }
wait_for 300 "the meters did not come to rest" still
screenshot "$ARTIFACTS/first_meter_homes.png"
c=$(frame_of "$cpu") m=$(frame_of "$memory") h=$(frame_of "$her")
read -r _ by bw bh <<<"$(frame_of "$bar")"
open_bar="$((1024 - bw)) $by $bw $bh"
echo "cpu at $c; memory at $m; she at $h; bar open at $open_bar"
overlap "$c" "$m" && fail "the meters lie on each other"
for r in "$c" "$m"; do
  read -r x y w hh <<<"$r"
  [ "$x" -gt 0 ] || [ "$y" -gt 0 ] || fail "a meter stands at the corner (0, 0)"
  [ $((y + hh)) -ge $((768 - 20)) ] && [ $((x + w)) -le 1024 ] || fail "a meter is not on the bottom edge ($r)"
  overlap "$r" "$h" && fail "a meter lies on her ($r)"
  overlap "$r" "$open_bar" && fail "a meter lies under the launcher bar ($r)"
done
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
stop_program

echo "ok"
