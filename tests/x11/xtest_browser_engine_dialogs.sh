#!/usr/bin/env bash
# The dialogs the engine opens for a page, in the browser kept on top, on a 1280 × 800 screen:
# the file chooser of an upload, the colour picker, a site's sign-in (a server on this
# machine answering 401) and a certificate question (a server with a certificate of its own
# making) each stand in front of the browser and hold the keyboard; a download is never
# silent; a question's text with markup in it is shown as written; a very long message stands
# whole on the screen, and a question with a long default answer is wide enough to work in; a
# page's requests for notifications and the location are refused at once. Closed while the file
# chooser, the colour picker or a sign-in is open, the browser goes with it and the engine's
# host lives on: a crash of the host is told from its quiet end a while after its last page by
# what the program's log says of the host's end.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
source "$(dirname "$0")/browser.sh"
XSCREEN=1280x800 start_x
SCREEN_W=1280 SCREEN_H=800
mkdir -p "$WORK/site"

# The pages' server, on this machine only: files from the site folder, and /secret once for
# the user u with the password p (401 otherwise, with a realm in markup: the engine, which
# keeps the name and password it was given, asks for them again).
cat >"$WORK/server.py" <<'EOF'
import base64, http.server, sys
let_in = [True]
class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/secret"):
            if not let_in[0] or self.headers.get("Authorization") != "Basic " + base64.b64encode(b"u:p").decode():
                self.send_response(401)
                self.send_header("WWW-Authenticate", 'Basic realm="<b>secret</b>"')
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            let_in[0] = False
            body = b'<!DOCTYPE html><html><body style="margin:0;background:#3456ab">in</body></html>'
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), lambda *a: Handler(*a, directory=sys.argv[1]))
print("port", server.server_address[1], flush=True)
server.serve_forever()
EOF
python3 -u "$WORK/server.py" "$WORK/site" >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
TLS_PID=
trap 'kill $SERVER_PID $TLS_PID 2>/dev/null || true; cleanup' EXIT
wait_until 100 grep -q '^port [0-9]' "$WORK/server.log" || fail "the page server did not start"
SITE="http://127.0.0.1:$(awk '/^port/{print $2; exit}' "$WORK/server.log")"

# A server on this machine whose certificate no one vouches for.
TLS_SITE=
if command -v openssl >/dev/null; then
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$WORK/key.pem" -out "$WORK/cert.pem" -days 1 \
    -subj /CN=127.0.0.1 >/dev/null 2>&1
  for _ in $(seq 20); do
    port=$((20000 + RANDOM % 20000))
    openssl s_server -accept "127.0.0.1:$port" -cert "$WORK/cert.pem" -key "$WORK/key.pem" -www \
      >"$WORK/tls.log" 2>&1 &
    TLS_PID=$!
    wait_until 50 grep -q ACCEPT "$WORK/tls.log" && { TLS_SITE="https://127.0.0.1:$port/"; break; }
    kill "$TLS_PID" 2>/dev/null || true
    TLS_PID=
  done
fi
[ -n "$TLS_SITE" ] || echo "no server with a certificate of its own could be started: the certificate question is not walked" >&2

