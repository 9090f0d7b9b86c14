# Steps shared by the browser's X check and its memory bench (sourced after lib.sh and
# start_x): a page server, the browser opened from her panel and closed, its page's colour,
# the engine's host processes.

# Serves $WORK/site on a free port; SITE is its address.
serve_pages() {
  command -v python3 >/dev/null || fail "python3 is needed for the page server"
  mkdir -p "$WORK/site"
  local port
  # Port 0: the system gives a free port, which the server names (checks run side by side).
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$WORK/site" >"$WORK/server.log" 2>&1 &
  SERVER_PID=$!
  trap 'kill "$SERVER_PID" 2>/dev/null || true; cleanup' EXIT
  wait_until 100 grep -q ' port [0-9]' "$WORK/server.log" || fail "the page server did not start"
  port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$WORK/server.log" | head -n 1)
  wait_until 100 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null || fail "the page server does not answer"
  SITE="http://127.0.0.1:$port"
}

# A page filled with one colour, with a text box at its top left that turns the page to
# another colour once "abc" is typed into it, and below it a link to next.html (a large
# block from 10,60 to 210,110 of the page).
colour_page() { # name colour typed-colour
  printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>%s</title></head><body style="margin:0;background:%s"><input id="q" style="position:absolute;left:10px;top:10px;width:120px;height:24px" oninput="document.title = this.value; if (this.value == &quot;abc&quot;) document.body.style.background = &quot;%s&quot;"><a id="next" href="next.html" style="position:absolute;left:10px;top:60px;width:200px;height:50px;display:block;background:#ffffff">next</a></body></html>' \
    "$1" "$2" "$3" >"$WORK/site/$1.html"
}

# Opens the browser from her panel ("ブラウザ", the eleventh item of the arc) and prints the
# browser window's id ($WORK/item_click: when the item was clicked). The engine's host may
# take long to start on a busy machine: the window is waited for up to 30 s.
open_browser() { # her
  open_from_panel "$1" $((198 + 46)) $((302 + 14)) '^簡易ブラウザ$' 50 250 || fail "the browser did not open"
}

# OX, OY: where the inside of window $1 starts on the screen.
origin() {
  OX=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
  OY=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
}

# The colour of a point of the browser's page, $2 $3 pixels from the page's top left.
page_pixel() { # window dx dy
  local OX OY
  origin "$1"
  import -window root -crop "1x1+$((OX + $2))+$((OY + 96 + $3))" -depth 8 txt:- 2>/dev/null |
    awk 'NR == 2 {print tolower($3)}' | cut -c1-7
}

# Waits (up to $3 tenths of a second, 30 s unless given) until the page shows colour $2 in its lower right part.
wait_page_colour() { # window colour tenths
  local tries=${3:-300}
  for _ in $(seq "$tries"); do
    [ "$(page_pixel "$1" 400 200)" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

close_browser() { # window
  close_as_user "$1" "the browser"
}

# The engine's host processes of the program, and all the processes under them.
host_pids() { pgrep -P "$PROGRAM_PID" -x merrowin-web 2>/dev/null || true; }
helper_pids() {
  local h
  for h in $(host_pids); do
    echo "$h"
    pgrep -P "$h" 2>/dev/null || true
    for c in $(pgrep -P "$h" 2>/dev/null); do pgrep -P "$c" 2>/dev/null || true; done
  done
}
# What the program's log says of a crash of the engine's host (a signal it was not sent, an end
# while it still had pages, the C library's own words); fails (status 1) when it says none. A
# host that ended a while after its last page, as it should, says nothing there.
host_crash() { grep -E 'the web page host (crashed|ended by itself)|free\(\)|Segmentation|Aborted' "$WORK/program.log"; }
rss_kb() { awk '/^VmRSS/ {print $2}' /proc/"$1"/status 2>/dev/null || echo 0; }

# What the pages shown said, as the engine's host writes it to $MERROWIN_WEB_TEXT (exported as
# $WORK/page_text before start_program): each page its address, its text and a form feed line.
# Prints the text of the last page shown whose address starts with $1; fails when none has been.
page_text() { # address
  [ -f "$WORK/page_text" ] || return 1
  awk -v want="$1" '
    BEGIN { RS = "\n\f\n" }
    index($0, want) == 1 { text = $0; found = 1 }
    END { if (!found) exit 1; print text }' "$WORK/page_text"
}

# An address on this machine where nothing answers (a port found closed).
closed_address() {
  local port
  for _ in $(seq 20); do
    port=$((20000 + RANDOM % 20000))
    (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null || { echo "http://127.0.0.1:$port/"; return 0; }
  done
  fail "no closed port found"
}

# The stand-in host (fake_web_host.py) in place of the engine's host: it names window $1 as its
# page's window. fake_host_for before start_program (the program hands its surroundings on to
# the host), use_fake_host after (the installation folder is laid out by start_program).
fake_host_for() { # window
  export FAKE_HOST_WINDOW=$1 FAKE_HOST_PID=$WORK/fake_host.pid FAKE_HOST_LOG=$WORK/fake_host.log FAKE_HOST_EOF=$WORK/fake_host.eof
  rm -f "$FAKE_HOST_PID" "$FAKE_HOST_LOG" "$FAKE_HOST_EOF"
}
use_fake_host() {
  cp "$(dirname "${BASH_SOURCE[0]}")/fake_web_host.py" "$APPDIR/merrowin-web"
  chmod +x "$APPDIR/merrowin-web"
}
