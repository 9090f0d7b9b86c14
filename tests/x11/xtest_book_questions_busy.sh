#!/usr/bin/env bash
# On a busy machine, in a fresh start with the shipped settings: a 500-line UTF-8 book with one
# code page 932 line (line 100), its settings saved, opened from her panel. Its notice comes
# up in front of the book, drawn, and holds the keyboard; once Enter has answered it, 終了 asks
# "データを保存します" before anything is written, and キャンセル to both questions leaves the
# book open and its file as it was.
source "$(dirname "$0")/lib.sh" "$1"
start_x

active_is() { [ "$(($(xdotool getactivewindow 2>/dev/null || echo 0)))" = "$(($1))" ]; }
active_name() { xdotool getactivewindow getwindowname 2>/dev/null || echo none; }

mixed_book() {
  python3 - "$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv" <<'PY'
import sys
out = []
for i in range(500):
    f = ['ﾔﾏﾀﾞ%d' % i, '山田太郎%d' % i, '123-4567', '東京都千代田区丸の内１－２－３'] + [''] * 37
    out.append((','.join(f) + '\r\n').encode('cp932' if i == 99 else 'utf-8'))
open(sys.argv[1], 'wb').write(b''.join(out))
PY
}

busy_start 300
start_program ""
book_of_one ｱ
mixed_book
cp "$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv" "$WORK/book_before.csv"
her=$(wait_for_her) || exit 1
book=$(open_from_panel "$her" 364 231 '^アドレス管理　メニュー$' 600) || fail "the book did not open"
# A busy machine: the notice has a minute to come.
box=$(wait_value 600 find_box '^Merrowin$') ||
  fail "no notice came with the book; the keyboard is with '$(active_name)'"
wait_until 300 stacked_above "$box" "$book" || fail "the notice stands under the book"
wait_until 300 active_is "$box" || fail "the notice does not hold the keyboard (the active window: $(active_name))"
# Seen, not only there: its warning sign (yellow) is drawn on the screen where it stands. A box
# mapped but never drawn shows what lay under it.
sign_drawn() {
  local x y w h
  eval "$(xdotool getwindowgeometry --shell "$box")"
  x=$X y=$Y w=$WIDTH h=$HEIGHT
  import -window root -crop "${w}x$h+$x+$y" "$WORK/notice.png" 2>/dev/null || return 1
  [ "$(convert "$WORK/notice.png" -fill black +opaque '#ffff00' -fill white -opaque '#ffff00' -format '%[fx:round(mean*w*h)]' info:)" -ge 100 ]
}
wait_until 300 sign_drawn || fail "the notice stands in front of the book with the keyboard but is not drawn: its warning sign never showed"
screenshot "$ARTIFACTS/book_questions_busy_notice.png"
xdotool key Return
wait_for 300 "Enter did not answer the notice" eval '! shown "$box"'
wait_until 300 active_is "$book" || fail "the book did not take the keyboard after the notice (the active window: $(active_name))"

# 終了: the question comes before any writing.
xdotool mousemove --window "$book" 552 402 click 1
question=$(wait_value 600 find_box '^終了確認$') ||
  fail "終了 asked nothing (the book is $(shown "$book" && echo open || echo closed); the keyboard is with '$(active_name)')"
cmp -s "$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv" "$WORK/book_before.csv" || fail "the book was written before its question was answered"
wait_until 300 active_is "$question" || fail "the question does not hold the keyboard (the active window: $(active_name))"
screenshot "$ARTIFACTS/book_questions_busy_question.png"
# キャンセル: the book asks whether to close without saving; キャンセル again keeps it open.
xdotool key Escape
wait_for 300 "キャンセル did not answer 'データを保存します'" eval '! shown "$question"'
second=$(wait_value 600 find_box '^終了確認$') || fail "キャンセル did not ask whether to close without saving"
wait_until 300 active_is "$second" || fail "the second question does not hold the keyboard (the active window: $(active_name))"
xdotool key Escape
wait_for 300 "キャンセル did not answer the second question" eval '! shown "$second"'
shown "$book" || fail "the book closed after キャンセル"
cmp -s "$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv" "$WORK/book_before.csv" || fail "the book was written though nobody said to save it"
end_busy_start
echo ok
