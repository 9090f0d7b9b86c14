# Shared by the address book benchmarks: a fresh program with a given master file, her panel
# opened, and the time from a click to a window's first painted frame (the program writes it,
# MERROWIN_BENCH_FRAME). Sourced after tests/x11/lib.sh.

# start_with_book <master file> <window whose first frame is timed>: a fresh installation with
# her at the right and no start-up schedule window over the panel; HER is her window.
start_with_book() {
  rm -rf "$APPDIR" "$WORK/mark"
  cp -r "$INSTALL_SRC" "$APPDIR"
  sed -i "1s/^[^\r]*/ $((780 * 15))/; 2s/^[^\r]*/ 3000/; s/^op1=0/op1=1/; s/^op5=1/op5=0/" "$APPDIR/sys.ini"
  cp "$1" "$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv"
  : >"$APPDIR/ｱﾄﾞﾚｽ/add_setup.ini"
  MERROWIN_BENCH_FRAME=$WORK/mark MERROWIN_BENCH_WINDOW=$2 "$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
  HER=$(wait_for_her) || exit 1
  sleep 2 # past the start-up messages
}

# open_panel: clicks her; PANEL is the command panel's window.
open_panel() {
  eval "$(xdotool getwindowgeometry --shell "$HER")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  PANEL=$(wait_window '^コマンド$') || fail "the command panel did not open"
  sleep 0.5
}

# timed_click: clicks where the pointer stands and prints the milliseconds to the frame.
timed_click() {
  local t0
  sleep 0.3
  t0=$(date +%s%N)
  xdotool click 1
  wait_until 600 test -s "$WORK/mark" || fail "the window was not painted"
  echo $((($(head -n 1 "$WORK/mark") - t0) / 1000000))
}

# end_program: the open book would ask its closing question at a polite end.
end_program() {
  kill -KILL "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
