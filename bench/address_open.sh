#!/usr/bin/env bash
# Opening the address book through the window: from the click on the command panel's address
# book item to the book's first painted frame (the program writes it, MERROWIN_BENCH_FRAME),
# for an empty book and for one of many records, in interleaved rounds on the same machine,
# each round a fresh program under a private Xvfb + openbox.
#   bench/address_open.sh [build folder] [records] [rounds]
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
records=${2:-10005}
rounds=${3:-5}
source "$(dirname "$0")/../tests/x11/lib.sh" "$build/Merrowin"
source "$(dirname "$0")/address_lib.sh"
start_x
"$build/bench/merrowin-bench-address" --master "$WORK/big.csv" "$records"
: >"$WORK/empty.csv"

# open_once <master file>: prints the milliseconds from the item's click to the book's frame.
open_once() {
  start_with_book "$1" add_main
  open_panel
  xdotool mousemove --window "$PANEL" 364 231
  timed_click
  end_program
}

: >"$WORK/empty.ms"
: >"$WORK/big.ms"
for _ in $(seq "$rounds"); do
  open_once "$WORK/empty.csv" >>"$WORK/empty.ms"
  open_once "$WORK/big.csv" >>"$WORK/big.ms"
done
e=$(median <"$WORK/empty.ms")
b=$(median <"$WORK/big.ms")
printf 'panel click to the book painted, median of %d: empty %d ms, %d records %d ms, ratio %s\n' \
  "$rounds" "$e" "$records" "$b" "$(echo "scale=2; $b / $e" | bc)"
echo "empty (ms): $(tr '\n' ' ' <"$WORK/empty.ms")"
echo "$records records (ms): $(tr '\n' ' ' <"$WORK/big.ms")"
