#!/usr/bin/env bash
# A window of hers that another program destroyed outright opens again afresh: the browser and
# the options dialog, each destroyed, then opened again from her panel, appear and work.
# (This is the one check that destroys windows with `xdotool windowclose`, on purpose: every
# other check closes windows as the user does.)
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/browser.sh"
start_x
serve_pages
colour_page home "#12ab34" "#3456ab"
export MERROWIN_HOME_PAGE=$SITE/home.html
start_program
her=$(wait_for_her) || exit 1

web=$(open_browser "$her")
wait_page_colour "$web" "#12ab34" || fail "the home page was not shown"
xdotool windowclose "$web"
wait_until 100 no_window '^簡易ブラウザ$' || fail "the destroyed browser window is still listed"
web=$(open_browser "$her")
wait_page_colour "$web" "#12ab34" || { screenshot "$ARTIFACTS/recovery_browser.png"; fail "the browser opened again shows no page"; }
screenshot "$ARTIFACTS/recovery_browser.png"
close_browser "$web" || fail "the browser opened again did not close"

options=$(open_from_panel "$her" 368 64 '^おぷしょん$') || fail "the options item did not open the options dialog"
xdotool windowclose "$options"
wait_until 100 no_window '^おぷしょん$' || fail "the destroyed options dialog is still listed"
options=$(open_from_panel "$her" 368 64 '^おぷしょん$') || fail "the options dialog did not open again"
screenshot "$ARTIFACTS/recovery_options.png"
# It is a working window: the window manager's close closes it, as it does any time.
xdotool windowactivate --sync "$options" key --clearmodifiers alt+F4 2>/dev/null || true
wait_until 100 no_window '^おぷしょん$' || fail "the options dialog opened again did not close"
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS"
