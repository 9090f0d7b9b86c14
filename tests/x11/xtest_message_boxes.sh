#!/usr/bin/env bash
# The address book's notices at opening, on a 1280 × 800 screen: for a book with a line to look
# at and for a UTF-8 book whose characters code page 932 lacks fill a long notice, the box
# stands in front of アドレス管理　メニュー, holds the keyboard, and stands whole on the screen
# with its OK button, its long text wrapped inside it; Enter answers it.
source "$(dirname "$0")/lib.sh" "$1"
XSCREEN=1280x800
start_x

# The frame of window $1 on the screen: "x y width height".
frame_of() {
  xwininfo -id "$(root_child_of "$1")" 2>/dev/null |
    awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

active_is() { [ "$(($(xdotool getactivewindow 2>/dev/null || echo 0)))" = "$(($1))" ]; }

# open_book_with <case> [sed script]: a fresh program whose book file was made by the function
# <case> (and whose settings the sed script changes); opens the book from the panel and checks
# its notice.
open_book_with() {
  local what=$1 book box x y w h
  [ -n "${PROGRAM_PID:-}" ] && { kill -9 "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null || true; PROGRAM_PID=; }
  rm -rf "$APPDIR"
  # She stands at the right, the schedule check at the start switched off.
  start_program "1s/^[^\r]*/ $((1000 * 15))/; 2s/^[^\r]*/ 3000/; s/^op1=0/op1=1/; s/^op5=1/op5=0/; ${2:-}"
  book_of_one ｱ
  "$what"
  local her
  her=$(wait_for_her) || exit 1
  book=$(open_from_panel "$her" 364 231 '^アドレス管理　メニュー$' 600) || fail "$what: the book did not open"
  wait_until 600 find_box '^Merrowin$' >/dev/null || fail "$what: no notice came with the book"
  box=$(find_box '^Merrowin$')
  # Both may still be settling: the box has long enough to come in front and take the keyboard.
  wait_until 300 stacked_above "$box" "$book" ||
    fail "$what: the notice stands under アドレス管理　メニュー (stacking from the top: $(xwininfo -root -children | awk '/^ +0x/{print $1, $2, $3}' | head -n 8 | tr '\n' ';'))"
  wait_until 300 active_is "$box" || fail "$what: the notice does not hold the keyboard (the active window: $(xdotool getactivewindow getwindowname 2>/dev/null))"
  read -r x y w h <<<"$(frame_of "$box")"
  screenshot "$ARTIFACTS/message_boxes_$what${2:+_op8off}.png"
  echo "$what: the notice's frame at $x,$y, $w x $h"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 800 ] ||
    fail "$what: the notice's frame at $x,$y, $w x $h is not whole on the 1280 x 800 screen"
  # Enter reaches the box and answers it: the book is the user's then.
  xdotool key Return
  wait_until 100 eval '! shown "$box"' || fail "$what: Enter did not answer the notice"
  wait_until 100 active_is "$book" || fail "$what: the book did not take the keyboard after the notice"
}

# A line of bytes that are no text after the one record: the notice names the line to look at.
line_to_look_at() {
  printf '\xb2,\x82\x2e%s\r\n' ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,," >>"$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv"
}

open_book_with line_to_look_at
open_book_with long_utf8_book
# With "always on top" off the book is an ordinary window; the notice stands in front of it all the same.
open_book_with line_to_look_at "s/^op8=1/op8=0/"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
echo ok
