#!/usr/bin/env bash
# A page's own dialogs in the browser, with the shipped settings (the browser kept on top):
# the page's alert, confirmation and question, and the question before the page is left,
# each stand in front of the browser with a Japanese title, hold the keyboard, and the page
# gets the answer given with a key. The page's right-click menu speaks Japanese. Closed while
# a dialog waits, the browser goes with it and opens again.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/browser.sh"
start_x
serve_pages
# A button (the page's top left, 300 × 100) that asks the three questions and shows the
# answers, and from then on asks before the page is left.
cat >"$WORK/site/ask.html" <<'EOF'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>ask</title></head>
<body style="margin:0;background:#12ab34">
<button id="go" style="position:absolute;left:10px;top:10px;width:300px;height:100px">go</button>
<p id="said" style="position:absolute;left:10px;top:120px">まだ</p>
<script>
document.getElementById("go").onclick = function () {
  alert("お知らせです");
  var yes = confirm("続けますか");
  var name = prompt("お名前は", "");
  document.getElementById("said").textContent = "答え:" + (yes ? "はい" : "いいえ") + ":" + name;
  document.body.style.background = "#3456ab";
  window.onbeforeunload = function (e) { e.preventDefault(); e.returnValue = ""; return ""; };
};
</script></body></html>
EOF
export MERROWIN_HOME_PAGE=$SITE/ask.html MERROWIN_WEB_TEXT=$WORK/page_text
start_program
her=$(wait_for_her) || exit 1

web=$(open_browser "$her")
wait_page_colour "$web" "#12ab34" || { screenshot "$ARTIFACTS/browser_dialogs.png"; fail "the page was not shown"; }
xprop -id "$web" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
  fail "the browser is not kept on top with the shipped settings: $(xprop -id "$web" _NET_WM_STATE)"
# Her balloon (she says the browser opens) would take the clicks meant for the page.
wait_until 300 no_balloon || fail "her balloon stayed open"
origin "$web"

# answer <title pattern> <what> <key> [text]: the dialog of that title comes, stands in front
# of the browser and has the keyboard; the text is typed into it, then the key, and it goes.
answer() {
  local title=$1 what=$2 key=$3 dialog
  shift 3
  dialog=$(wait_window "$title" 300) || { screenshot "$ARTIFACTS/browser_dialogs.png"; fail "no $what came (titled $title)"; }
  screenshot "$ARTIFACTS/browser_dialogs.png"
  wait_until 300 stacked_above "$dialog" "$web" || fail "the $what stands behind the browser"
  has_keys() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog" ]; }
  wait_until 300 has_keys || fail "the $what does not have the keyboard (it is with: $(xdotool getwindowfocus getwindowname 2>&1))"
  [ -z "${1:-}" ] || xdotool type --delay 50 "$1"
  xdotool key "$key"
  wait_until 100 eval '! shown "$dialog"' || fail "the $what stayed after its answer"
}
xdotool mousemove $((OX + 160)) $((OY + 96 + 60)) click 1
answer '^ページからのお知らせ - 127\.0\.0\.1$' "page's alert" Return
answer '^ページからの確認 - 127\.0\.0\.1$' "page's confirmation" Return
answer '^ページからの入力 - 127\.0\.0\.1$' "page's question" Return abc
wait_page_colour "$web" "#3456ab" 100 || fail "the page did not go on after its dialogs"
said() { page_text "$SITE/ask.html" | grep -q '答え:はい:abc'; }
wait_until 100 said || fail "the page did not get the answers: $(page_text "$SITE/ask.html")"

# The page's right-click menu, in Japanese.
xdotool mousemove $((OX + 400)) $((OY + 96 + 200)) click 3
menu_shown() { page_text "menu:" >/dev/null; }
wait_until 100 menu_shown || { screenshot "$ARTIFACTS/browser_menu.png"; fail "no right-click menu was shown"; }
screenshot "$ARTIFACTS/browser_menu.png"
menu=$(page_text "menu:")
grep -qx '戻る' <<<"$menu" && grep -qx '再読み込み' <<<"$menu" && grep -qx 'ページのソースを表示' <<<"$menu" ||
  fail "the right-click menu is not in Japanese: $menu"
grep -q '[A-Za-z]' <<<"$(tail -n +2 <<<"$menu")" && fail "the right-click menu has English in it: $menu"
xdotool key Escape

# Leaving the page asks first: kept on the page (Escape), the page stays and asks again at the
# next try; let go (Enter), the home page comes anew. (The browser's home button.)
home() { xdotool mousemove $((OX + 8 + 2 * 49 + 20)) $((OY + 36 + 8)) click 1; }
home
answer '^このページを離れますか - 127\.0\.0\.1$' "question before leaving" Escape
home
answer '^このページを離れますか - 127\.0\.0\.1$' "question before leaving, asked again" Return
wait_page_colour "$web" "#12ab34" 100 || fail "the page was not left after the answer to leave"

# Closed with its close box while its page waits for an answer, the browser goes with the
# dialog, and the engine's host lives on: opened again, the browser shows its page. (The host
# ends by itself a while after its last page, and a slow machine may open the browser again
# only after that: a crash is told by what the program's log says of the host's end, not by
# another host running.)
xdotool mousemove $((OX + 160)) $((OY + 96 + 60)) click 1
dialog=$(wait_window '^ページからのお知らせ' 300) || fail "no page's alert came the second time"
eval "$(xdotool getwindowgeometry --shell "$web")"
xdotool mousemove $((OX + WIDTH - 10)) $((OY - 10)) click 1
wait_until 100 eval '! shown "$web"' || fail "the browser did not close while its page asked"
wait_until 100 eval '! shown "$dialog"' || fail "the page's alert stayed after the browser closed"
web=$(open_browser "$her")
wait_page_colour "$web" "#12ab34" || { screenshot "$ARTIFACTS/browser_dialogs_again.png"; fail "the browser opened again shows no page"; }
crash=$(host_crash) &&
  fail "the engine's host crashed with the page closed under its dialog: $crash"
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS"
