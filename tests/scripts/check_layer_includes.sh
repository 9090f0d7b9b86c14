#!/usr/bin/env bash
# The folders are layers (runtime, platform, core, then the windows above the core, then the
# program): a lower folder includes nothing from a higher one, so that a change to a window
# above the core never builds the core again and nobody has to guess what may call what.
# Fails on any include that points up, naming the file and the line.
# With an argument, checks that folder tree instead of the source folder (the check's own test).
set -euo pipefail
root=${1:-$MERROWIN_SOURCE_DIR}
fail=0

# folder | the folders it may include from
layers=(
  "runtime|runtime"
  "platform|runtime platform"
  "core|runtime platform core"
)

# One pass of grep and awk a layer: a loop of its own for every include line took a minute
# on a busy machine.
for layer in "${layers[@]}"; do
  folder=${layer%%|*}
  allowed=" ${layer#*|} "
  grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$root/$folder" |
    awk -v allowed="$allowed" -v root="$root/" '
      {
        split($0, part, ":")
        file = part[1]; line = part[2]
        target = $0
        sub(/^[^"]*"/, "", target)
        sub(/\/.*/, "", target)
        if (index(allowed, " " target " ") == 0) {
          sub("^" root, "", file)
          printf "FAIL: %s:%s includes from %s/ (may include only from:%s)\n", file, line, target, allowed > "/dev/stderr"
          bad = 1
        }
      }
      END { exit bad }' || fail=1
done

# The check itself: a core file that includes a window above it must be caught.
if [[ $# -eq 0 ]]; then
  probe=$(mktemp -d /tmp/merrowin-layers.XXXXXX)
  trap 'rm -rf "$probe"' EXIT
  mkdir -p "$probe/runtime" "$probe/platform" "$probe/core"
  printf '#include "core/AssistantState.h"\n#include "panel/OptionsDialog.h"\n' >"$probe/core/Probe.cpp"
  if bash "$0" "$probe" 2>/dev/null; then
    echo "FAIL: the check let a core file include the options dialog" >&2
    fail=1
  fi
fi
exit $fail
