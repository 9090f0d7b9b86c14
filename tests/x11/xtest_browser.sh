#!/usr/bin/env bash
# The browser opened from her panel shows its page through the engine's host process (the
# program itself never maps the engine), takes typing into a form on the page, an address
# typed into its address box and its back button, a click on a link and into a text box; closed, the host and its helpers end
# within a few seconds; opened again it shows its page again.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/browser.sh"
start_x
serve_pages
colour_page home "#12ab34" "#3456ab"
colour_page next "#ab3456" "#ab3456"
export MERROWIN_HOME_PAGE=$SITE/home.html
start_program
her=$(wait_for_her) || exit 1

web=$(open_browser "$her")
wait_page_colour "$web" "#12ab34" || { screenshot "$ARTIFACTS/browser.png"; fail "the home page was not shown"; }
screenshot "$ARTIFACTS/browser.png"
grep -qi webengine /proc/"$PROGRAM_PID"/maps && fail "the program mapped the browser engine itself"
[ -n "$(host_pids)" ] || fail "no engine host runs beside the program"

# The mouse in the page, after the window was moved (the page's window moves with it
# without being told): a click on a link follows it; a click into the text box puts the
# caret there (no Tab) and typing reaches it.
xdotool windowmove --sync "$web" 120 140 2>/dev/null || xdotool windowmove "$web" 120 140
moved() { origin "$web"; [ "$OX" -lt 200 ]; }
wait_until 300 moved || fail "the browser window did not move"
origin "$web"
# Hovering the link shows its address in the status bar (text beyond where "完了" ends).
status_has_text() {
  import -window root -crop "200x8+$((OX + 60))+$((OY + 391))" -depth 8 txt:- 2>/dev/null |
    awk 'NR > 1 && tolower($3) !~ /^#f[0-9a-f]f[0-9a-f]f[0-9a-f]/ {n++} END {exit !(n > 0)}'
}
status_has_text && fail "the status bar shows text before the link is hovered"
xdotool mousemove $((OX + 90)) $((OY + 96 + 80))
xdotool mousemove $((OX + 100)) $((OY + 96 + 85))
wait_until 300 status_has_text || { screenshot "$ARTIFACTS/browser_hover.png"; fail "hovering a link in the page did not show its address"; }
xdotool click 1
wait_page_colour "$web" "#ab3456" 100 || { screenshot "$ARTIFACTS/browser_link.png"; fail "a click on a link in the page did not follow it"; }
xdotool mousemove $((OX + 8 + 20)) $((OY + 36 + 8)) click 1
wait_page_colour "$web" "#12ab34" || fail "back did not go back from the linked page"
xdotool mousemove $((OX + 60)) $((OY + 96 + 22)) click 1
xdotool key ctrl+a BackSpace
xdotool type --delay 50 abc
wait_page_colour "$web" "#3456ab" 100 || { screenshot "$ARTIFACTS/browser_field.png"; fail "a click into the text box and typing did not reach it"; }

# Back to the first page as it was drawn first (the link, then back).
xdotool mousemove $((OX + 100)) $((OY + 96 + 85)) click 1
wait_page_colour "$web" "#ab3456" 100 || fail "a second click on the link did not follow it"
xdotool mousemove $((OX + 8 + 20)) $((OY + 36 + 8)) click 1
wait_page_colour "$web" "#12ab34" || fail "back did not go back from the linked page"

# Typing into the page's text box: a click into the page takes the keyboard there (to the
# page's own window, inside the browser's), and once it has come, Tab goes to the box.
page_has_keys() {
  local f
  f=$(xdotool getwindowfocus -f 2>/dev/null) || return 1
  [ "$f" != "$web" ] && [ "$(root_child_of "$f")" = "$(root_child_of "$web")" ]
}
xdotool mousemove $((OX + 300)) $((OY + 96 + 150)) click 1
wait_until 300 page_has_keys || fail "a click into the page did not bring the keyboard to it (it is with: $(xdotool getwindowfocus getwindowname 2>&1))"
xdotool key Tab
xdotool type --delay 50 abc
wait_page_colour "$web" "#3456ab" 100 || { screenshot "$ARTIFACTS/browser_typed.png"; fail "typing into the page did not reach it"; }

# The address box still takes an address and Enter. The browser, moved over her, lies under
# her balloon while she says that it opens (she stays on top): the click into the box waits
# until the balloon has closed, or it would fall on the balloon. The keyboard comes to the
# window only once the program has seen the click (the page's window had it): keys typed
# sooner would go to the page, so the typing waits for it.
wait_until 300 no_balloon || fail "her balloon stayed open"
keyboard_here() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$web" ]; }
xdotool mousemove $((OX + 100)) $((OY + 64 + 6)) click 1
wait_until 300 keyboard_here || fail "a click into the address box did not bring the keyboard to the browser (it is with: $(xdotool getwindowfocus getwindowname 2>&1))"
xdotool key ctrl+a
xdotool type --delay 20 "$SITE/next.html"
xdotool key Return
wait_page_colour "$web" "#ab3456" 100 || { screenshot "$ARTIFACTS/browser_address.png"; fail "the typed address was not shown"; }
# And the toolbar's back button.
xdotool mousemove $((OX + 8 + 20)) $((OY + 36 + 8)) click 1
wait_page_colour "$web" "#12ab34" || fail "back did not go back to the first page"

hosts=$(helper_pids)
close_browser "$web" || fail "the browser did not close"
# The host ends ten seconds after the last page has gone; its helpers with it.
gone() { for p in $hosts; do kill -0 "$p" 2>/dev/null && return 1; done; return 0; }
wait_until 150 gone || fail "the engine's processes still run after the browser closed: $(ps -o pid,comm -p "$(echo $hosts | tr " " ",")" | tail -n +2)"
kill -0 "$PROGRAM_PID" || fail "the program ended"

web=$(open_browser "$her")
wait_page_colour "$web" "#12ab34" || { screenshot "$ARTIFACTS/browser_again.png"; fail "the browser opened again shows no page"; }
screenshot "$ARTIFACTS/browser_again.png"
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS"
