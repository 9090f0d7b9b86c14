#!/usr/bin/env bash
# Windows the user opens in the real program come up where they can be used: help from
# today's schedule (which keeps itself on top) and the page subscription settings from the
# options dialog (kept on top with the shipped "always on top") stand above every window of
# ours and clear of her; switching "always on top" off leaves the dialog above today's
# schedule, and switching it on again keeps today's schedule and the schedule book opened
# from it on top again; a double-click on her opens her panel and nothing from it.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
start_x

start_with_today

# ---- Help from today's schedule: its "?" at 5400,2640 twips.
read -r cx cy <<<"$(client_of "$today")"
xdotool mousemove $((cx + 368)) $((cy + 184)) click 1
browser=$(wait_window '^簡易ブラウザ$' 300) || fail "the help button did not open the browser"
settle "$browser"
screenshot "$ARTIFACTS/stacking_help_from_today.png"
echo "today at $(frame_of "$today"), browser at $(frame_of "$browser"), she at $(frame_of "$her")"
usable "$browser" "the browser"
close_as_user "$browser" "the browser"

# ---- The schedule book from today's schedule (ｽｹｼﾞｭｰﾙ管理 at 3480,3000 twips), put by the
# user at the screen's bottom left, out of the way.
read -r cx cy <<<"$(client_of "$today")"
xdotool mousemove $((cx + 276)) $((cy + 212)) click 1
book=$(wait_window '^スケジュール管理$' 300) || fail "ｽｹｼﾞｭｰﾙ管理 did not open the schedule book"
settle "$book"
read -r _ _ _ bh <<<"$(frame_of "$book")"
xdotool windowmove "$book" 0 $((768 - bh))
settle "$book"

# ---- The page subscription settings from the options dialog.
options=$(open_from_panel "$her" 368 64 '^おぷしょん$') || fail "the options item did not open the options dialog"
settle "$options"
usable "$options" "the options dialog"
read -r cx cy <<<"$(client_of "$options")"
xdotool mousemove $((cx + 180)) $((cy + 324)) click 1 # ＨＰ購読機能設定
settings=$(wait_window '^ホームページ定期購読設定$' 100) || fail "the subscription button opened nothing"
settle "$settings"
screenshot "$ARTIFACTS/stacking_subscription.png"
echo "options at $(frame_of "$options"), settings at $(frame_of "$settings")"
usable "$settings" "the subscription settings"
# A fixed dialog: the window manager offers neither resizing nor a maximise box on its frame.
actions=$(xprop -id "$settings" _NET_WM_ALLOWED_ACTIONS)
echo "subscription settings allowed actions: ${actions#*= }"
grep -Eq '_NET_WM_ACTION_(RESIZE|MAXIMIZE_HORZ|MAXIMIZE_VERT)' <<<"$actions" &&
  fail "the window manager offers resizing or maximise on the subscription settings"
close_as_user "$settings" "the subscription settings"

# ---- "Always on top" switched off (常に手前に表示する, the eighth box, at 3000,1740 twips)
# with the dialog over today's schedule, which keeps itself on top: the dialog the user works
# in stays above it. Then switched on again, as shipped: today's schedule and the schedule
# book are kept on top again, as at a start with the option on.
read -r tx ty _ <<<"$(frame_of "$today")"
xdotool windowmove "$options" "$tx" $((ty + 20))
settle "$options"
read -r cx cy <<<"$(client_of "$options")"
xdotool mousemove $((cx + 208)) $((cy + 124)) click 1
wait_until 300 sh -c "! xprop -id $her _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" || fail "unticking the option left her above"
wait_until 300 stacked_above "$options" "$today" ||
  fail "switching always on top off dropped the options dialog under today's schedule (options at $(frame_of "$options"), today at $(frame_of "$today"))"
screenshot "$ARTIFACTS/stacking_option_off.png"
xdotool mousemove $((cx + 208)) $((cy + 124)) click 1
wait_until 300 sh -c "xprop -id $her _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" || fail "ticking the option again kept her below"
for w in "$today" "$book"; do
  wait_until 300 sh -c "xprop -id $w _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" ||
    fail "ticking the option again left '$(xdotool getwindowname "$w")' an ordinary window ($(xprop -id "$w" _NET_WM_STATE))"
done
close_as_user "$book" "the schedule book"
close_as_user "$options" "the options dialog"

# ---- A double-click on her: the panel opens and stays, and nothing of it acts.
before=$(visible_windows)
eval "$(xdotool getwindowgeometry --shell "$her")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 120 1
panel=$(wait_window '^コマンド$' 100) || fail "no panel after a double-click on her"
# Nothing shows that the second click was taken and did nothing: the answer it must not
# have (the panel closed, a window opened) is given the time it takes when the program has
# gone idle after the clicks.
sleep 1.5
program_idle || fail "the program did not go idle after the double-click"
screenshot "$ARTIFACTS/stacking_double_click.png"
search_windows --onlyvisible --name '^コマンド$' >/dev/null || fail "the double-click's second click closed the panel"
no_window_opened_since "$before" "$panel"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
echo "ok"
