#!/usr/bin/env bash
# On a busy machine, the first opening of a window that has to step aside for her (the
# organizer, the address list) comes up whole on the screen, its title bar included, in two
# fresh starts. (The places left to a first start: xtest_first_places.sh.)
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
start_x

# ---- First openings on a busy machine, in fresh starts: the window manager frames a new
# window whenever it gets to it, before or after the program places it.
# whole <window> <what it is>: its frame, title bar included, lies on the screen once the
# program has placed it (it may step aside for her after it appeared).
whole() {
  wait_until 100 on_screen "$1" || true
  settle "$1"
  local x y w h
  read -r x y w h <<<"$(frame_of "$1")"
  echo "$2 at $x $y ${w}x$h"
  [ "$y" -ge 0 ] || fail "$2 has its title bar above the screen (frame top $y)"
  on_screen "$1" || fail "$2 is not whole on the screen"
}
close_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool key alt+F4
  wait_until 100 no_window "$2" || fail "$2 did not close"
}
# The book's リスト表示 button, its client area at $1,$2, shows black (enabled) lettering.
list_button_enabled() {
  screenshot "$WORK/book.png"
  [ "$(convert "$WORK/book.png" -crop 60x14+$(($1 + 352))+$(($2 + 129)) -colorspace Gray -format '%[fx:minima<0.25]' info:)" = 1 ]
}
for round in 1 2; do
  rm -rf "$APPDIR"
  busy_start 150
  # She in the middle, where both windows would cover her; no start-up schedule window. The
  # address book's settings exist, so that it opens straight away, with a record.
  cp -r "$INSTALL_SRC" "$APPDIR"
  sed -i "s/^op5=1/op5=0/" "$APPDIR/sys.ini"
  # One record, so that there is a list to show.
  book_of_one xlist
  "$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
  her=$(wait_for_her) || exit 1
  org=$(open_from_panel "$her" 412 148 '^ファイル整理設定画面$' 300) || fail "the organizer did not open"
  whole "$org" "the organizer (start $round)"
  screenshot "$ARTIFACTS/first_busy_organizer_$round.png"
  close_window "$org" '^ファイル整理設定画面$'
  book=$(open_from_panel "$her" 364 231 '^アドレス管理　メニュー$' 300) || fail "the address book did not open"
  settle "$book"
  read -r cx cy <<<"$(client_of "$book")"
  # An extraction of the record, which lets the list be shown.
  xdotool mousemove $((cx + 420)) $((cy + 75)) click 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 40 'xlist'
  xdotool mousemove $((cx + 386)) $((cy + 100)) click 1
  wait_until 300 list_button_enabled "$cx" "$cy" || fail "the extraction did not enable リスト表示"
  xdotool mousemove $((cx + 382)) $((cy + 136)) click 1 # リスト表示
  list=$(wait_window '^アドレス管理　一覧$' 300) || fail "the address list did not open"
  whole "$list" "the address list (start $round)"
  screenshot "$ARTIFACTS/first_busy_address_list_$round.png"
  # Killed outright: asked to end, she would first ask whether to save the open book.
  end_busy_start -9
done
echo "ok"
