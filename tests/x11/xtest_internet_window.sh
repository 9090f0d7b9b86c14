#!/usr/bin/env bash
# The page subscription on a real X server: with the subscription on, the internet window
# opens a few seconds after the start at its saved place and shows the page of a server
# run by this check (the browser engine must be able to draw under a real display).
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/browser.sh"
start_x
serve_pages
printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>weather</title></head><body style="background:#12ab34"></body></html>' >"$WORK/site/w.html"
cp -r "$INSTALL_SRC" "$APPDIR"
printf '%s/w.html\r\n 1\r\n 0\r\n 0\r\n 1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n' "$SITE" >"$APPDIR/i_sys.ini"
printf ' 4500\r\n 0\r\n 3000\r\n 6000\r\n' >"$APPDIR/i_sys2.ini"
"$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!
wait_window Merrowin >/dev/null || fail "her window never appeared"
# From the moment it is first up, the same window stays while its page arrives: the engine's
# drawing surface must not make the window be taken down and made anew (a flicker a user
# sees, and a window gone under the feet of whoever holds it).
tree_id() { xwininfo -root -tree 2>/dev/null | awk '/"インターネット窓"/ {print $1; exit}' || true; }
win=""
for _ in $(seq 3000); do
  win=$(tree_id)
  [ -n "$win" ] && break
  sleep 0.02
done
[ -n "$win" ] || fail "the internet window did not open"
# (A walk of the window tree can miss a window being re-framed, so only another window under
# the name counts.)
for _ in $(seq 60); do
  now=$(tree_id)
  [ -z "$now" ] || [ "$now" = "$win" ] || fail "the internet window $win was made anew as $now while its page arrived"
  sleep 0.02
done
xwininfo -id "$win" >/dev/null 2>&1 || fail "the internet window $win is gone"
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "internet window at $X,$Y size ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq 400 ] && [ "$HEIGHT" -eq 200 ] || fail "the window is ${WIDTH}x${HEIGHT}, not 400x200"
# The page's colour in the lower right part of the window, clear of her and of the buttons.
for _ in $(seq 150); do
  screenshot "$ARTIFACTS/internet_window.png"
  [ "$(pixel "$ARTIFACTS/internet_window.png" $((X + WIDTH - 40)) $((Y + HEIGHT - 30)))" = "#12ab34" ] && break
  sleep 0.2
done
[ "$(pixel "$ARTIFACTS/internet_window.png" $((X + WIDTH - 40)) $((Y + HEIGHT - 30)))" = "#12ab34" ] ||
  fail "the page was not shown"
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS"