# Rows of the page, each 300 × 24 from the page's left (10) at the top given (the last one
# two buttons side by side): what opens each dialog. The page's colour shows from x 400 on.
long_ja=$(printf 'あ%.0s' $(seq 2000))
long_ascii=$(printf 'x%.0s' $(seq 2000))
long_default=$(printf 'x%.0s' $(seq 500))
cat >"$WORK/site/tools.html" <<EOF
<!DOCTYPE html><html><head><meta charset="utf-8"><title>tools</title>
<style>body{margin:0;background:#12ab34} .row{position:absolute;left:10px;width:300px;height:24px;display:block;background:#fff}</style></head>
<body>
<input id="file" type="file" class="row" style="top:8px">
<input id="colour" type="color" class="row" style="top:40px">
<a href="data.bin" download class="row" style="top:72px">download</a>
<button class="row" style="top:104px" onclick="prompt('<b style=&quot;font-size:60px;color:#ff0000&quot;>RED</b>', '<i>x</i>')">prompt</button>
<button class="row" style="top:136px" onclick="alert('$long_ja')">long</button>
<button class="row" style="top:168px" onclick="alert('$long_ascii')">ascii</button>
<a href="/secret" class="row" style="top:200px">secret</a>
<a href="$TLS_SITE" class="row" style="top:232px">tls</a>
<button class="row" style="top:264px;width:140px" onclick="prompt('名前は？', '$long_default')">long default</button>
<button class="row" style="top:264px;left:160px;width:140px" onclick="ask()">ask</button>
<script>
// The page turns red once the browser has answered both its requests, each with a refusal.
function ask() {
  Notification.requestPermission().then(r => {
    if (r != 'denied') return;
    navigator.geolocation.getCurrentPosition(() => {}, e => { if (e.code == 1) document.body.style.background = '#ab1234'; });
  });
}
</script>
</body></html>
EOF
head -c 4096 /dev/urandom >"$WORK/site/data.bin"

export MERROWIN_HOME_PAGE=$SITE/tools.html
start_program
her=$(wait_for_her) || exit 1
web=$(open_browser "$her")
wait_page_colour "$web" "#12ab34" || { screenshot "$ARTIFACTS/browser_engine_dialogs.png"; fail "the page was not shown"; }
xprop -id "$web" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
  fail "the browser is not kept on top with the shipped settings: $(xprop -id "$web" _NET_WM_STATE)"
wait_until 300 no_balloon || fail "her balloon stayed open"
origin "$web"

row() { xdotool mousemove $((OX + 160)) $((OY + 96 + $1 + 12)) click 1; }

# comes <title pattern> <what>: the dialog comes, stands in front of the browser and has the
# keyboard; prints its id.
comes() {
  local dialog
  dialog=$(wait_window "$1" 300) || { screenshot "$ARTIFACTS/browser_engine_dialogs.png"; fail "no $2 came (titled $1)"; }
  wait_until 50 stacked_above "$dialog" "$web" || fail "the $2 stands behind the browser"
  has_keys() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog" ]; }
  wait_until 50 has_keys || fail "the $2 does not have the keyboard (it is with: $(xdotool getwindowfocus getwindowname 2>&1))"
  echo "$dialog"
}
# goes <dialog> <what> <key>: the key answers it and it goes.
goes() {
  local gone_dialog=$1
  xdotool key "$3"
  not_shown() { ! shown "$gone_dialog"; }
  wait_until 100 not_shown || fail "the $2 stayed after $3"
}
# whole <dialog> <what>: the dialog with its frame stands whole on the screen.
whole() {
  local x y w h
  read -r x y < <(frame_corner "$1")
  eval "$(xdotool getwindowgeometry --shell "$1")"
  w=$WIDTH h=$HEIGHT
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((X + w)) -le "$SCREEN_W" ] && [ $((Y + h)) -le "$SCREEN_H" ] || {
    screenshot "$ARTIFACTS/browser_engine_dialogs_long.png"
    fail "the $2 stands outside the ${SCREEN_W}x$SCREEN_H screen: frame at $x,$y, inside ${w}x$h at $X,$Y"
  }
}

row 8
dialog=$(comes '^開く$' "file chooser")
goes "$dialog" "file chooser" Escape

row 40
dialog=$(comes '色' "colour picker")
goes "$dialog" "colour picker" Escape

row 72
dialog=$(comes '^ファイルの保存$' "word that the file is not saved")
goes "$dialog" "word that the file is not saved" Return

