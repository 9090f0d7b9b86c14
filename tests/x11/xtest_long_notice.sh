#!/usr/bin/env bash
# A notice too long for a 1024 × 768 screen (a UTF-8 book whose characters code page 932 lacks:
# 2,500 of them named in one text without a space): the box stands whole on the screen with
# its frame, and the keyboard scrolls its text while the keyboard stays with its OK button:
# Page Down a page on, ctrl+End to the end, ctrl+Home back to the start; Enter answers it.
source "$(dirname "$0")/lib.sh" "$1"
start_x


# She stands at the right, the schedule check at the start switched off.
start_program "1s/^[^\r]*/ $((1000 * 15))/; 2s/^[^\r]*/ 3000/; s/^op1=0/op1=1/; s/^op5=1/op5=0/"
book_of_one ｱ
long_utf8_book
her=$(wait_for_her) || exit 1
book=$(open_from_panel "$her" 364 231 '^アドレス管理　メニュー$' 600) || fail "the book did not open"
wait_until 600 find_box '^Merrowin$' >/dev/null || fail "no notice came with the book"
box=$(find_box '^Merrowin$')
active_is() { [ "$(($(xdotool getactivewindow 2>/dev/null || echo 0)))" = "$(($1))" ]; }
wait_until 300 active_is "$box" || fail "the notice does not hold the keyboard (the active window: $(xdotool getactivewindow getwindowname 2>/dev/null))"
wait_until 100 steady "$box" || fail "the notice does not stand still"

# Whole on the screen, its frame included.
read -r fx fy < <(frame_corner "$box")
ext=$(xprop -id "$box" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
IFS=, read -r l r t b <<<"$ext"
eval "$(xdotool getwindowgeometry --shell "$box")"
fw=$((WIDTH + l + r)) fh=$((HEIGHT + t + b))
screenshot "$ARTIFACTS/long_notice.png"
echo "the notice's frame at $fx,$fy, $fw x $fh"
[ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le 1024 ] && [ $((fy + fh)) -le 768 ] ||
  fail "the notice's frame at $fx,$fy, $fw x $fh runs past the 1024 x 768 screen"

# What the box shows, as a picture; the keys change it as they scroll the text.
look() { import -window "$box" "$WORK/notice_$1.png"; }
differs() { [ "$(compare -metric AE "$WORK/notice_$1.png" "$WORK/notice_$2.png" null: 2>&1 || true)" != 0 ]; }
same() { ! differs "$1" "$2"; }
look start
xdotool key Page_Down
scrolled() { look "$1" && differs "$2" "$1"; }
wait_until 100 scrolled page start || fail "Page Down did not scroll the notice"
xdotool key ctrl+End
wait_until 100 scrolled end page || fail "ctrl+End did not scroll the notice on from a page down"
xdotool key ctrl+Home
back() { look home && same home start; }
wait_until 100 back || { cp "$WORK/notice_home.png" "$ARTIFACTS/long_notice_home.png"; fail "ctrl+Home did not bring the notice's start back"; }
shown "$box" && active_is "$box" || fail "the keys that scroll the notice closed it or took the keyboard from it"
xdotool key Return
wait_until 100 eval '! shown "$box"' || fail "Enter did not answer the notice"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
echo ok
