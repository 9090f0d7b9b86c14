#!/usr/bin/env bash
# A second start in the same installation folder says she is already running and ends
# without writing anything, its box standing above her where it can be read; once the first
# one is killed, the next start takes its lock.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
start_x
start_program
her=$(wait_for_her)
wait_until 100 test -e "$APPDIR/merrowin.lock" || fail "no lock file while she runs"
# What a start would write: the lock, the settings, a start line in the activity log.
written() { md5sum "$APPDIR/merrowin.lock" "$APPDIR/sys.ini"; grep -ac "System Start" "$APPDIR/log_data.log" || true; }
before=$(written)
ours=$(search_windows --onlyvisible --name '^Merrowin$' 2>/dev/null | sort || true)

"$APPDIR/merrowin" >"$WORK/second.log" 2>&1 &
SECOND=$!
box=""
for _ in $(seq 300); do
  # Only the second start's own window: the first one may show windows of its own meanwhile
  # (her balloon, her figure made anew), and without --all either condition would do.
  for w in $(search_windows --all --onlyvisible --pid "$SECOND" --name '^Merrowin$' 2>/dev/null || true); do
    echo "$ours" | grep -qx "$w" || box=$w
  done
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "the second start showed no message"
# Once the window manager stacks it, nothing of hers stands over it: she is kept on top, the
# box opens over the middle of the screen, where she stands.
in_stacking() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do
    [ $((w)) = "$box" ] && return 0
  done
  return 1
}
wait_until 100 in_stacking || fail "the window manager never took the box"
wait_for 100 "the box did not come to rest" steady "$box"
screenshot "$ARTIFACTS/second_start.png"
echo "the box at $(frame_of "$box"), she at $(frame_of "$her")"
# She starts centred (op1 off, as shipped) and the box opens centred, so the two meet; a box
# that does not meet her would let this check pass whichever of them stands on top.
overlap "$(frame_of "$box")" "$(frame_of "$her")" ||
  fail "the box does not meet her, so this check cannot see which stands on top"
over=$(covering "$box")
grep -q "^$((her)) " <<<"$over" && fail "the box came up under her: $over"
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
xdotool key Return
wait_until 100 sh -c "! kill -0 $SECOND 2>/dev/null" || fail "the second start did not end"
wait "$SECOND" || fail "the second start ended with an error"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the first one ended"
after=$(written)
[ "$before" = "$after" ] || fail "the second start wrote files: $(diff <(echo "$before") <(echo "$after"))"

# Killed, she leaves her lock behind; the next start takes it over.
kill -9 "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
test -e "$APPDIR/merrowin.lock" || fail "the killed program left no lock to take over"
"$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!
wait_for_her >/dev/null
grep -q "^$PROGRAM_PID\$" "$APPDIR/merrowin.lock" || fail "the lock does not name the new start"
echo ok
