#!/usr/bin/env bash
# With always-on-top switched off in her settings she is an ordinary window: no "above"
# state for the window manager. (The shipped settings keep her above: xtest_shaped_window.)
source "$(dirname "$0")/lib.sh" "$1"
start_x
cp -r "$INSTALL_SRC" "$APPDIR"
sed -i 's/^op8=1\r$/op8=0\r/' "$APPDIR/sys.ini"
grep -q $'^op8=0\r$' "$APPDIR/sys.ini" || fail "could not switch the option off"
"$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!
# Her window; the launcher bar, which the program loads after it (and keeps above with the
# option on), has come when wait_for_her is done: she has been set up by then.
id=$(wait_for_her) || exit 1
state=$(xprop -id "$id" _NET_WM_STATE)
echo "$state"
echo "$state" | grep -q _NET_WM_STATE_ABOVE && fail "kept above although the option is off"
echo ok
