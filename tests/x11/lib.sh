# Shared set-up for the checks that run the real program under Xvfb with openbox.
# Usage: source lib.sh <build installation folder>; start_x; start_program; ...

set -Eeuo pipefail
# A command that stops a check (errexit) says where, even when its own output went to /dev/null.
trap '[ "$BASHPID" = "$$" ] && echo "stopped at ${BASH_SOURCE[0]##*/}:$LINENO by: $BASH_COMMAND" >&2' ERR
INSTALL_SRC=$1
WORK=$(mktemp -d /tmp/merrowin-x11.XXXXXX)
APPDIR=$WORK/Merrowin
ARTIFACTS=${MERROWIN_ARTIFACTS:-$WORK/artifacts}
mkdir -p "$ARTIFACTS"
DESKTOP_COLOUR="#2e8b57"
export HOME=$WORK/home
mkdir -p "$HOME"
export XDG_RUNTIME_DIR=$WORK/xdg && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export MERROWIN_NO_SHUTDOWN=1
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

cleanup() {
  if [ -n "${PROGRAM_PID:-}" ]; then
    # Let a program that is still saving at its end finish before its folder goes.
    kill "$PROGRAM_PID" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
  fi
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

start_x() {
  local n
  for n in $(seq 90 140); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break
  done
  export DISPLAY=:$n
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  # The window manager is ready once it has named its check window on the root.
  wait_until 300 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
    echo "openbox did not announce itself; going on" >&2
  xsetroot -solid "$DESKTOP_COLOUR"
}

# Lays out a fresh installation folder from the build's and starts the program there.
start_program() {
  cp -r "$INSTALL_SRC" "$APPDIR"
  # A check's own settings: a sed script applied to the shipped sys.ini.
  [ -z "${1:-}" ] || sed -i "$1" "$APPDIR/sys.ini"
  "$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
}

# Lists the visible named windows, sorted. xdotool stops with an X error when a window
# closes while it is being listed (a dialog just dismissed); the listing is then taken again.
visible_windows() {
  local out
  for _ in $(seq 30); do
    out=$(xdotool search --onlyvisible --name '.' 2>/dev/null) && { sort <<<"$out"; return 0; }
    sleep 0.1
  done
  echo "the visible windows could not be listed" >&2
  return 1
}

# no_window_opened_since <visible windows before> <window allowed>: fails naming any other
# window shown since then, her balloon aside. A window gone again before it could be named
# (her balloon ending a message) did not stay open.
no_window_opened_since() {
  local w n
  for w in $(visible_windows); do
    grep -qx "$w" <<<"$1" && continue
    [ "$w" = "$2" ] && continue
    n=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    [ "$n" = Merrowin ] && continue # her balloon
    fail "the double-click opened '$n'"
  done
}

# Runs a command until it succeeds, up to $1 tenths of a second; fails when it never does.
# The checks wait for conditions, never for a fixed time: CI machines may have two busy cores.
wait_until() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Waits (up to $2 tenths of a second, default 300) for a visible window whose name
# matches $1 and prints its id; fails quietly (status 1) when none comes.
wait_window() {
  local id="" tries=${2:-300}
  for _ in $(seq "$tries"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "no window named $1" >&2; return 1; }
  echo "$id"
}

screenshot() { import -window root "$1"; }

# Prints the colour of a pixel of a picture as #rrggbb.
pixel() {
  convert "$1" -format "%[hex:p{$2,$3}]" info: | sed 's/^/#/' | cut -c1-7 | tr 'A-F' 'a-f'
}

fail() { echo "FAIL: $*"; cat "$WORK/program.log" || true; exit 1; }

# Lists the mapped top-level windows smaller than 8 × 8 pixels that stand on the screen
# (the window manager's own 1 × 1 helpers sit off-screen at negative positions).
tiny_windows() {
  local w
  for w in $(xwininfo -root -children | awk '/^ +0x/{print $1}'); do
    xwininfo -id "$w" 2>/dev/null | grep -q "IsViewable" || continue
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && { [ "$WIDTH" -lt 8 ] || [ "$HEIGHT" -lt 8 ]; } && echo "$w ${WIDTH}x$HEIGHT+$X+$Y"
  done
  return 0
}

# Prints the id of her balloon while it is shown (a wide, low window named Merrowin); fails
# (status 1) when none is.
her_balloon() {
  local w X Y WIDTH HEIGHT SCREEN WINDOW
  for w in $(xdotool search --onlyvisible --name '^Merrowin$' 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
    [ "$WIDTH" -gt 300 ] && [ "$HEIGHT" -lt 120 ] && { echo "$w"; return 0; }
  done
  return 1
}
no_balloon() { ! her_balloon >/dev/null; }

# Her window (the tall one named Merrowin); prints its id once her mouse input is on,
# which the launcher bar's arrival switches on.
wait_for_her() {
  local her="" w
  for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --name '^Merrowin$' 2>/dev/null || true); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      [ "$HEIGHT" -gt 300 ] && her=$w
    done
    [ -n "$her" ] && break
    sleep 0.1
  done
  [ -n "$her" ] || fail "her window did not appear"
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name 'ランチャ' >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 0.5
  echo "$her"
}

# Opens her panel with a click on her window $1, clicks the panel's item at +$2,+$3 (pixels
# from the panel's corner) and prints the id of the window named $4 it opens, waiting up to
# $5 tenths of a second (default 50); fails (status 1) when no panel or no window comes.
# A click on her that opened no panel is made again; so is a click on the item while the
# panel stays open, as it does for a click within the double-click interval after it
# appeared. A click that closed the panel is never repeated: it was taken, and its window
# is waited for up to $6 tenths more (default none), since a second click would land on
# whatever lies under the gone panel (her, who opens it again over the new window).
# $WORK/item_click: when the item was last clicked (ns).
open_from_panel() {
  local dx=$2 dy=$3 name=$4 tries=${5:-50} more=${6:-0} panel="" id=""
  for _ in 1 2 3; do
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    panel=$(wait_window '^コマンド$' 30 2>/dev/null) && break
  done
  [ -n "$panel" ] || { echo "no panel after a click on her" >&2; return 1; }
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$panel")"
  for _ in 1 2 3; do
    date +%s%N >"$WORK/item_click"
    xdotool mousemove $((X + dx)) $((Y + dy)) click 1
    id=$(wait_window "$name" "$tries" 2>/dev/null) && { echo "$id"; return 0; }
    xdotool search --onlyvisible --name '^コマンド$' >/dev/null 2>&1 && continue
    [ "$more" -gt 0 ] && id=$(wait_window "$name" "$more" 2>/dev/null) && { echo "$id"; return 0; }
    break
  done
  echo "the panel's item at +$dx,+$dy opened no window named $name" >&2
  return 1
}

# The quick memo drawer $1 (a window id): waits until it has slid in to the right edge of the
# 1024-pixel screen (500 twips, 33 pixels of it showing); X, Y, WIDTH and HEIGHT are its place.
drawer_slid_in() {
  for _ in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "$X" -ge $((1024 - 34)) ] && return 0
    sleep 0.1
  done
  return 1
}

