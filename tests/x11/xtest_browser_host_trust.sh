#!/usr/bin/env bash
# The engine's host is a program of its own, and the program does not take its word for
# everything. A stand-in host that names another program's window as its page's window, and
# ignores the end of its input: that window stays where and as it was while the browser opens,
# moves and closes; the host that does not end is ended a while after the browser closed; and
# at the program's end, the program does not wait for such a host, which ends with it.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/browser.sh"
start_x

# The other program's window, in a corner where no click of the check falls.
xmessage -geometry 200x80+10+10 "another program" >/dev/null 2>&1 &
OTHER_PID=$!
trap 'kill "$OTHER_PID" 2>/dev/null || true; cleanup' EXIT
other=$(wait_window '^xmessage$') || fail "the other program's window did not appear"
place() { # the window's place and size on the screen, and whether it is shown
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} /Map State:/ {m=$3} END {print x "," y " " w "x" h " " m}'
}
wait_until 300 sh -c "xwininfo -id $other | grep -q IsViewable" || fail "the other program's window is not shown"
before=$(place "$other")
same_place() {
  local now
  now=$(place "$other")
  [ "$now" = "$before" ] || fail "$1: the other program's window went from $before to $now"
}

fake_host_for "$other"
start_program
use_fake_host
her=$(wait_for_her) || exit 1
web=$(open_browser "$her")
# The program has heard of the window once it asks the host to show its page there.
wait_until 300 grep -qx show "$WORK/fake_host.log" 2>/dev/null || fail "the program did not take the host's window"
same_place "the browser opened"

xdotool windowmove --sync "$web" 100 120 2>/dev/null || xdotool windowmove "$web" 100 120
moved() { origin "$web"; [ "$OX" -lt 200 ]; }
wait_until 300 moved || fail "the browser window did not move"
same_place "the browser moved"

host=$(cat "$FAKE_HOST_PID")
close_browser "$web" || fail "the browser did not close"
same_place "the browser closed"
# The host is asked to end ten seconds after the last page went, and killed five seconds later
# when it does not.
wait_until 300 sh -c "! kill -0 $host 2>/dev/null" || fail "the host that did not end was not ended"
kill -0 "$PROGRAM_PID" || fail "the program ended"

# At the program's end, a host still running is not waited for. The first host's notes go, so
# that the second host's are waited for (it may take a while to start).
rm -f "$FAKE_HOST_EOF" "$FAKE_HOST_LOG" "$FAKE_HOST_PID"
web=$(open_browser "$her")
wait_until 300 grep -qx show "$WORK/fake_host.log" 2>/dev/null || fail "the browser opened again took no page"
host=$(cat "$FAKE_HOST_PID")
kill -TERM "$PROGRAM_PID"
wait_until 300 sh -c "! kill -0 $PROGRAM_PID 2>/dev/null" || fail "the program did not end"
ended=$(date +%s.%N)
PROGRAM_PID=""
# The stand-in notes the end of its input even when the host is killed at once.
wait_until 300 test -f "$FAKE_HOST_EOF" || fail "the program did not close the host's input at its end"
waited=$(awk -v a="$(cat "$FAKE_HOST_EOF")" -v b="$ended" 'BEGIN {print b - a}')
awk -v w="$waited" 'BEGIN {exit !(w < 1.5)}' || fail "the program waited $waited s for the host at its end"
wait_until 100 sh -c "! kill -0 $host 2>/dev/null" || fail "the host outlived the program"
same_place "the program ended"
echo "PASS"
