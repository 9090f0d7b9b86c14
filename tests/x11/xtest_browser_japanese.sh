#!/usr/bin/env bash
# The browser's own pages speak Japanese, as the program does: an address where nothing
# answers (a closed port of this machine) shows the engine's error page in Japanese, read
# from the text the engine's host writes of each page, and seen in a screenshot.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/browser.sh"
start_x
nowhere=$(closed_address)
# The browser's home page is the address where nothing answers: its "ホーム" button goes there.
export MERROWIN_HOME_PAGE=$nowhere MERROWIN_WEB_TEXT=$WORK/page_text
start_program
her=$(wait_for_her) || exit 1

web=$(open_browser "$her")
wait_until 300 no_balloon || fail "her balloon stayed open"
origin "$web"
# "ホーム", the third of the toolbar's buttons.
xdotool mousemove $((OX + 106 + 24)) $((OY + 36 + 8)) click 1
# The engine may tell a page's text more than once while the error page is put together; the
# check reads it once the page holds words beside its address.
page_has_words() { [ "$(page_text "$nowhere" | grep -c '[^[:space:]]')" -ge 2 ]; }
wait_until 300 page_has_words || {
  screenshot "$ARTIFACTS/browser_japanese.png"
  fail "no page was shown for $nowhere (the home button was not taken, or the engine did not start)"
}
text=$(page_text "$nowhere")
screenshot "$ARTIFACTS/browser_japanese.png"
grep -qi "can't be reached\|refused to connect\|reload" <<<"$text" && fail "the error page is in English: $text"
# Kana of the Japanese wording (no word of it is compared: the engine's wording may change).
grep -qP '[\x{3041}-\x{30FF}]' <<<"$text" || fail "the error page has no Japanese text: $text"
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS"
