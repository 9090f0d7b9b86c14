#!/usr/bin/env bash
# The run command builds the program, its modules and the installation folder, and no test
# program or benchmark; the test command builds everything. Each mode installs the packages it
# needs: running never installs what only the tests use. Nothing is built or installed here:
# the script's own commands are taken down, and a fresh build folder, only configured, says
# which targets they build.
set -euo pipefail
work=$(mktemp -d /tmp/merrowin-runbuild.XXXXXX)
trap 'rm -rf "$work"' EXIT
export MERROWIN_BUILD=$work/build
source "$MERROWIN_SOURCE_DIR/scripts/merrowin.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

# ---- the packages each mode installs, on a machine that has none of them
packages_for() {
  (
    dpkg-query() { return 1; }
    apt-get() { [ "$1" != install ] || printf '%s\n' "$@" >"$work/packages-$mode"; }
    sudo() { "$@"; }
    mode=$1
    install_missing "$mode" >/dev/null
  )
  cat "$work/packages-$1"
}
run_asks=$(packages_for run)
test_asks=$(packages_for test)
# name | installed for running | installed for the tests
package_cases=(
  "qt6-webengine-dev|yes|yes"
  "fonts-ipafont-gothic|yes|yes"
  "pcmanfm|yes|yes"
  "dillo|yes|yes"
  "xterm|yes|yes"
  "mousepad|yes|yes"
  "xvfb|no|yes"
  "openbox|no|yes"
  "xdotool|no|yes"
  "imagemagick|no|yes"
  "enamdict|no|yes"
)
for c in "${package_cases[@]}"; do
  IFS='|' read -r name for_run for_test <<<"$c"
  for mode in run test; do
    list=$([ $mode = run ] && echo "$run_asks" || echo "$test_asks")
    want=$([ $mode = run ] && echo "$for_run" || echo "$for_test")
    got=no
    grep -qx -- "$name" <<<"$list" && got=yes
    [ "$got" = "$want" ] || fail "the $mode command installs $name: $got, expected $want"
  done
done

# ---- the targets each mode builds
# The build command's targets as the script gives them; none named is the whole build.
targets_for() {
  (
    cmake() {
      [ "$1" = --build ] || return 0
      local named=0 arg
      for arg in "$@"; do
        if [ "$arg" = --target ]; then named=1
        elif [ $named = 1 ] && [ "${arg#-}" = "$arg" ]; then printf '%s;' "$arg"
        else named=0
        fi
      done
    }
    build_all "$1"
  ) | sed 's/;$//'
}
run_targets=$(targets_for run)
test_targets=$(targets_for test)

mkdir -p "$MERROWIN_BUILD/.cmake/api/v1/query"
touch "$MERROWIN_BUILD/.cmake/api/v1/query/codemodel-v2"
cmake -S "$MERROWIN_SOURCE_DIR" -B "$MERROWIN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "the build folder could not be configured"; }
targets_built() {
  cmake -DBUILD="$MERROWIN_BUILD" -DTARGETS="$1" -DOUT="$work/targets" \
    -P "$MERROWIN_SOURCE_DIR/tests/scripts/build_targets.cmake"
  cat "$work/targets"
}
run_built=$(targets_built "$run_targets")
test_built=$(targets_built "$test_targets")

# Columns: built, installs, source folder, name. (Each target's code generation step, named
# "<target>_autogen", goes with it and is left out of the messages.)
tests_in_run=$(awk -F'\t' '$1 == 1 && $3 ~ /^(tests|bench)(\/|$)/ && $4 !~ /_autogen$/ { print $4 }' <<<"$run_built" | tr '\n' ' ')
[ -z "$tests_in_run" ] ||
  fail "the run command (targets: ${run_targets:-the whole build}) builds test programs or benchmarks: $tests_in_run"
missing=$(awk -F'\t' '$1 == 0 && $2 == 1 { print $4 }' <<<"$run_built" | tr '\n' ' ')
[ -z "$missing" ] || fail "the run command leaves these out of the installation folder: $missing"
for t in merrowin merrowin-web merrowin_data; do
  grep -qP "^1\t1\t[^\t]*\t$t\$" <<<"$run_built" || fail "the run command does not build $t into the installation folder"
done
left_out=$(awk -F'\t' '$1 == 0 { print $4 }' <<<"$test_built" | tr '\n' ' ')
[ -z "$left_out" ] || fail "the test command (targets: $test_targets) does not build: $left_out"
echo ok
