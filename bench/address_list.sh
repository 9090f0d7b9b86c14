#!/usr/bin/env bash
# The list window on a large book, through the window: the book of many records is opened, an
# empty search extracts every record, then the time from the click on "リスト表示" to the list
# window's first painted frame (the program writes it, MERROWIN_BENCH_FRAME) is taken, each
# round a fresh program under a private Xvfb + openbox. A screenshot of the last round's list
# window is kept.
#   bench/address_list.sh [build folder] [records] [rounds] [screenshot file]
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
records=${2:-10005}
rounds=${3:-3}
shot=${4:-}
source "$(dirname "$0")/../tests/x11/lib.sh" "$build/Merrowin"
source "$(dirname "$0")/address_lib.sh"
start_x
"$build/bench/merrowin-bench-address" --master "$WORK/big.csv" "$records"

# Waits until the program has used no processor time for a few tenths of a second.
settled() {
  local a b
  a=$(awk '{print $14 + $15}' "/proc/$PROGRAM_PID/stat")
  sleep 0.3
  b=$(awk '{print $14 + $15}' "/proc/$PROGRAM_PID/stat")
  [ "$a" = "$b" ]
}

# list_once: prints the milliseconds from the click on "リスト表示" to the list window's frame.
list_once() {
  local main
  start_with_book "$WORK/big.csv" add_list
  open_panel
  xdotool mousemove --window "$PANEL" 364 231 click 1
  main=$(wait_window 'アドレス管理　メニュー') || fail "the book did not open"
  wait_until 300 settled || fail "the book did not settle"
  # "検索／抽出" with the search box empty: every record.
  xdotool mousemove --window "$main" 386 100 click 1
  sleep 0.5
  wait_until 600 settled || fail "the search did not end"
  xdotool mousemove --window "$main" 382 136
  timed_click
  if [ -n "$shot" ]; then
    wait_until 300 settled || true
    screenshot "$shot"
  fi
  end_program
}

: >"$WORK/list.ms"
for _ in $(seq "$rounds"); do list_once >>"$WORK/list.ms"; done
printf 'リスト表示 to the list window painted, %d records, median of %d: %d ms\n' \
  "$records" "$rounds" "$(median <"$WORK/list.ms")"
echo "rounds (ms): $(tr '\n' ' ' <"$WORK/list.ms")"
