#!/usr/bin/env bash
# The folders are layers (runtime, platform, core, then the windows above the core, then the
# program): a lower folder includes nothing from a higher one, so that a change to a window
# above the core never builds the core again and nobody has to guess what may call what.
# Fails on any include that points up, naming the file and the line. Both forms are read:
# the source root is on the include path, so #include <panel/X.h> compiles as "panel/X.h" does.
# With an argument, checks that folder tree instead of the source folder (the check's own test).
set -euo pipefail
root=${1:-$MERROWIN_SOURCE_DIR}
fail=0

# The program's own top folders: an include in angle brackets names one of these only when it
# is the program's own ("<sys/stat.h>", "<fontconfig/fontconfig.h>" are the system's).
ours=" runtime platform core panel schedule address postcard tools app data tests bench "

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
  # A folder without such includes is not a fault (grep's "nothing found" would fail the pipe).
  { grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">/]+/' "$root/$folder" || true; } |
    awk -v allowed="$allowed" -v ours="$ours" -v root="$root/" '
      {
        split($0, part, ":")
        file = part[1]; line = part[2]
        target = $0
        angle = match(target, /include[[:space:]]*</)
        sub(/^[^"<]*include[[:space:]]*["<]/, "", target)
        sub(/\/.*/, "", target)
        if (angle && index(ours, " " target " ") == 0) next
        if (index(allowed, " " target " ") == 0) {
          sub("^" root, "", file)
          printf "FAIL: %s:%s includes from %s/ (may include only from:%s)\n", file, line, target, allowed > "/dev/stderr"
          bad = 1
        }
      }
      END { exit bad }' || fail=1
done

# The check itself: a core file that includes a window above it must be caught, in either
# form; a core file that includes only what it may, and system headers, must pass.
if [[ $# -eq 0 ]]; then
  probe=$(mktemp -d /tmp/merrowin-layers.XXXXXX)
  trap 'rm -rf "$probe"' EXIT
  mkdir -p "$probe/runtime" "$probe/platform" "$probe/core"
  probe_says() { # <the probe file's text> <1 if the check must refuse it>
    printf '%s\n' "$1" >"$probe/core/Probe.cpp"
    local refused=0
    bash "$0" "$probe" 2>/dev/null || refused=1
    [ "$refused" = "$2" ] && return 0
    echo "FAIL: the check $([ "$2" = 1 ] && echo "let through" || echo refused) a core file with: $1" >&2
    fail=1
  }
  probe_says '#include "core/AssistantState.h"' 0
  probe_says '#include <sys/stat.h>
#include <QtCore/QString>
#include <runtime/Form.h>' 0
  probe_says '#include "panel/OptionsDialog.h"' 1
  probe_says '#include <panel/OptionsDialog.h>' 1
  probe_says '  #  include   <schedule/TodaySchedule.h>' 1
fi
exit $fail
