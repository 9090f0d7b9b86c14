#!/usr/bin/env bash
# A logout ends her processes with SIGTERM: she ends as at the session's end, with the
# "End Windows" line in her log and her settings written.
source "$(dirname "$0")/lib.sh" "$1"
start_x
start_program
wait_window Merrowin >/dev/null || fail "her window never appeared"
# The start has read the settings once her window shows; an empty file proves the rewrite.
wait_until 300 grep -q '^System Start:' "$APPDIR/log_data.log" || fail "no start line in the log"
: >"$APPDIR/sys.ini"
kill -TERM "$PROGRAM_PID"
for _ in $(seq 150); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM_PID" 2>/dev/null && fail "still running after SIGTERM"
PROGRAM_PID=
tail -n 1 "$APPDIR/log_data.log" | grep -q '^End Windows ' || fail "last log line: $(tail -n 1 "$APPDIR/log_data.log")"
[ -s "$APPDIR/sys.ini" ] || fail "sys.ini not written at the end"
[ "$(grep -c $'\r$' "$APPDIR/sys.ini")" -eq 36 ] || fail "sys.ini does not have 36 CR LF lines"
echo ok
