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

for layer in "${layers[@]}"; do
  folder=${layer%%|*}
  allowed=" ${layer#*|} "
  while IFS= read -r -d '' file; do
    while IFS= read -r hit; do
      line=${hit%%:*}
      target=$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)\/.*/\1/' <<<"$hit")
      [[ $target == "$hit" ]] && continue # an include without a folder: the file's own neighbours
      if [[ $allowed != *" $target "* ]]; then
        echo "FAIL: ${file#"$root"/}:$line includes from $target/ (may include only from:$allowed)" >&2
        fail=1
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done < <(find "$root/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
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
