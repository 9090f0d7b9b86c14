# Steps shared by the checks of the session's end with the address book open (sourced after
# lib.sh and start_x).

click_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# Starts her and opens the address book with a record added in the editor and not saved yet;
# $her and $main are her window and the book's. sys.ini is emptied afterwards: the start has
# read it long ago, and an empty file proves the rewrite at the end.
book_with_unsaved_record() {
  # She stands at the right, out of the way of the address windows at the top left; without
  # the start-up schedule check, whose window would dock over the book's buttons.
  start_program "1s/^[^\r]*/ $((780 * 15))/; 2s/^[^\r]*/ 3000/; s/^op1=0/op1=1/; s/^op5=1/op5=0/"
  her=$(wait_for_her) || exit 1
  wait_until 300 grep -q '^System Start:' "$APPDIR/log_data.log" || fail "no start line in the log"

  # The first opening shows the settings; "保存／閉じる" opens the book.
  local setup editor
  setup=$(open_from_panel "$her" 364 231 'アドレス管理　設定') || fail "the settings window did not open"
  move_window "$setup" 0 0
  click_in "$setup" 564 54
  main=$(wait_window 'アドレス管理　メニュー') || fail "the book did not open after the settings"
  move_window "$main" 0 0

  click_in "$main" 428 20 # 新規登録
  editor=$(wait_window '個人別情報') || fail "the editor did not open"
  move_window "$editor" 0 0
  xdotool windowactivate --sync "$editor" 2>/dev/null || true
  xdotool type --delay 40 'Xvfb Taro'
  click_in "$editor" 448 19 # 書換え
  wait_for 100 "the editor did not close after 書換え" eval '! shown "$editor"'
  shown "$main" || fail "the book is not open"
  : >"$APPDIR/sys.ini"
}

asking() { search_windows --onlyvisible --name '終了確認' 2>/dev/null | head -n 1 || true; }

# She has ended (waiting up to $1 tenths of a second) as at the session's end: her end line
# last in the log, sys.ini written whole. The command $2 says what was on screen when she
# did not.
ended_as_at_session_end() {
  for _ in $(seq "$1"); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$PROGRAM_PID" 2>/dev/null && fail "still running $(($1 / 10)) s after SIGTERM; $($2)"
  PROGRAM_PID=
  tail -n 1 "$APPDIR/log_data.log" | grep -q '^End Windows ' || fail "last log line: $(tail -n 1 "$APPDIR/log_data.log")"
  [ "$(grep -c $'\r$' "$APPDIR/sys.ini")" -eq 36 ] || fail "sys.ini was not written at the end"
}
