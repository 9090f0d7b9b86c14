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
start_x
"$build/bench/merrowin-bench-address" --master "$WORK/big.csv" "$records"
: >"$WORK/empty.csv"

# open_once <master file>: prints the milliseconds from the item's click to the book's frame.
open_once() {
  rm -rf "$APPDIR" "$WORK/mark"
  cp -r "$INSTALL_SRC" "$APPDIR"
  # She stands at the right; no start-up schedule window over the panel.
  sed -i "1s/^[^\r]*/ $((780 * 15))/; 2s/^[^\r]*/ 3000/; s/^op1=0/op1=1/; s/^op5=1/op5=0/" "$APPDIR/sys.ini"
  cp "$1" "$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv"
  : >"$APPDIR/ｱﾄﾞﾚｽ/add_setup.ini"
  MERROWIN_BENCH_FRAME=$WORK/mark MERROWIN_BENCH_WINDOW=add_main "$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
  local her p t0
  her=$(wait_for_her) || exit 1
  sleep 2 # past the start-up messages
  eval "$(xdotool getwindowgeometry --shell "$her")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  p=$(wait_window '^コマンド$') || fail "the command panel did not open"
  sleep 0.5
  xdotool mousemove --window "$p" 364 231
  sleep 0.3
  t0=$(date +%s%N)
  xdotool click 1
  wait_until 600 test -s "$WORK/mark" || fail "the book was not painted"
  echo $((($(head -n 1 "$WORK/mark") - t0) / 1000000))
  # The open book would ask its closing question at a polite end.
  kill -KILL "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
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
