#!/usr/bin/env bash
# A second start in the same installation folder says she is already running and ends
# without writing anything; once the first one is killed, the next start takes its lock.
source "$(dirname "$0")/lib.sh" "$1"
start_x
start_program
wait_for_her >/dev/null
wait_until 100 test -e "$APPDIR/merrowin.lock" || fail "no lock file while she runs"
# What a start would write: the lock, the settings, a start line in the activity log.
written() { md5sum "$APPDIR/merrowin.lock" "$APPDIR/sys.ini"; grep -ac "System Start" "$APPDIR/log_data.log" || true; }
before=$(written)
ours=$(xdotool search --onlyvisible --name '^Merrowin$' 2>/dev/null | sort || true)

"$APPDIR/merrowin" >"$WORK/second.log" 2>&1 &
SECOND=$!
box=""
for _ in $(seq 300); do
  # Only the second start's own window: the first one may show windows of its own meanwhile.
  for w in $(xdotool search --onlyvisible --pid "$SECOND" --name '^Merrowin$' 2>/dev/null || true); do
    echo "$ours" | grep -qx "$w" || box=$w
  done
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "the second start showed no message"
screenshot "$ARTIFACTS/second_start.png"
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
