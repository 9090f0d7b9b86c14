#!/usr/bin/env bash
# The address book from the command panel: the first opening shows its settings, "保存／閉じる"
# opens the book; a record added in the editor is in the master file after "終了" with saving;
# the next opening goes straight to the book with that record. The book the user brings is a
# plain code page 932 book of 2,000 real names, some of whose lines happen to be valid UTF-8
# (ﾋｷﾊｼ,續山 is CB B7 CA BC 2C E3 94 8E 52): it opens with no word of another encoding, and the
# save keeps every line of it byte for byte beside the new record.
source "$(dirname "$0")/lib.sh" "$1"
start_x

plain_book() {
  local names=(ﾋｷﾊｼ,續山 ｴﾓﾄ,繪本 ｸｻﾀﾞ,艸田 ｴｲﾀﾞ,纓田 ｲﾁｺﾞﾀﾆ,苺谷 ﾔｽ,燿山 ｻﾄｳ,佐藤 ｽｽﾞｷ,鈴木 ﾀｶﾊｼ,高橋 ﾀﾅｶ,田中 ﾜﾀﾅﾍﾞ,渡辺 ｲﾄｳ,伊藤)
  local i
  for i in $(seq 0 1999); do
    printf '%s,%03d-%04d,,06-%04d-%04d%s\r\n' "${names[i % ${#names[@]}]}" $((i % 1000)) "$i" $((i % 10000)) "$i" \
      ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,"
  done | iconv -f UTF-8 -t CP932 >"$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv"
  cp "$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv" "$WORK/book_before.csv"
}

# She stands at the right (left 780 px), out of the way of the address windows at the top left.
# Without the start-up schedule check, whose window would dock over the book's buttons.
start_program "1s/^[^\r]*/ $((780 * 15))/; 2s/^[^\r]*/ 3000/; s/^op1=0/op1=1/; s/^op5=1/op5=0/" plain_book

her=$(wait_for_her) || exit 1

click_in() { # window, x, y (pixels inside the window); each caller waits for what the click does
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The command panel's address book item lies at the same place of the panel in every layout 0 panel;
# opens it and prints the window named $1 that comes.
open_book() { open_from_panel "$her" 364 231 "$1"; }

master_text() { iconv -f CP932 -t UTF-8 "$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv"; }

# First opening: the settings window, then the book.
setup=$(open_book 'アドレス管理　設定') || fail "the settings window did not open on the first run"
move_window "$setup" 0 0
screenshot "$ARTIFACTS/address_first_run.png"
[ "$(grep -c $'\r' "$APPDIR/ｱﾄﾞﾚｽ/add_setup.ini")" = 42 ] || fail "the first run did not write 42 empty lines"
# A field name with "&" is the user's text: its column box shows it as written (see the picture).
click_in "$setup" 330 150 # the name of 管理情報３
xdotool key ctrl+a
xdotool type --delay 40 'R&D'
screenshot "$ARTIFACTS/address_field_name.png"
click_in "$setup" 564 54 # 保存／閉じる
main=$(wait_window 'アドレス管理　メニュー') || fail "the book did not open after the settings"
move_window "$main" 0 0
# The book's notice, were there one, comes with the book.
! find_box '^Merrowin$' >/dev/null || fail "the plain book opened with a notice"
setting() { iconv -f CP932 -t UTF-8 "$APPDIR/ｱﾄﾞﾚｽ/add_setup.ini" | sed -n "$1p" | tr -d '\r'; }
[ "$(setting 33)" = 'R&D' ] || fail "the field name was not kept as typed: '$(setting 33)'"

# A new record through the editor.
click_in "$main" 428 20 # 新規登録
editor=$(wait_window '個人別情報') || fail "the editor did not open"
move_window "$editor" 0 0
# Focus starts in 氏名, and Tab goes on to ｶﾅ beside it.
xdotool windowactivate --sync "$editor" 2>/dev/null || true
xdotool type --delay 40 'Xvfb Taro'
xdotool key Tab
xdotool type --delay 40 'xvfb'
screenshot "$ARTIFACTS/address_editor_typed.png"
# The program takes the keys before the click that follows them; the editor closes once it
# has written the record into the book.
click_in "$editor" 448 19 # 書換え
wait_for 100 "the editor did not close after 書換え" eval '! shown "$editor"'
screenshot "$ARTIFACTS/address_record_added.png"

# "終了" with saving: two boxes, both answered with OK.
click_in "$main" 552 402
for box in 1 2; do
  b=$(wait_window '終了確認') || fail "closing question $box did not come"
  xdotool windowactivate --sync "$b" 2>/dev/null || true
  xdotool key Return 2>/dev/null || true
  # The next box, or none, before looking again.
  for _ in $(seq 50); do
    [ "$(search_windows --onlyvisible --name '終了確認' 2>/dev/null | head -n 1 || true)" != "$b" ] && break
    sleep 0.1
  done
done
wait_for 100 "the book did not close after 終了" eval '! shown "$main"'
[ "$(master_text | grep -c "^xvfb,Xvfb Taro,")" = 1 ] || fail "the record is not in the master file with its name and kana"
# Every line of the plain book is there as it was, byte for byte, and nothing else but the record.
missing=$(LC_ALL=C comm -23 <(LC_ALL=C sort "$WORK/book_before.csv") <(LC_ALL=C sort "$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv") | wc -l)
[ "$missing" = 0 ] || fail "$missing lines of the plain code page 932 book were not saved as they were"
[ "$(wc -l <"$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv")" = 2001 ] || fail "the saved book does not hold its 2,000 records and the new one"
[ "$(master_text | tail -c 2 | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the master file does not end with CR LF"

# Later opening: straight to the book, with the record.
main=$(open_book 'アドレス管理　メニュー') || fail "the book did not open on a later run"
no_window 'アドレス管理　設定' || fail "the settings window showed on a later run"
move_window "$main" 0 0
screenshot "$ARTIFACTS/address_reopened.png"
echo "PASS"
