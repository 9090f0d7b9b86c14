#!/usr/bin/env bash
# Her panel stays kept above, with the shipped "always on top", also when one click on her
# closes it and opens it again at once: while it is open, and after a quit that the address
# book refused (アドレス管理　メニュー open, her quit button, キャンセル in the book's
# 終了確認), which leaves it open. It comes up over her, today's schedule and the book's
# menu, and its item おぷしょん opens the options dialog.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
start_x
start_with_today

# click_her: a click on her middle, once the last click is no longer half of a double-click.
click_her() {
  eval "$(xdotool getwindowgeometry --shell "$her")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
}
# kept_above <when>: her panel, open, is kept above, over her and today's schedule.
kept_above() {
  wait_until 100 sh -c "xprop -id $panel _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" ||
    fail "her panel is no longer kept above $1 ($(xprop -id "$panel" _NET_WM_STATE))"
  wait_until 50 stacked_above "$panel" "$her" || fail "her panel stands under her $1"
  wait_until 50 stacked_above "$panel" "$today" || fail "her panel stands under today's schedule $1"
}

# ---- A click on her while her panel is open closes it and opens it again at once.
click_her
panel=$(wait_window '^コマンド$' 100) || fail "no panel after a click on her"
after_double_click_interval "$(date +%s%N)"
kept_above "once opened"
click_her
after_double_click_interval "$(date +%s%N)"
shown "$panel" || fail "a click on her with her panel open left it closed"
kept_above "after a click on her with it open"
# Its item なんでもない closes it.
eval "$(xdotool getwindowgeometry --shell "$panel")"
xdotool mousemove $((X + 340)) $((Y + 36)) click 1
wait_for 50 "the item なんでもない left the panel open" eval '! shown "$panel"'

# ---- The address book from her panel: its first opening shows its settings, 保存／閉じる the menu.
setup=$(open_from_panel "$her" 364 231 'アドレス管理　設定') || fail "the address book item opened nothing"
settle "$setup"
xdotool mousemove --window "$setup" 564 54 click 1
book=$(wait_window 'アドレス管理　メニュー' 300) || fail "the book's menu did not open after its settings"
settle "$book"
# The user puts it aside, partly off the screen's left, where it leaves her to be clicked.
xdotool windowmove "$book" -250 0
settle "$book"

# Her quit button (4515,2160 twips on the arc panel); she says goodbye, then the book asks.
click_her
panel=$(wait_window '^コマンド$' 100) || fail "no panel after a click on her"
after_double_click_interval "$(date +%s%N)"
eval "$(xdotool getwindowgeometry --shell "$panel")"
xdotool mousemove $((X + 316)) $((Y + 159)) click 1
asking=$(wait_window '^終了確認$' 900) || fail "the quit did not reach the book's closing question"
settle "$asking"
screenshot "$ARTIFACTS/quit_cancelled_question.png"
xdotool windowactivate --sync "$asking" 2>/dev/null || true
xdotool key Escape
wait_for 100 "キャンセル left the closing question open" eval '! shown "$asking"'
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended although the book refused"
shown "$book" || fail "the book's menu closed although its question was cancelled"

# ---- She stays, her panel open: at the next click on her it is kept above and takes clicks.
settle "$her"
click_her
panel=$(wait_window '^コマンド$' 100) || fail "no panel after a click on her once the quit was cancelled"
after_double_click_interval "$(date +%s%N)"
screenshot "$ARTIFACTS/quit_cancelled_panel.png"
kept_above "after the cancelled quit"
wait_until 50 stacked_above "$panel" "$book" || fail "her panel stands under the book's menu after the cancelled quit"
eval "$(xdotool getwindowgeometry --shell "$panel")"
xdotool mousemove $((X + 368)) $((Y + 64)) click 1
wait_window '^おぷしょん$' 100 >/dev/null || fail "the panel's item おぷしょん did nothing after the cancelled quit"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
echo ok
