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
# The checks run on the real clock, and some write today's schedule or this minute's notice:
# one started late in the evening would put an entry half an hour ahead on tomorrow, which
# today's list rightly leaves out. So the checks run in a zone where it is midday now, whole
# hours from midnight whatever the hour is where they run (a plain offset, no zone data needed).
export TZ="MRW$((10#$(date -u +%H) - 12))"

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
  # Xvfb takes a free display number itself and writes it once it accepts clients: checks
  # run side by side never share a display (two looking for a free number at once would).
  # XSCREEN: the screen's size for a check that needs another one (WIDTHxHEIGHT).
  Xvfb -displayfd 3 -screen 0 "${XSCREEN:-1024x768}x24" -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
  XVFB_PID=$!
  wait_until 300 grep -q '^[0-9]' "$WORK/display" || fail "Xvfb did not start"
  export DISPLAY=:$(head -n 1 "$WORK/display")
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  # The window manager is ready once it has named its check window on the root.
  wait_until 300 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
    fail "openbox did not announce itself"
  xsetroot -solid "$DESKTOP_COLOUR"
}

# Lays out a fresh installation folder from the build's and starts the program there.
start_program() {
  cp -r "$INSTALL_SRC" "$APPDIR"
  # A check's own settings: a sed script applied to the shipped sys.ini; then a function of
  # the check's that writes files of its own into the folder.
  [ -z "${1:-}" ] || sed -i "$1" "$APPDIR/sys.ini"
  [ -z "${2:-}" ] || "$2"
  "$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
}

# start_afresh: as start_program, in an installation folder laid out anew (a check's next start).
start_afresh() {
  rm -rf "$APPDIR"
  start_program "$@"
}

# Ends the program started last and waits for it.
stop_program() {
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}

