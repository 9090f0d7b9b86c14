#!/usr/bin/env bash
# With always-on-top switched off in her settings she is an ordinary window: no "above"
# state for the window manager. (The shipped settings keep her above: xtest_shaped_window.)
# A window the user opens then is an ordinary window too, also while today's schedule (shown
# at start beside her, as shipped) keeps itself on top: her panel comes up above both and
# takes the clicks on its items there. Ticking the option and unticking it again puts the
# launcher bar back among the ordinary windows. The options dialog's frame does not resize
# or maximise it.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
start_x
start_program 's/^op8=1\r$/op8=0\r/; s/^op13=[^\r]*/op13=0,0/'
grep -q $'^op8=0\r$' "$APPDIR/sys.ini" || fail "could not switch the option off"
her=$(wait_for_her) || exit 1
state=$(xprop -id "$her" _NET_WM_STATE)
echo "$state"
echo "$state" | grep -q _NET_WM_STATE_ABOVE && fail "kept above although the option is off"
today=$(wait_window '^本日の予定$' 300) || fail "today's schedule did not come up at start"
settle "$today"
# It keeps itself on top, beside her where her panel's right-hand items come up, till the
# user turns to another window of hers: the panel's items are then above it.
xprop -id "$today" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "today's schedule is not kept on top"
echo "today's schedule at $(frame_of "$today")"

# ---- A window the user opens: the options dialog, from the panel's item おぷしょん.
options=$(open_from_panel "$her" 368 64 '^おぷしょん$') || fail "the options item did not open the options dialog"
settle "$options"
xprop -id "$options" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && fail "the options dialog was kept above"
# A fixed dialog frame without minimise and maximise boxes: its Motif hints name its
# functions (flag 1) without minimise (8) or maximise (16), and its decorations (flag 2)
# without minimise (32) or maximise (64). A close stays with the window manager's close.
read -r mflags mfunctions mdecorations _ <<<"$(xprop -id "$options" _MOTIF_WM_HINTS | sed 's/.*= //; s/,/ /g')"
echo "options dialog Motif hints: flags $mflags, functions $mfunctions, decorations $mdecorations"
[ $((mflags & 3)) = 3 ] || fail "the options dialog leaves its functions or decorations to the window manager"
[ $((mfunctions & 24)) = 0 ] || fail "the options dialog offers minimise or maximise"
[ $((mdecorations & 96)) = 0 ] || fail "the options dialog has a minimise or maximise box"
# Those are only what the program asks, and not what is drawn: openbox draws its minimise,
# maximise and close boxes on every window with a title bar, whatever the hints or the
# window's kind, and no check here can see a box left out. What a box does it announces as
# the window's allowed actions, which this check reads: openbox leaves the Motif minimise and
# maximise aside, and only a fixed size (least and greatest sizes equal) takes resizing and
# maximise away, so the maximise box does nothing. Minimise stays allowed whatever is asked:
# her item おぷしょん brings a minimised dialog back (test_options).
actions=$(xprop -id "$options" _NET_WM_ALLOWED_ACTIONS)
echo "options dialog allowed actions: ${actions#*= }"
grep -Eq '_NET_WM_ACTION_(RESIZE|MAXIMIZE_HORZ|MAXIMIZE_VERT)' <<<"$actions" &&
  fail "the window manager offers resizing or maximise on the options dialog"

# Where her panel comes up and where its item ｽｹｼﾞｭｰﾙ設定 (5370,2430 twips) lies: the panel
# is opened once and closed again by its item なんでもない (which only has her speak).
eval "$(xdotool getwindowgeometry --shell "$her")"
herx=$((X + WIDTH / 2)) hery=$((Y + HEIGHT / 2))
xdotool mousemove "$herx" "$hery" click 1
panel=$(wait_window '^コマンド$' 300) || fail "no panel after a click on her"
after_double_click_interval "$(date +%s%N)"
eval "$(xdotool getwindowgeometry --shell "$panel")"
itemx=$((X + 404)) itemy=$((Y + 176))
xdotool mousemove $((X + 340)) $((Y + 36)) click 1
wait_until 300 no_window '^コマンド$' ||
  fail "the item なんでもない left the panel open"
settle "$her"
eval "$(xdotool getwindowgeometry --shell "$her")"
herx=$((X + WIDTH / 2)) hery=$((Y + HEIGHT / 2))

# The user has the dialog over the place of that item, clear of her.
xdotool windowmove "$options" $((itemx - 30)) $((itemy - 40))
settle "$options"
read -r ox oy ow oh <<<"$(frame_of "$options")"
overlap "$ox $oy $ow $oh" "$itemx $itemy 1 1" || fail "the dialog could not be put over the item's place ($ox,$oy ${ow}x$oh)"
overlap "$ox $oy $ow $oh" "$herx $hery 1 1" && fail "the dialog covers her ($ox,$oy ${ow}x$oh)"

xdotool mousemove "$herx" "$hery" click 1
panel=$(wait_window '^コマンド$' 300) || fail "no panel after a click on her"
wait_until 300 stacked_above "$panel" "$options" || fail "her panel came up under the options dialog"
screenshot "$ARTIFACTS/topmost_off_panel.png"
after_double_click_interval "$(date +%s%N)"
xdotool mousemove "$itemx" "$itemy" click 1
book=$(wait_window '^スケジュール管理$' 300) || fail "the click on ｽｹｼﾞｭｰﾙ設定 did not reach her panel"
xdotool windowactivate --sync "$book" key alt+F4
wait_until 300 no_window '^スケジュール管理$' ||
  fail "Alt+F4 left the schedule book open"

# ---- The launcher bar, ticked on top and off again in the options dialog (常に手前に表示する
# is its eighth box, at 3000,1740 twips).
bar=$(wait_window 'ランチャ' 300) || fail "no launcher bar"
read -r cx cy <<<"$(client_of "$options")"
xdotool mousemove $((cx + 208)) $((cy + 124)) click 1
wait_until 300 sh -c "xprop -id $options _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" || fail "ticking the option kept nothing above"
wait_until 300 stacked_above "$bar" "$options" || fail "the launcher bar did not come above with the option ticked"
read -r cx cy <<<"$(client_of "$options")"
xdotool mousemove $((cx + 208)) $((cy + 124)) click 1
wait_until 300 sh -c "! xprop -id $her _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" || fail "unticking the option left her above"
# The dialog, an ordinary window, is put over the bar's tab at the screen's right edge.
eval "$(xdotool getwindowgeometry --shell "$bar")"
xdotool windowmove "$options" $((1024 - 200)) $((Y - 40))
settle "$options"
screenshot "$ARTIFACTS/topmost_off_bar.png"
wait_until 300 stacked_above "$options" "$bar" || fail "the launcher bar stays above ordinary windows with the option off"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
echo ok
