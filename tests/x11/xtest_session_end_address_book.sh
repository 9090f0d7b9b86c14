#!/usr/bin/env bash
# A logout or a shut-down of the machine ends her with SIGTERM while the address book is open
# with a record not yet saved: nobody is there to answer its closing question, so none comes;
# she ends within a few seconds as her own exit does, her end line and settings written.
source "$(dirname "$0")/lib.sh" "$1"
start_x

# She stands at the right, out of the way of the address windows at the top left; without the
# start-up schedule check, whose window would dock over the book's buttons.
start_program "1s/^[^\r]*/ $((780 * 15))/; 2s/^[^\r]*/ 3000/; s/^op1=0/op1=1/; s/^op5=1/op5=0/"
her=$(wait_for_her) || exit 1
wait_until 300 grep -q '^System Start:' "$APPDIR/log_data.log" || fail "no start line in the log"

click_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# The first opening shows the settings; "保存／閉じる" opens the book.
setup=$(open_from_panel "$her" 364 231 'アドレス管理　設定') || fail "the settings window did not open"
move_window "$setup" 0 0
click_in "$setup" 564 54
main=$(wait_window 'アドレス管理　メニュー') || fail "the book did not open after the settings"
move_window "$main" 0 0

# A record added in the editor, not saved.
click_in "$main" 428 20 # 新規登録
editor=$(wait_window '個人別情報') || fail "the editor did not open"
move_window "$editor" 0 0
xdotool windowactivate --sync "$editor" 2>/dev/null || true
xdotool type --delay 40 'Xvfb Taro'
click_in "$editor" 448 19 # 書換え
wait_for 100 "the editor did not close after 書換え" eval '! shown "$editor"'
shown "$main" || fail "the book is not open"
screenshot "$ARTIFACTS/session_end_book_open.png"

# The start has read the settings long ago; an empty file proves the rewrite.
: >"$APPDIR/sys.ini"
kill -TERM "$PROGRAM_PID"
for _ in $(seq 150); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$PROGRAM_PID" 2>/dev/null; then
  asking=$(search_windows --onlyvisible --name '終了確認' 2>/dev/null | head -n 1 || true)
  [ -n "$asking" ] && fail "she asks '終了確認' after SIGTERM, with nobody there to answer"
  fail "still running 15 s after SIGTERM"
fi
PROGRAM_PID=
tail -n 1 "$APPDIR/log_data.log" | grep -q '^End Windows ' || fail "last log line: $(tail -n 1 "$APPDIR/log_data.log")"
[ "$(grep -c $'\r$' "$APPDIR/sys.ini")" -eq 36 ] || fail "sys.ini was not written at the end"
echo ok