# The page's markup asked big and red: shown as written, no red is drawn.
row 104
dialog=$(comes '^ページからの入力 - 127\.0\.0\.1$' "page's question with markup")
import -window "$dialog" "$WORK/prompt.png"
red=$(convert "$WORK/prompt.png" -fx 'r > 0.8 && g < 0.3 && b < 0.3 ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:)
[ "$red" -lt 20 ] || { cp "$WORK/prompt.png" "$ARTIFACTS/browser_engine_prompt.png"; fail "the page's question shows its markup ($red red pixels)"; }
goes "$dialog" "page's question" Escape

row 136
dialog=$(comes '^ページからのお知らせ - 127\.0\.0\.1$' "alert of 2000 Japanese characters")
whole "$dialog" "alert of 2000 Japanese characters"
goes "$dialog" "alert of 2000 Japanese characters" Return
row 168
dialog=$(comes '^ページからのお知らせ - 127\.0\.0\.1$' "alert of 2000 letters without a space")
whole "$dialog" "alert of 2000 letters without a space"
goes "$dialog" "alert of 2000 letters without a space" Return

# A site's sign-in: the name and password typed into it reach the site.
row 200
dialog=$(comes '^サインイン - 127\.0\.0\.1$' "site's sign-in")
xdotool type --delay 50 u
xdotool key Tab
xdotool type --delay 50 p
goes "$dialog" "site's sign-in" Return
wait_page_colour "$web" "#3456ab" 100 || fail "the site did not let the user in with the name and password typed"
xdotool mousemove $((OX + 8 + 2 * 49 + 20)) $((OY + 36 + 8)) click 1 # the home button
wait_page_colour "$web" "#12ab34" 100 || fail "the home page did not come back"

if [ -n "$TLS_SITE" ]; then
  row 232
  dialog=$(comes '^証明書の確認 - 127\.0\.0\.1$' "certificate question")
  goes "$dialog" "certificate question" Escape
  xdotool mousemove $((OX + 8 + 2 * 49 + 20)) $((OY + 36 + 8)) click 1
  wait_page_colour "$web" "#12ab34" 100 || fail "the home page did not come back after the certificate question"
fi

# A question whose default answer is 500 characters long: whole on the screen, and wide enough
# for a field to work in and the title (the box was 196 pixels wide, the title cut).
xdotool mousemove $((OX + 80)) $((OY + 96 + 264 + 12)) click 1
dialog=$(comes '^ページからの入力 - 127\.0\.0\.1$' "question with a long default answer")
whole "$dialog" "question with a long default answer"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
[ "$WIDTH" -ge 400 ] || { screenshot "$ARTIFACTS/browser_engine_dialogs_long_default.png"; fail "the question with a long default answer is only $WIDTH pixels wide"; }
goes "$dialog" "question with a long default answer" Escape

# The page asks to show notifications and for the location: both are answered at once, refused,
# and no window comes for them.
xdotool mousemove $((OX + 230)) $((OY + 96 + 264 + 12)) click 1
wait_page_colour "$web" "#ab1234" 100 || { screenshot "$ARTIFACTS/browser_engine_dialogs_ask.png"; fail "the page's requests for notifications and the location were not refused within 10 s"; }
xdotool mousemove $((OX + 8 + 2 * 49 + 20)) $((OY + 36 + 8)) click 1
wait_page_colour "$web" "#12ab34" 100 || fail "the home page did not come back after the page's requests"

# Closed with its close box while the file chooser, the colour picker, a sign-in is open: the
# browser goes with the dialog, the engine's host does not crash, and the browser opens again.
for case in "8 ^開く$ file chooser" "40 色 colour picker" "200 ^サインイン site's sign-in"; do
  read -r at title what <<<"$case"
  row "$at"
  dialog=$(comes "$title" "$what")
  # Where the browser stands now: it may have been placed again since it opened.
  origin "$web"
  eval "$(xdotool getwindowgeometry --shell "$web")"
  cx=$((OX + WIDTH - 10)) cy=$((OY - 10))
  # The dialog stands over its browser; over a browser low on the screen it may cover the
  # browser's close box, and the user drags it aside first.
  read -r dx dy dw dh <<<"$(frame_of "$dialog")"
  if [ "$cx" -ge "$dx" ] && [ "$cx" -lt $((dx + dw)) ] && [ "$cy" -ge "$dy" ] && [ "$cy" -lt $((dy + dh)) ]; then
    move_window "$dialog" $((cx + 12)) "$dy"
  fi
  xdotool mousemove "$cx" "$cy" click 1
  wait_until 100 eval '! shown "$web"' || fail "the browser did not close while its $what was open"
  wait_until 100 eval '! shown "$dialog"' || fail "the $what stayed after the browser closed"
  web=$(open_browser "$her")
  wait_page_colour "$web" "#12ab34" || { screenshot "$ARTIFACTS/browser_engine_dialogs_again.png"; fail "the browser opened again shows no page"; }
  crash=$(host_crash) && fail "the engine's host crashed with the browser closed under its $what: $crash"
  origin "$web"
done
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS"
