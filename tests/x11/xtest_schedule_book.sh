#!/usr/bin/env bash
# The schedule book opened from the command panel: the month calendar with today framed;
# an entry typed, added and saved through the window lands in today's day file; a weekday
# header opens the habitual schedule beside it.
source "$(dirname "$0")/lib.sh" "$1"
start_x
start_program

her=$(wait_for_her) || exit 1

# "ｽｹｼﾞｭｰﾙ設定", the sixth item of the arc.
book=$(open_from_panel "$her" $((358 + 46)) $((162 + 14)) '^スケジュール管理$') || fail "the schedule book did not open"
shot=$ARTIFACTS/schedule_book.png
# Today's frame is drawn somewhere on the calendar.
frame_drawn() {
  screenshot "$shot"
  eval "$(xdotool getwindowgeometry --shell "$book")"
  framed=$(convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fill black +opaque "#ff8080" \
    -fill white -opaque "#ff8080" -format "%[fx:mean*w*h]" info:)
  [ "${framed%.*}" -gt 40 ]
}
wait_until 100 frame_drawn || fail "today's frame is not drawn ($framed pixels)"

# The book moved out from behind her; the client area's own corner (the window manager's
# frame lies around it).
move_window "$book" 10 10
X=$(xwininfo -id "$book" | awk '/Absolute upper-left X/ {print $4}')
Y=$(xwininfo -id "$book" | awk '/Absolute upper-left Y/ {print $4}')
at() { xdotool mousemove $((X + $1 / 15)) $((Y + $2 / 15)) click 1; } # a place in twips

# Today is picked when the book opens: a heading and details, added and saved.
at $((660 + 1237)) $((4680 + 187)) # the heading box
xdotool type --delay 30 "Dentist 10am"
at $((60 + 1537)) $((5160 + 937)) # the details
xdotool type --delay 30 "Bring the card"
# The program takes the clicks one after the other: the entry is added before it is saved.
at $((3240 + 847)) $((5280 + 187)) # ｽｹｼﾞｭｰﾙに追加
at $((3240 + 847)) $((6120 + 217)) # ｽｹｼﾞｭｰﾙの保存
dayfile="$APPDIR/ｽｹｼﾞｭｰﾙ/sr$(date +%Y)年 $((10#$(date +%m)))月$((10#$(date +%d)))日.txt"
blank=$(printf '\u3000')
# The time as the pickers stand, the heading padded to 20 characters, the details.
want="^[0-9][0-9]:[0-9][0-9]Dentist 10am$(printf "$blank%.0s" $(seq 8))Bring the card\$"
saved() { [ -f "$dayfile" ] && iconv -f CP932 -t UTF-8 "$dayfile" | tr -d '\r' | grep -q "$want"; }
wait_until 300 saved || {
  ls "$APPDIR/ｽｹｼﾞｭｰﾙ" || true
  [ -f "$dayfile" ] && iconv -f CP932 -t UTF-8 "$dayfile" | od -c | head -20
  fail "the day file does not hold the added entry"
}
screenshot "$ARTIFACTS/schedule_book_saved.png"
# The file's bytes: code page 932, CR LF line ends.
head -c 200 "$dayfile" | od -An -c | tr -d ' \n' | grep -qF '\r\n' || fail "the day file has no CR LF line ends"

# The header "金" opens the habitual schedule.
xdotool mousemove $((X + (480 + 600 * 5 + 247) / 15)) $((Y + (720 + 127) / 15)) click 1
habitual=$(wait_window "^習慣予定$") || fail "the habitual schedule did not open"
wait_until 100 painted "$habitual" || true
screenshot "$ARTIFACTS/habitual_schedule.png"
echo "ok"
