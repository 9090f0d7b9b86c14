#!/usr/bin/env bash
# Laying out the installation folder over an older one: the program and every module of
# it come from the new build; the user's data and settings stay; missing data arrive.
set -euo pipefail
work=$(mktemp -d /tmp/merrowin-layout.XXXXXX)
trap 'rm -rf "$work"' EXIT
export MERROWIN_BUILD=$work/build
source "$MERROWIN_SOURCE_DIR/scripts/merrowin.sh"
new=$MERROWIN_BUILD/Merrowin home=$work/home
mkdir -p "$new/dat" "$home/dat"
fail() { echo "FAIL: $*" >&2; exit 1; }

# name | in the new build | in the old folder | expected afterwards
cases=(
  "merrowin|new program|old program|new program"
  "merrowin_sound.so|new sound|old sound|new sound"
  "merrowin-web|new engine host|old engine host|new engine host"
  "merrowin_extra.so.1|new extra|old extra|new extra"
  "sys.ini|shipped settings|the user's settings|the user's settings"
  "dat/msg_map.dat|shipped map|the user's map|the user's map"
  "torvik.ini|shipped organizer settings||shipped organizer settings"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name built old _ <<<"$c"
  printf '%s' "$built" >"$new/$name"
  [ -n "$old" ] && printf '%s' "$old" >"$home/$name"
done
chmod +x "$new/merrowin" "$home/merrowin" "$new/merrowin-web" "$home/merrowin-web"
lay_out "$home"
for c in "${cases[@]}"; do
  IFS='|' read -r name _ _ want <<<"$c"
  got=$(cat "$home/$name" 2>/dev/null || echo "(missing)")
  [ "$got" = "$want" ] || fail "$name holds '$got', not '$want'"
done
[ -x "$home/merrowin" ] || fail "the program is no longer executable"
ls -A "$home" | grep -q '\.new$' && fail "a half-made copy was left: $(ls -A "$home")"
echo ok