# Lists the visible named windows, sorted. xdotool stops with an X error when a window
# closes while it is being listed (a dialog just dismissed); the listing is then taken again.
visible_windows() {
  local out rc=0
  out=$(search_windows --onlyvisible --name '.') || rc=$?
  [ "$rc" -le 1 ] || { echo "the visible windows could not be listed" >&2; return 1; }
  [ -z "$out" ] || sort <<<"$out"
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

# wait_value <tenths> <command...>: runs the command until it succeeds, up to $1 tenths of a
# second, and prints what that successful run printed; fails (status 1) when it never does.
# What was waited for is taken from the look that found it, never looked up a second time: a
# second look may meet a window closing elsewhere, or a state already gone.
wait_value() {
  local tries=$1 out
  shift
  for _ in $(seq "$tries"); do
    out=$("$@") && { [ -z "$out" ] || echo "$out"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits (up to $2 tenths of a second, default 600) for a visible window whose name
# matches $1 and prints its id; fails quietly (status 1) when none comes.
wait_window() {
  local id="" tries=${2:-600}
  for _ in $(seq "$tries"); do
    id=$(search_windows --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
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

# Fails the check with a picture of the screen as it stood ($ARTIFACTS/<check>_failed.png).
# On standard error, so that a failure inside a helper whose output is captured shows too.
fail() {
  echo "FAIL: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$ARTIFACTS/${0##*/}_failed.png" 2>/dev/null &&
    echo "screen at the failure: $ARTIFACTS/${0##*/}_failed.png" >&2
  cat "$WORK/program.log" >&2 || true
  exit 1
}

# Lists the mapped top-level windows smaller than 8 × 8 pixels that stand on the screen
# (the window manager's own 1 × 1 helpers sit off-screen at negative positions).
tiny_windows() {
  local w
  for w in $(xwininfo -root -children | awk '/^ +0x/{print $1}'); do
    xwininfo -id "$w" 2>/dev/null | grep -q "IsViewable" || continue
    geometry_of "$w" || continue
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && { [ "$WIDTH" -lt 8 ] || [ "$HEIGHT" -lt 8 ]; } && echo "$w ${WIDTH}x$HEIGHT+$X+$Y"
  done
  return 0
}

# Prints the id of her balloon while it is shown (a wide, low window named Merrowin); fails
# (status 1) when none is.
her_balloon() {
  local w X Y WIDTH HEIGHT SCREEN WINDOW
  local found
  found=$(search_windows --onlyvisible --name '^Merrowin$') || return 1
  for w in $found; do
    geometry_of "$w" || continue
    [ "$WIDTH" -gt 300 ] && [ "$HEIGHT" -lt 120 ] && { echo "$w"; return 0; }
  done
  return 1
}
# No balloon: a listing of the windows that went through (not one cut short by a closing
# window) shows none.
no_balloon() {
  local found w X Y WIDTH HEIGHT SCREEN WINDOW rc=0
  found=$(search_windows --onlyvisible --name '^Merrowin$') || rc=$?
  [ "$rc" -le 1 ] || return 1
  for w in $found; do
    geometry_of "$w" || return 1
    [ "$WIDTH" -gt 300 ] && [ "$HEIGHT" -lt 120 ] && return 1
  done
  return 0
}

# Her window (the tall one named Merrowin); prints its id once her mouse input is on,
# which the launcher bar's arrival switches on.
wait_for_her() {
  local her="" w
  for _ in $(seq 300); do
    for w in $(search_windows --onlyvisible --name '^Merrowin$' 2>/dev/null || true); do
      geometry_of "$w" || continue
      [ "$HEIGHT" -gt 300 ] && her=$w
    done
    [ -n "$her" ] && break
    sleep 0.1
  done
  [ -n "$her" ] || fail "her window did not appear"
  # The bar comes with her third message, some seconds after the start; minutes on a busy
  # machine.
  # The bar is shown and her input switched on in one step, before the program reads any
  # further input: a click made once the bar is seen reaches her.
  wait_until 1800 search_windows --onlyvisible --name 'ランチャ' >/dev/null || fail "the launcher bar did not appear"
  echo "$her"
}

# Opens her panel with a click on her window $1, clicks the panel's item at +$2,+$3 (pixels
# from the panel's corner) and prints the id of the window named $4 it opens, waiting up to
# $5 + $6 tenths of a second (default 50 + 0); fails (status 1, with a picture of the screen)
# when no panel or no window comes. Each click is made once: a click the program did not
# answer is the fault looked for, and a second one would land on whatever stood under the
# first (her, who opens the panel again over the new window).
# $WORK/item_click: when the item was clicked (ns).
open_from_panel() {
  local dx=$2 dy=$3 name=$4 tries=$((${5:-50} + ${6:-0})) panel="" id=""
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  panel=$(wait_window '^コマンド$' 300 2>/dev/null) || {
    screenshot "$ARTIFACTS/${0##*/}_no_panel.png"
    echo "a click on her opened no panel (screen: $ARTIFACTS/${0##*/}_no_panel.png)" >&2
    return 1
  }
  after_double_click_interval "$(date +%s%N)"
  eval "$(xdotool getwindowgeometry --shell "$panel")"
  date +%s%N >"$WORK/item_click"
  xdotool mousemove $((X + dx)) $((Y + dy)) click 1
  id=$(wait_window "$name" "$tries" 2>/dev/null) && { echo "$id"; return 0; }
  screenshot "$ARTIFACTS/${0##*/}_no_window.png"
  echo "the panel's item at +$dx,+$dy opened no window named $name (screen: $ARTIFACTS/${0##*/}_no_window.png)" >&2
  return 1
}

# The quick memo drawer $1 (a window id): waits until it has slid in to the right edge of the
# 1024-pixel screen (500 twips, 33 pixels of it showing) and stands still there; X, Y, WIDTH
# and HEIGHT are its place.
drawer_slid_in() {
  for _ in $(seq 100); do
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "$X" -ge $((1024 - 34)) ] && steady "$1" && { eval "$(xdotool getwindowgeometry --shell "$1")"; return 0; }
    sleep 0.1
  done
  return 1
}

# Clicks the handle of the slid-in drawer $1 and waits until it has slid out to left $2.
drawer_opened() {
  xdotool mousemove $((X + 21)) $((Y + 30)) click 1
  # Its last step can take it past its open place, where the next beat puts it back: it has
  # opened once it stands still there.
  for _ in $(seq 100); do
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "$X" = "$2" ] && steady "$1" && return 0
    sleep 0.1
  done
  return 1
}

# wait_for <tenths> <what did not happen> <command...>: runs the command until it succeeds,
# up to $1 tenths of a second; fails the check, saying what did not happen, when it never does.
wait_for() {
  local tries=$1 what=$2
  shift 2
  wait_until "$tries" "$@" || fail "$what (waited $((tries / 10)) s)"
}

# Whether window $1 is mapped and viewable.
shown() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# close_as_user <window> [what it is]: closes the window as a user does, with the window
# manager's close (Alt+F4 on the window, once it is the active one; openbox asks the
# program with WM_DELETE_WINDOW), and waits until the window is gone or unmapped; fails
# when it cannot be made active or stays.
close_as_user() {
  local w=$1 what=${2:-the window $1} active=""
  shown "$w" || return 0
  timeout 10 xdotool windowactivate --sync "$w" >/dev/null 2>&1 || true
  active=$(xdotool getactivewindow 2>/dev/null || true)
  [ "$active" = "$w" ] || fail "$what could not be made the active window to close it (the active one: $active)"
  xdotool key --clearmodifiers alt+F4
  wait_until 100 eval '! shown "$w"' || fail "$what stayed after the window manager's close"
}

# geometry_of <window>: sets X, Y, WIDTH and HEIGHT from one look at the window; fails when
# it is gone (a window closing between the search that found it and this look: the status of
# an eval of what a failed look printed would be the eval's own, a success).
geometry_of() {
  local g
  g=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
  eval "$g"
}

# Where window $1 stands ("x y", as xdotool reports it).
position_of() { geometry_of "$1" && echo "$X $Y"; }

# steady <window>: its place the same in two looks 0.2 s apart.
steady() {
  local a
  a=$(position_of "$1") || return 1
  sleep 0.2
  [ "$(position_of "$1")" = "$a" ]
}

# The top-left corner "x y" of window $1 with its window-manager frame.
frame_corner() {
  local info ext l=0 r=0 t=0 b=0
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$ext" ] && IFS=, read -r l r t b <<<"$ext"
  echo "$(($(awk '/Absolute upper-left X/{print $4}' <<<"$info") - l)) $(($(awk '/Absolute upper-left Y/{print $4}' <<<"$info") - t))"
}

# move_window <window> <x> <y>: moves the window and waits until it stands there: its
# frame's corner at x, y, or its inside's corner for a window that keeps its inside where it
# is put (static gravity, as the toolkit's windows ask).
move_window() {
  local w=$1 to="$2 $3"
  xdotool windowmove "$w" "$2" "$3"
  moved_there() {
    [ "$(frame_corner "$w")" = "$to" ] ||
      [ "$(xwininfo -id "$w" 2>/dev/null | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')" = "$to" ]
  }
  wait_until 100 moved_there || fail "window $w did not move to $to (its frame stands at $(frame_corner "$w"))"
}

# painted <window>: the window shows a picture of its own (three colours or more in it) that
# stays the same in two looks 0.3 s apart.
painted() {
  import -window "$1" "$WORK/look_a.png" 2>/dev/null || return 1
  [ "$(convert "$WORK/look_a.png" -format %k info: 2>/dev/null || echo 0)" -ge 3 ] || return 1
  sleep 0.3
  import -window "$1" "$WORK/look_b.png" 2>/dev/null || return 1
  [ "$(compare -metric AE "$WORK/look_a.png" "$WORK/look_b.png" null: 2>&1 || true)" = 0 ]
}

# program_idle: the program's main thread is waiting (not running or ready to run) in three
# looks 0.1 s apart, so it has taken the input sent before. Used where a check looks for
# something that must not happen, which shows nothing when the program has taken the input.
# On a loaded machine a thread ready to run waits its turn for long: up to a minute of looks.
program_idle() {
  local n=0
  for _ in $(seq 600); do
    if [ "$(awk '{print $3}' "/proc/$PROGRAM_PID/stat" 2>/dev/null)" = S ]; then n=$((n + 1)); else n=0; fi
    [ "$n" -ge 3 ] && return 0
    sleep 0.1
  done
  return 1
}

# after_double_click_interval <when the panel was seen, ns>: waits out the rest of half a
# second since then. Her panel takes a click within the double-click interval (400 ms) after
# it came for the second click on her, not one of its own; nothing shows when that time has
# passed, so this is the one wait on time alone before a click on the panel.
after_double_click_interval() {
  local left=$(((500000000 - ($(date +%s%N) - $1)) / 1000000))
  [ "$left" -le 0 ] || sleep "$(printf '0.%03d' "$left")"
}

# search_windows <xdotool search arguments>: prints the windows found, as xdotool search does,
# and fails with status 1 when none is. xdotool stops with an X error when a window closes
# while it is listing them (her balloon, a box just answered); the search is then made again,
# not taken for a search that found nothing. Status 2: every search met a closing window.
# Every look for windows by name goes through here.
search_windows() {
  local out rc err=$WORK/search.$BASHPID.err
  for _ in $(seq 30); do
    rc=0
    out=$(xdotool search "$@" 2>"$err") || rc=$?
    grep -q "X Error" "$err" || { rm -f "$err"; [ -z "$out" ] || echo "$out"; return "$rc"; }
    sleep 0.1
  done
  rm -f "$err"
  echo "xdotool search $* kept meeting closing windows" >&2
  return 2
}

# no_window <name>: a search that went through finds no visible window with that name (one
# cut short by a closing window proves nothing, and is not taken for "gone").
no_window() {
  local rc=0
  search_windows --onlyvisible --name "$1" >/dev/null 2>&1 || rc=$?
  [ "$rc" = 1 ]
}

# A spreadsheet's UTF-8 book whose note holds 2,500 different Hangul syllables, which code page
# 932 lacks: the book's notice names each of them, a long text without a space.
long_utf8_book() {
  python3 - "$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv" <<'PY'
import sys
note = ''.join(chr(0xAC00 + i) for i in range(2500))
fields = ['ｱ', '山田太郎'] + [''] * 38
fields[15] = note
open(sys.argv[1], 'wb').write(b'\xef\xbb\xbf' + (','.join(fields) + '\r\n').encode('utf-8'))
PY
}

# The box of ours named $1 that speaks for the program (a dialog: her balloon has the same name).
find_box() {
  local w
  for w in $(search_windows --onlyvisible --name "$1" 2>/dev/null || true); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && { echo "$w"; return 0; }
  done
  return 1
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

# Keeps the machine busy beside the program, as a loaded machine is: two runnable processes
# per processor, each loop ending by itself after $1 seconds (default 120) at the latest;
# busy_stop ends them sooner, and so does the check's own end. A machine already that busy
# (the load average says so) gets no more: more would only stretch the check's time.
BUSY_PIDS=()
busy_start() {
  local _n load more
  load=$(cut -d ' ' -f 1 /proc/loadavg)
  more=$((2 * $(nproc) - ${load%.*}))
  for _n in $(seq "$more"); do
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

# Ends one of a check's busy starts: the load first, then the program, which must still be
# running; `end_busy_start -9` kills it outright (asked to end, she may ask first).
end_busy_start() {
  busy_stop
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
  kill ${1:-} "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}

# book_of_one <key>: the address book in $APPDIR set up (its settings saved, so that it opens
# straight away) with one record, 山田太郎, whose first field is <key>.
book_of_one() {
  mkdir -p "$APPDIR/ｱﾄﾞﾚｽ"
  for _ in $(seq 42); do printf '\r\n'; done >"$APPDIR/ｱﾄﾞﾚｽ/add_setup.ini"
  {
    printf '%s,山田太郎,123-4567,東京都千代田区丸の内１－２－３' "$1"
    for _ in $(seq 4 40); do printf ','; done
    printf ',\r\n'
  } | iconv -f UTF-8 -t CP932 >"$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv"
}
