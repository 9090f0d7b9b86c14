#!/usr/bin/env bash
# Dragging her with the real pointer: she follows a tenth of the way on each move and
# the release brings the grabbed point under the pointer. A right click then swaps her
# for the mini window, and a right press on that brings her back where she stood.
source "$(dirname "$0")/lib.sh" "$1"
start_x
# Without the start-up schedule check: today's schedule would dock beside her and cover
# the place she is dragged to, where the mini-mode check looks for the desktop.
start_program 's/^op5=1/op5=0/'

# Her window is the one centred on the screen at start (the balloon stands at her side).
her=""
for _ in $(seq 300); do
  for w in $(search_windows --onlyvisible --name '^Merrowin$' 2>/dev/null || true); do
    geometry_of "$w" || continue
    if [ $(( (X + WIDTH / 2 - 512) ** 2 + (Y + HEIGHT / 2 - 384) ** 2 )) -le 8 ] && [ "$HEIGHT" -gt 100 ]; then
      her=$w
    fi
  done
  [ -n "$her" ] && break
  sleep 0.1
done
[ -n "$her" ] || fail "her window did not appear in the middle of the screen"
eval "$(xdotool getwindowgeometry --shell "$her")"
x0=$X; y0=$Y; w0=$WIDTH; h0=$HEIGHT
echo "her window $her at $x0,$y0 size ${w0}x${h0}"

# She takes no mouse input until the launcher bar has loaded, a few seconds after her greeting.
wait_window "ランチャ" 600 >/dev/null || fail "the launcher bar never appeared"

within() { [ $(( $1 - $2 )) -le "$3" ] && [ $(( $2 - $1 )) -le "$3" ]; }
position() { eval "$(xdotool getwindowgeometry --shell "$her")"; echo "$X $Y"; }

# Grab her in the middle of her body and pull 120 right and 60 down in six steps, each once
# she has followed the one before.
gx=$((x0 + w0 / 2)); gy=$((y0 + h0 / 2))
xdotool mousemove "$gx" "$gy" mousedown 1
was="$x0 $y0"
for i in 1 2 3 4 5 6; do
  xdotool mousemove $((gx + 20 * i)) $((gy + 10 * i))
  wait_until 100 eval '[ "$(position)" != "$was" ]' || fail "she did not follow step $i of the pointer"
  read -r px py < <(position)
  was="$px $py"
  echo "step $i: pointer +$((20 * i)),+$((10 * i)), she is at +$((px - x0)),+$((py - y0))"
  if [ "$i" = 1 ]; then
    # A tenth of the pointer's 20, 10 pixel offset.
    within "$px" $((x0 + 2)) 1 && within "$py" $((y0 + 1)) 1 || fail "first step did not move her a tenth of the way"
  fi
  # She lags behind the pointer while it moves.
  [ $((px - x0)) -lt $((20 * i)) ] || fail "she caught up with the pointer before the release"
done
xdotool mouseup 1
released() { read -r px py < <(position); within "$px" $((x0 + 120)) 2 && within "$py" $((y0 + 60)) 2; }
wait_until 100 released || true
echo "released: she is at +$((px - x0)),+$((py - y0))"
released || fail "the grabbed point did not end under the pointer"
x1=$px; y1=$py

# A right click on her: she goes, the mini window comes where it last stood (the middle).
xdotool mousemove $((x1 + w0 / 2)) $((y1 + h0 / 2)) click 3
mini=$(wait_window 'Mini' 100) || fail "no mini window after a right click"
# In place and painted, with her gone: then each part is checked.
mini_shown() {
  eval "$(xdotool getwindowgeometry --shell "$mini")"
  within $((X + WIDTH / 2)) 512 2 && within $((Y + HEIGHT / 2)) 384 2 || return 1
  xwininfo -id "$her" | grep -q IsUnMapped || return 1
  screenshot "$ARTIFACTS/mini_window.png"
  [ "$(pixel "$ARTIFACTS/mini_window.png" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))" != "$DESKTOP_COLOUR" ] &&
    [ "$(pixel "$ARTIFACTS/mini_window.png" $((x1 + w0 / 2)) $((y1 + h0 / 2)))" = "$DESKTOP_COLOUR" ]
}
wait_until 100 mini_shown || true
eval "$(xdotool getwindowgeometry --shell "$mini")"
echo "mini window $mini at $X,$Y size ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -lt "$w0" ] && [ "$HEIGHT" -lt "$h0" ] || fail "the mini window is not smaller than her"
within $((X + WIDTH / 2)) 512 2 && within $((Y + HEIGHT / 2)) 384 2 || fail "the mini window is not where it stood"
xwininfo -id "$her" | grep -q IsUnMapped || fail "her window is still shown in mini mode"
shot=$ARTIFACTS/mini_window.png
mx=$((X + WIDTH / 2)); my=$((Y + HEIGHT / 2))
c=$(pixel "$shot" "$mx" "$my")
[ "$c" != "$DESKTOP_COLOUR" ] || fail "the middle of the mini window shows the desktop"
c=$(pixel "$shot" $((X + 1)) $((Y + 1)))
[ "$c" = "$DESKTOP_COLOUR" ] || fail "the mini window's corner shows $c, not the desktop"
c=$(pixel "$shot" $((x1 + w0 / 2)) $((y1 + h0 / 2)))
[ "$c" = "$DESKTOP_COLOUR" ] || fail "her body still shows at her place in mini mode"

# A right press on the mini window brings her back at once, where she stood.
xdotool mousemove "$mx" "$my" click 3
back() { xwininfo -id "$mini" | grep -q IsUnMapped && xwininfo -id "$her" | grep -q IsViewable; }
wait_until 100 back || true
xwininfo -id "$mini" | grep -q IsUnMapped || fail "the mini window stayed after a right press"
xwininfo -id "$her" | grep -q IsViewable || fail "she did not come back"
read -r px py < <(position)
within "$px" "$x1" 1 && within "$py" "$y1" 1 || fail "she came back at $px,$py, not where she stood"
echo "ok"
