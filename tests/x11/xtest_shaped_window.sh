#!/usr/bin/env bash
# The real program shows her window cut to the outline of her picture, centred on
# the screen: the desktop shows through the window's corners, her picture in its middle.
source "$(dirname "$0")/lib.sh" "$1"
start_x
start_program
id=$(wait_window Merrowin) || fail "her window never appeared"
shot=$ARTIFACTS/shaped_window.png
# Mapped is not painted: wait until her middle shows her picture and a corner the desktop.
painted() {
  eval "$(xdotool getwindowgeometry --shell "$id")"
  screenshot "$shot"
  [ "$(pixel "$shot" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))" != "$DESKTOP_COLOUR" ] &&
    [ "$(pixel "$shot" $((X + 1)) $((Y + 1)))" = "$DESKTOP_COLOUR" ]
}
wait_until 300 painted || echo "never saw her painted and cut; checking what is there" >&2
eval "$(xdotool getwindowgeometry --shell "$id")"
echo "window $id at $X,$Y size ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -gt 50 ] && [ "$HEIGHT" -gt 50 ] || fail "window too small"
cx=$((X + WIDTH / 2)); cy=$((Y + HEIGHT / 2))
# Centred on the 1024 x 768 screen, give or take a pixel.
[ $(( (1024 - WIDTH) / 2 - X )) -le 1 ] && [ $(( X - (1024 - WIDTH) / 2 )) -le 1 ] || fail "not centred horizontally"
[ $(( (768 - HEIGHT) / 2 - Y )) -le 1 ] && [ $(( Y - (768 - HEIGHT) / 2 )) -le 1 ] || fail "not centred vertically"
for corner in "$((X + 1)) $((Y + 1))" "$((X + WIDTH - 2)) $((Y + 1))" "$((X + 1)) $((Y + HEIGHT - 2))" "$((X + WIDTH - 2)) $((Y + HEIGHT - 2))"; do
  c=$(pixel "$shot" $corner)
  [ "$c" = "$DESKTOP_COLOUR" ] || fail "corner $corner shows $c, not the desktop"
done
c=$(pixel "$shot" $cx $cy)
[ "$c" != "$DESKTOP_COLOUR" ] || fail "the middle of the window shows the desktop"
[ "$c" != "#ff00ff" ] || fail "the key colour shows in the middle"
# No key colour anywhere on the screen: the outline is cut cleanly.
keyed=$(convert "$shot" -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" -format "%[fx:mean*w*h]" info:)
[ "${keyed%.*}" = "0" ] || fail "$keyed key-coloured pixels visible"
# Always on top (the first-start setting) is the window manager's "above" state.
xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "not kept above: $(xprop -id "$id" _NET_WM_STATE)"
# The window manager's close (Alt+F4 in openbox) is the user's close request.
xdotool windowactivate --sync "$id" key --clearmodifiers alt+F4
for _ in $(seq 150); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM_PID" 2>/dev/null && fail "the program did not end after its window was closed"
PROGRAM_PID=
echo "ok"
