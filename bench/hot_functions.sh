#!/usr/bin/env bash
# Lists the program's functions that run while she starts and rests, for the linker to lay
# them side by side (app/hot-functions.txt). At rest only the code that ran is resident, but
# each page touched maps the 64 KB around it; with the start's and the rest's functions
# packed together, the rest of the program's code stays on disk.
# Runs the program under callgrind in a private Xvfb + openbox for the given seconds (the
# start-up messages are typed from 5 s on, and the clock walks); callgrind is slow, so give
# it a few minutes. Run it again when the start or the rest changes much; a stale list only
# costs memory, never correctness.
#   bench/hot_functions.sh [build folder] [seconds] > app/hot-functions.txt
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
seconds=${2:-150}
source "$(dirname "$0")/../tests/x11/lib.sh" "$build/Merrowin"
start_x
cp -r "$INSTALL_SRC" "$APPDIR"
(cd "$APPDIR" && exec valgrind --tool=callgrind --demangle=no --callgrind-out-file="$WORK/cg.%p" \
  "$APPDIR/merrowin" >"$WORK/program.log" 2>&1) &
PROGRAM_PID=$!
sleep "$seconds"
callgrind_control -d "$APPDIR/merrowin" >/dev/null
sleep 5
kill -KILL "$PROGRAM_PID" 2>/dev/null || true
pkill -KILL -f "valgrind.*$APPDIR/merrowin" 2>/dev/null || true
PROGRAM_PID=
# The dump names each function (fn=) once in full, then by number; a function counts when it
# has a cost line of its own. The program's object is not asked for: code laid out by the list
# lies outside ".text", where callgrind names no object; names not of the program drop out below.
awk '
  function named(kind, s,   id) {
    if (match(s, /^\([0-9]+\)/)) {
      id = substr(s, 2, RLENGTH - 2)
      if (length(s) > RLENGTH) names[kind, id] = substr(s, RLENGTH + 2)
      return names[kind, id]
    }
    return s
  }
  /^fn=/ { fn = named("fn", substr($0, 4)); next }
  /^cfn=/ { named("fn", substr($0, 5)); next }
  /^calls=/ { skip = 1; next }
  /^[0-9+*-]/ {
    if (skip) { skip = 0; next }
    if (fn !~ /^0x/) { sub(/\047[0-9]+$/, "", fn); print fn }
  }
' "$WORK"/cg.*.1 | sort -u >"$WORK/ran"
# A function's section is named after one of the names its code goes by (a constructor's
# complete and base object names share one body), so every name at a body's address is listed.
nm --defined-only "$build/Merrowin/merrowin" | awk '
  NR == FNR { ran[$1] = 1; next }
  $2 ~ /^[tTwW]$/ { at[$1] = at[$1] " " $3; if ($3 in ran) hot[$1] = 1 }
  END { for (a in hot) { n = split(at[a], s, " "); for (i = 1; i <= n; i++) print s[i] } }
' "$WORK/ran" - | sort -u
