#!/usr/bin/env bash
# The schedule book opened from the command panel: the month calendar with today framed,
# and a weekday header opening the habitual schedule beside it.
source "$(dirname "$0")/lib.sh" "$1"
start_x
start_program

her=$(wait_for_her) || exit 1

eval "$(xdotool getwindowgeometry --shell "$her")"
panel=""
for _ in 1 2 3; do
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  panel=$(wait_window '^コマンド$' 30) && break
done
[ -n "$panel" ] || fail "the command panel did not open"
eval "$(xdotool getwindowgeometry --shell "$panel")"
# "ｽｹｼﾞｭｰﾙ設定", the sixth item of the arc.
xdotool mousemove $((X + 358 + 46)) $((Y + 162 + 14)) click 1
book=$(wait_window '^スケジュール管理$') || fail "the schedule book did not open"
sleep 1
shot=$ARTIFACTS/schedule_book.png
screenshot "$shot"
eval "$(xdotool getwindowgeometry --shell "$book")"
# Today's frame is drawn somewhere on the calendar.
framed=$(convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fill black +opaque "#ff8080" \
  -fill white -opaque "#ff8080" -format "%[fx:mean*w*h]" info:)
[ "${framed%.*}" -gt 40 ] || fail "today's frame is not drawn ($framed pixels)"

# The header "金" opens the habitual schedule (the book moved out from behind her first).
xdotool windowmove "$book" 10 10
sleep 0.5
# The client area's own corner (the window manager's frame lies around it).
X=$(xwininfo -id "$book" | awk '/Absolute upper-left X/ {print $4}')
Y=$(xwininfo -id "$book" | awk '/Absolute upper-left Y/ {print $4}')
xdotool mousemove $((X + (480 + 600 * 5 + 247) / 15)) $((Y + (720 + 127) / 15)) click 1
wait_window "^習慣予定$" >/dev/null || fail "the habitual schedule did not open"
sleep 0.5
screenshot "$ARTIFACTS/habitual_schedule.png"
echo "ok"
