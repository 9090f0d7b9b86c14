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
# From the moment it is first shown, the same window stays while its page arrives: the
# engine's drawing surface must not make the window be taken down and made anew (a flicker a
# user sees, and a window gone under the feet of whoever holds it). The window first shown is
# followed by its own id until the page shows in it: made anew, that id is gone; a second
# window under the name is named with its owner. (Only shown windows count: the toolkit may
# hold one it has not mapped yet, and a walk of the window tree can catch a window half
# re-framed by the window manager.)
shown_ones() { search_windows --onlyvisible --name '^インターネット窓$'; }
win=$(wait_value 600 shown_ones) || fail "the internet window did not open"
win=${win%%$'\n'*}
owner() { xprop -id "$1" _NET_WM_PID 2>/dev/null | sed -n 's/.*= //p'; }
same_window() {
  local now rc=0 w
  xwininfo -id "$win" >/dev/null 2>&1 ||
    fail "the internet window $win was taken down while its page arrived (shown now: $(shown_ones 2>/dev/null | tr '\n' ' '))"
  now=$(shown_ones) || rc=$?
  [ "$rc" -le 1 ] || return 0 # a search cut short tells nothing
  for w in $now; do
    [ "$w" = "$win" ] || fail "a second internet window $w (process $(owner "$w"), the program is $PROGRAM_PID) came beside $win while its page arrived"
  done
}
# The page's colour in the lower right part of the window, clear of her and of the buttons.
X=0 Y=0 WIDTH=0 HEIGHT=0
page_shown() {
  same_window
  geometry_of "$win" || { same_window; return 1; }
  screenshot "$ARTIFACTS/internet_window.png"
  [ "$(pixel "$ARTIFACTS/internet_window.png" $((X + WIDTH - 40)) $((Y + HEIGHT - 30)))" = "#12ab34" ]
}
wait_until 300 page_shown || fail "the page was not shown (at $((X + WIDTH - 40)),$((Y + HEIGHT - 30)): $(pixel "$ARTIFACTS/internet_window.png" $((X + WIDTH - 40)) $((Y + HEIGHT - 30))))"
echo "internet window $win at $X,$Y size ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq 400 ] && [ "$HEIGHT" -eq 200 ] || fail "the window is ${WIDTH}x${HEIGHT}, not 400x200"
# And it stays the one window once the page is there.
for _ in $(seq 10); do same_window; sleep 0.1; done
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS"
