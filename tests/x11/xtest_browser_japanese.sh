#!/usr/bin/env bash
# The browser's own pages speak Japanese, as the program does: an address where nothing
# answers (a closed port of this machine) shows the engine's error page in Japanese, read
# from the text the engine's host writes of each page, and seen in a screenshot.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/browser.sh"
start_x
nowhere=$(closed_address)
# The browser opens at its home page: the address where nothing answers.
export MERROWIN_HOME_PAGE=$nowhere MERROWIN_WEB_TEXT=$WORK/page_text
start_program
her=$(wait_for_her) || exit 1

open_browser "$her" >/dev/null
# The engine's host writes a page's text again each time it changes; the error page is
# read once it holds words beside its address.
page_has_words() { [ "$(page_text "$nowhere" | grep -c '[^[:space:]]')" -ge 2 ]; }
wait_until 600 page_has_words || {
  screenshot "$ARTIFACTS/browser_japanese.png"
  fail "no page was shown for $nowhere (the engine did not start, or did not show its error page)"
}
# The screenshot without her balloon over the page, should she still speak.
wait_until 300 no_balloon || true
text=$(page_text "$nowhere")
screenshot "$ARTIFACTS/browser_japanese.png"
grep -qi "can't be reached\|refused to connect\|reload" <<<"$text" && fail "the error page is in English: $text"
# Kana of the Japanese wording (no word of it is compared: the engine's wording may change).
grep -qP '[\x{3041}-\x{30FF}]' <<<"$text" || fail "the error page has no Japanese text: $text"
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS"
