#!/usr/bin/env bash
# The file organizer left watching a folder of 10,000 files none of which match, three
# units at speed 10: the processor share of the process over the given seconds, its
# longest unit tick and its longest event of any kind, next to the same process with the organizer's units off (the floor),
# and with the lists re-read at every tick; first with the folder unchanged, then with a
# temporary file made and removed in it every 0.5 s by another process.
#   bench/organizer_idle.sh [build folder] [seconds]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
seconds=${2:-30}
export QT_QPA_PLATFORM=offscreen MERROWIN_NO_SHUTDOWN=1 LANG=C.UTF-8
for churn in still churn; do
  for mode in off on reread; do
    "$build/bench/merrowin-bench-organizer" "$mode" "$seconds" "$churn" 2>/dev/null
  done
done
