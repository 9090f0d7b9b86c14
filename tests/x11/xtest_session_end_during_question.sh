#!/usr/bin/env bash
# She is asked to leave with the address book open and a record not yet saved; while the
# book's "終了確認" asks whether to save, the session ends (SIGTERM, a logout). Nobody is
# there to answer: the question closes as a cancel and she ends as at the session's end, her
# end line and settings written. Should the question stay, it is answered "キャンセル", as
# the user would, and she must end all the same: a cancel of her own exit never keeps her
# past the session's end. Then the book's own 終了: its question closes as a cancel, and the
# question that cancel opens is answered as a cancel too; she ends.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/session_end_book.sh"
start_x

book_with_unsaved_record

# Her own close, as the window manager asks it of her window: the book asks first.
xdotool windowactivate --sync "$her" >/dev/null 2>&1 || true
[ "$(xdotool getactivewindow 2>/dev/null || true)" = "$her" ] || fail "her window could not be made the active one"
xdotool key --clearmodifiers alt+F4
question=$(wait_window '終了確認') || fail "the book asked nothing when she was closed"
screenshot "$ARTIFACTS/session_end_question_open.png"

kill -TERM "$PROGRAM_PID"
# The signal is taken in the program's own time (a busy machine): the question goes, or she
# ends, once it has been.
wait_until 300 eval '[ -z "$(asking)" ] || ! kill -0 "$PROGRAM_PID" 2>/dev/null' || true
stayed=no
if [ -n "$(asking)" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
  stayed=yes
  screenshot "$ARTIFACTS/session_end_question_stayed.png"
  xdotool windowactivate --sync "$question" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Escape # the box's キャンセル
  wait_for 100 "the question did not close with キャンセル" eval '[ -z "$(asking)" ]'
fi
on_screen() { echo "the question stayed after SIGTERM: $stayed (then answered キャンセル)"; }
ended_as_at_session_end 150 on_screen
[ "$stayed" = no ] || fail "she ended, but '終了確認' stayed on screen 30 s after SIGTERM, with nobody there to answer"

# The book's own 終了 asks "データを保存します"; the session ends while it waits. Its cancel
# makes the book ask whether to close without saving: that question, asked after the end,
# is answered as a cancel too, and she ends all the same, the record not saved.
rm -rf "$APPDIR"
book_with_unsaved_record
click_in "$main" 552 402 # 終了
question=$(wait_window '終了確認') || fail "the book's 終了 asked nothing"
kill -TERM "$PROGRAM_PID"
asked_after_the_end() {
  local w
  w=$(asking)
  [ -n "$w" ] && echo "she still asks '終了確認' ($(xdotool getwindowname "$w" 2>/dev/null)), with nobody there to answer" ||
    echo "no question on screen"
}
ended_as_at_session_end 300 asked_after_the_end
grep -q 'Xvfb Taro' "$APPDIR/ｱﾄﾞﾚｽ/mst_data.csv" && fail "the book was saved, though nobody said to save it"
echo ok
