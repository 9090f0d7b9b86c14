#!/usr/bin/env bash
# The browser's memory under a private Xvfb + openbox: the program's resident memory before
# the first page, with the browser open (and the engine's processes beside it), and 15 s
# after it closed (the engine's host ends 10 s after the last page); then the time from the
# click that opens the browser again to its page painted.
#   bench/browser_memory.sh [build folder]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
here=$(cd "$(dirname "$0")/../tests/x11" && pwd)
source "$here/lib.sh" "$build/Merrowin"
source "$here/browser.sh"
start_x
serve_pages
colour_page home "#12ab34" "#12ab34"
export MERROWIN_HOME_PAGE=$SITE/home.html
start_program
her=$(wait_for_her)
sleep 5 # past the start-up messages

kb_list() { local t=0 p; for p in "$@"; do t=$((t + $(rss_kb "$p"))); done; echo "$t"; }
before=$(rss_kb "$PROGRAM_PID")
web=$(open_browser "$her")
wait_page_colour "$web" "#12ab34" || fail "the page was not shown"
sleep 3
open_rss=$(rss_kb "$PROGRAM_PID")
helpers=$(helper_pids | sort -u)
helper_kb=$(kb_list $helpers)
helper_n=$(echo $helpers | wc -w)
close_browser "$web" || fail "the browser did not close"
sleep 15
after=$(rss_kb "$PROGRAM_PID")
left=$(helper_pids | wc -w)

web=$(open_browser "$her")
wait_page_colour "$web" "#12ab34" 300 || fail "the page was not shown again"
reopen_ms=$((($(date +%s%N) - $(cat "$WORK/item_click")) / 1000000))
close_browser "$web"

printf 'program RSS before the first page  %7d kB\n' "$before"
printf 'program RSS with the browser open  %7d kB\n' "$open_rss"
printf 'engine processes while open        %7d (%d kB together)\n' "$helper_n" "$helper_kb"
printf 'program RSS 15 s after it closed   %7d kB (%.2f x before)\n' "$after" "$(echo "$after / $before" | bc -l)"
printf 'engine processes 15 s after        %7d\n' "$left"
printf 'reopen: click on the panel item to its page painted  %d ms (screen read every ~0.1 s)\n' "$reopen_ms"
