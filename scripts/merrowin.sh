#!/usr/bin/env bash
# Sets up what is missing, builds, and then runs Merrowin or its tests.
#   scripts/merrowin.sh run    build the program and its installation folder (no test program),
#                              lay out the installation folder, start Merrowin
#   scripts/merrowin.sh test   build everything, tests and benchmarks too, and run the test suite
# Environment: MERROWIN_HOME (installation folder for running, default ~/Merrowin),
#              MERROWIN_BUILD (build folder, default ./build).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MERROWIN_BUILD:-$top/build}
mode=${1:-run}

# What building and running her needs.
run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qt6-serialport-dev qt6-webengine-dev
  qt6-qpa-plugins qt6-image-formats-plugins libgl-dev libxcb1-dev libfontconfig-dev
  # Qt's own dialogs and the browser's error pages in Japanese.
  qt6-translations-l10n
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-motoya-l-maruberi fonts-noto-cjk
  # What the shipped launcher entries start: a file manager, a web browser and a terminal
  # (these two register x-www-browser and x-terminal-emulator where nothing else does), an editor;
  # the shortcut box's folder entry and the files kept in its boxes open through xdg-open.
  pcmanfm dillo xterm mousepad xdg-utils
)
# What only the tests and the benchmarks need besides: a virtual X server with a window
# manager, keys and clicks, screenshots and window looks, the PDF reader for printed cards,
# the page server, the clock moved for the clock mascot, and real Japanese names for the
# address book's encodings.
test_packages=(
  xvfb xauth openbox xdotool x11-utils x11-xserver-utils imagemagick socat time bc faketime
  poppler-utils python3 enamdict
)

# Installs what the mode needs and is missing: running installs the run list only.
install_missing() {
  local packages=("${run_packages[@]}")
  [ "$1" = test ] && packages+=("${test_packages[@]}")
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The test run builds with warnings as errors; running her does not stop at a warning. The
# option is given either way, so that a build folder follows the mode of its last build.
# Running builds only the installation folder's target (the program, its modules, the
# installed data); the test programs and benchmarks are built by the test run alone, from the
# same build folder.
build_all() {
  local werror=OFF
  [ "$1" = test ] && werror=ON
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERROWIN_WERROR=$werror >/dev/null
  if [ "$1" = test ]; then
    cmake --build "$build" -j"$(nproc)"
  else
    cmake --build "$build" -j"$(nproc)" --target merrowin-installation
  fi
}

# The program's own files (the program and every module beside it) are refreshed every
# time, so that a rebuild never runs a new program with an old module; the shipped data
# are copied only where missing, so that the user's own files and settings survive.
is_program_file() {
  local name=${1##*/}
  case "$name" in
    *.so | *.so.*) return 0 ;;
  esac
  [ -x "$1" ]
}

lay_out() {
  local home=$1 f
  mkdir -p "$home"
  (cd "$build/Merrowin" && find . -type f -print0) |
    while IFS= read -r -d '' f; do
      f=${f#./}
      if [ "${f%/*}" = "$f" ] && is_program_file "$build/Merrowin/$f"; then
        # A copy beside it renamed over the old one: a program still running from the
        # folder keeps the file it mapped instead of seeing it rewritten under it.
        cp -f "$build/Merrowin/$f" "$home/.$f.new"
        mv -f "$home/.$f.new" "$home/$f"
      elif [ ! -e "$home/$f" ]; then
        mkdir -p "$home/$(dirname "$f")"
        cp "$build/Merrowin/$f" "$home/$f"
      fi
    done
}

# Sourced (by the tests) it only defines the functions above.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

install_missing "$mode"
build_all "$mode"
case "$mode" in
  run)
    home=${MERROWIN_HOME:-$HOME/Merrowin}
    lay_out "$home"
    exec "$home/merrowin"
    ;;
  test)
    export MERROWIN_NO_SHUTDOWN=1
    mkdir -p "$build/xdg-runtime" && chmod 700 "$build/xdg-runtime"
    cd "$build" && ctest --output-on-failure -j"$(nproc)"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
