# The keyboard checks' steps: xterm beside her, where the user types (what it is given goes to
# a file), turned to with a click; typing that must reach it; her windows kept above.
# Source after lib.sh and placement.sh.

TYPED=$WORK/typed
XTERM_PID=
# xterm at the screen's top left, writing every line typed into it to $TYPED.
start_xterm() {
  : >"$TYPED"
  xterm -geometry 80x24+0+0 -title typing-here -e sh -c "exec cat >>'$TYPED'" &
  XTERM_PID=$!
  XTERM=$(wait_window '^typing-here$' 300) || fail "xterm did not open"
}
stop_xterm() {
  [ -z "$XTERM_PID" ] || kill "$XTERM_PID" 2>/dev/null || true
  wait "$XTERM_PID" 2>/dev/null || true
  XTERM_PID=
}
trap 'stop_xterm; kill "${SERVER_PID:-}" 2>/dev/null || true; cleanup' EXIT

active_is() { [ "$(($(xdotool getactivewindow 2>/dev/null || echo 0)))" = "$(($1))" ]; }
active_name() { xdotool getactivewindow getwindowname 2>/dev/null || echo none; }
# The user turns to xterm with a click on a part of it that no window of hers covers.
click_xterm() {
  local X Y WIDTH HEIGHT SCREEN WINDOW px py w ours="" free=""
  geometry_of "$XTERM" || fail "xterm is gone"
  for w in $(search_windows --all --onlyvisible --pid "$PROGRAM_PID" --name '.' 2>/dev/null || true); do
    ours="$ours$(frame_of "$w" 2>/dev/null || true)"$'\n'
  done
  for py in $((Y + HEIGHT - 20)) $((Y + HEIGHT / 2)) $((Y + 20)); do
    for px in $((X + WIDTH - 20)) $((X + WIDTH / 2)) $((X + 20)); do
      free=yes
      while read -r r; do
        [ -n "$r" ] && overlap "$r" "$px $py 1 1" && { free=""; break; }
      done <<<"$ours"
      [ -n "$free" ] && break 2
    done
  done
  [ -n "$free" ] || fail "her windows cover xterm whole: nowhere to click it"
  xdotool mousemove "$px" "$py" click 1
  wait_until 100 active_is "$XTERM" || fail "a click on xterm at $px,$py did not make it the active window (the active one: $(active_name))"
}
# type_line <word>: types the word and Return with the keyboard (to whatever has it, as a
# user's keys go) and waits until xterm has written it.
typed() { grep -qx "$1" "$TYPED"; }
type_line() {
  xdotool type --delay 30 "$1"
  xdotool key Return
  wait_until 100 typed "$1" ||
    fail "$2: the keys typed after it did not reach xterm (xterm wrote: $(tr '\n' ' ' <"$TYPED"); the active window: $(active_name))"
}
# The user types on in xterm until window $1 shows: keys typed while it comes up reach xterm.
typing_until_shown() { # window-name what tenths
  local n=0 w=""
  for _ in $(seq "$3"); do
    w=$(search_windows --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$w" ] && break
    n=$((n + 1))
    [ $((n % 20)) = 0 ] && type_line "before$n" "typing before $2"
    sleep 0.1
  done
  [ -n "$w" ] || fail "$2 did not open"
  echo "$w"
}
# ours_above: the windows of hers the window manager keeps above the others.
ours_above() {
  local w
  for w in $(search_windows --all --onlyvisible --pid "$PROGRAM_PID" --name '.' 2>/dev/null || true); do
    xprop -id "$w" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE &&
      echo "$w '$(xdotool getwindowname "$w" 2>/dev/null)'"
  done
  return 0
}
# after_shown <window> <what>: the keys stay with xterm, which stays the active window.
keys_stay_with_xterm() {
  program_idle || fail "the program did not go idle after $2 opened"
  active_is "$XTERM" || fail "$2 took the keyboard: the active window is '$(active_name)', not xterm"
  type_line "after-$3" "$2"
  active_is "$XTERM" || fail "$2 took the keyboard as the user typed: the active window is '$(active_name)'"
}
# below_xterm_once_clicked <window> <what>: with always on top off, nothing of hers is kept
# above, and xterm, clicked, stands above the window.
below_xterm_once_clicked() {
  local kept
  kept=$(ours_above)
  [ -z "$kept" ] || fail "with always on top off, windows of hers are kept above: $kept"
  click_xterm
  wait_until 100 stacked_above "$XTERM" "$1" || fail "xterm, clicked, stays under $2"
}
