#!/usr/bin/env bash
# The launcher bar of the real program: it appears when she has said its message, slides
# out to the right edge, opens on its tab, and its first button starts the program named
# in the launcher file (here a small script that leaves a file behind).
source "$(dirname "$0")/lib.sh" "$1"
start_x

TARGET_DIR=$WORK/target
mkdir -p "$TARGET_DIR"
cat >"$TARGET_DIR/started.sh" <<EOF
#!/bin/sh
pwd >"$TARGET_DIR/started.txt"
EOF
chmod +x "$TARGET_DIR/started.sh"

cp -r "$INSTALL_SRC" "$APPDIR"
printf 'テスト,%s\r\n-,\r\nブラウザ,x-www-browser\r\n' "$TARGET_DIR/started.sh" | iconv -f UTF-8 -t CP932 >"$APPDIR/ランチャ.ini"
"$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!

# The bar loads with her third message, some six to nine seconds after the start.
bar=$(wait_window "ランチャ" 600) || fail "the launcher bar never appeared"

# It slides out until only its tab (33 pixels) shows at the right edge of the 1024-pixel screen.
geometry() { eval "$(xdotool getwindowgeometry --shell "$bar")"; }
closed_min=$((1024 - 34))
for _ in $(seq 300); do
  geometry
  [ "$X" -ge "$closed_min" ] && break
  sleep 0.1
done
echo "closed bar at $X,$Y size ${WIDTH}x${HEIGHT}"
[ "$X" -ge "$closed_min" ] || fail "the bar did not slide out (left $X)"
screenshot "$ARTIFACTS/launcher_bar_closed.png"

# Its tab opens it again.
xdotool mousemove $((X + 16)) $((Y + 18)) click 1
for _ in $(seq 300); do
  geometry
  [ "$X" -le $((1024 - WIDTH)) ] && break
  sleep 0.1
done
echo "open bar at $X,$Y"
[ "$X" -le $((1024 - WIDTH)) ] || fail "the bar did not open (left $X)"
# Open and still, with its first button drawn: then its picture is checked.
drawn() {
  steady "$bar" && geometry || return 1
  screenshot "$ARTIFACTS/launcher_bar.png"
  c=$(pixel "$ARTIFACTS/launcher_bar.png" $((X + 42 + 20)) $((Y + 18)))
  [ "$c" != "$DESKTOP_COLOUR" ] && [ "$c" != "#ff00ff" ]
}
wait_until 100 drawn || true
convert "$ARTIFACTS/launcher_bar.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -scale 200% "$ARTIFACTS/launcher_bar_zoom.png"

# The desktop shows through around the bar's outline, and the bar's face is not the key colour.
[ "$(pixel "$ARTIFACTS/launcher_bar.png" $((X + 1)) $((Y + 1)))" = "$DESKTOP_COLOUR" ] || fail "the bar's corner is not cut away"
c=$(pixel "$ARTIFACTS/launcher_bar.png" $((X + 42 + 20)) $((Y + 18)))
[ "$c" != "$DESKTOP_COLOUR" ] && [ "$c" != "#ff00ff" ] || fail "the first button is not drawn ($c)"

# The first button starts the script, from the installation folder.
xdotool mousemove $((X + 42 + 43)) $((Y + 5 + 16)) click 1
for _ in $(seq 100); do
  [ -s "$TARGET_DIR/started.txt" ] && break
  sleep 0.1
done
[ -s "$TARGET_DIR/started.txt" ] || fail "the first button did not start its program"
[ "$(cat "$TARGET_DIR/started.txt")" = "$APPDIR" ] || fail "started in $(cat "$TARGET_DIR/started.txt"), not in $APPDIR"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
echo "ok"
