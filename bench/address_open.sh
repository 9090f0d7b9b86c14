#!/usr/bin/env bash
# Opening the address book through the window: from the click on the command panel's address
# book item to the book's first painted frame (the program writes it, MERROWIN_BENCH_FRAME),
# for an empty book and for one of many records, in interleaved rounds on the same machine,
# each round a fresh program under a private Xvfb + openbox.
#   bench/address_open.sh [build folder] [records] [rounds] [second build folder]
# With a second build, each round opens both books with both builds, one after another, so that
# two versions are compared on the same machine at the same time. The medians of a few rounds
# move by several milliseconds from run to run: judge a ratio near its goal on 20 rounds or more.
# BENCH_LOAD=n keeps n processor-bound processes running meanwhile (a machine under load).
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
records=${2:-10005}
rounds=${3:-5}
builds=("$build")
[ -n "${4:-}" ] && builds+=("$(cd "$4" && pwd)")
source "$(dirname "$0")/../tests/x11/lib.sh" "$build/Merrowin"
source "$(dirname "$0")/address_lib.sh"
start_x
"$build/bench/merrowin-bench-address" --master "$WORK/big.csv" "$records"
: >"$WORK/empty.csv"

load=()
stop_load() { [ ${#load[@]} -eq 0 ] || kill "${load[@]}" 2>/dev/null || true; }
trap 'stop_load; cleanup' EXIT # lib.sh's own clean-up too
for _ in $(seq "${BENCH_LOAD:-0}"); do
  sh -c 'while :; do :; done' &
  load+=($!)
done

# open_once <build> <master file>: prints the milliseconds from the item's click to the book's frame.
open_once() {
  INSTALL_SRC=$1/Merrowin
  start_with_book "$2" add_main
  open_panel
  xdotool mousemove --window "$PANEL" 364 231
  timed_click
  end_program
}

for k in "${!builds[@]}"; do : >"$WORK/empty.$k.ms"; : >"$WORK/big.$k.ms"; done
for _ in $(seq "$rounds"); do
  for k in "${!builds[@]}"; do
    open_once "${builds[$k]}" "$WORK/empty.csv" >>"$WORK/empty.$k.ms"
    open_once "${builds[$k]}" "$WORK/big.csv" >>"$WORK/big.$k.ms"
  done
done
for k in "${!builds[@]}"; do
  e=$(median <"$WORK/empty.$k.ms")
  b=$(median <"$WORK/big.$k.ms")
  echo "${builds[$k]}:"
  printf '  panel click to the book painted, median of %d: empty %d ms, %d records %d ms, ratio %s\n' \
    "$rounds" "$e" "$records" "$b" "$(echo "scale=2; $b / $e" | bc)"
  echo "  empty (ms): $(tr '\n' ' ' <"$WORK/empty.$k.ms")"
  echo "  $records records (ms): $(tr '\n' ' ' <"$WORK/big.$k.ms")"
done