# Clicks the handle of the slid-in drawer $1 and waits until it has slid out to left $2.
drawer_opened() {
  xdotool mousemove $((X + 21)) $((Y + 30)) click 1
  for _ in $(seq 80); do
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "$X" -le "$2" ] && break
    sleep 0.1
  done
  [ "$X" = "$2" ]
}

# The child of the root that holds window $1 (its frame, for a window the window manager
# frames; the window itself for one that bypasses it), as a decimal id.
root_child_of() {
  local w=$1 parent root
  root=$(xwininfo -root | awk '/Window id:/{print $4}')
  for _ in $(seq 10); do
    parent=$(xwininfo -id "$w" -tree 2>/dev/null | awk '/Parent window id:/{print $4}')
    [ -n "$parent" ] || return 1
    [ $((parent)) = $((root)) ] && { echo $((w)); return 0; }
    w=$parent
  done
  return 1
}

# stacked_above <a> <b>: window a stands above window b in the X server's own stacking order
# (which also holds the windows no window manager frames; xwininfo lists it from the top).
stacked_above() {
  local a b order ia ib
  a=$(root_child_of "$1") && b=$(root_child_of "$2") || return 1
  order=$(xwininfo -root -children | awk '/^ +0x/{print $1}' | while read -r w; do echo $((w)); done)
  ia=$(grep -nx "$a" <<<"$order" | cut -d: -f1)
  ib=$(grep -nx "$b" <<<"$order" | cut -d: -f1)
  [ -n "$ia" ] && [ -n "$ib" ] && [ "$ia" -lt "$ib" ]
}

# Keeps the machine busy beside the program, as a loaded machine is: two looping processes
# per processor, each ending by itself after $1 seconds (default 120) at the latest;
# busy_stop ends them sooner, and so does the check's own end.
BUSY_PIDS=()
busy_start() {
  local _n
  for _n in $(seq $((2 * $(nproc)))); do
    timeout "${1:-120}" sh -c 'while :; do :; done' &
    BUSY_PIDS+=($!)
  done
  trap 'busy_stop; cleanup' EXIT
}
busy_stop() {
  [ "${#BUSY_PIDS[@]}" -eq 0 ] && return 0
  kill "${BUSY_PIDS[@]}" 2>/dev/null || true
  wait "${BUSY_PIDS[@]}" 2>/dev/null || true
  BUSY_PIDS=()
}
