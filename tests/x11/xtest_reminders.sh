#!/usr/bin/env bash
# With an entry half an hour ahead in today's day file, she says its reminder in her balloon
# (the activity log keeps what she says); a weekly notice for this minute pops up its card in
# the screen's middle.
source "$(dirname "$0")/lib.sh" "$1"
start_x
cp -r "$INSTALL_SRC" "$APPDIR"
mkdir -p "$APPDIR/ｽｹｼﾞｭｰﾙ"
blank=$(printf '\u3000')
pad() { # the heading padded to 20 characters with full-width blanks
  local h=$1 n
  n=$(printf '%s' "$h" | wc -m)
  while [ "$n" -lt 20 ]; do h=$h$blank; n=$((n + 1)); done
  printf '%s' "$h"
}
now=$(date +%s)
at() { date -d "@$((now + $1 * 60))" +%H:%M; }
# Two entries a minute apart, so that one of them is exactly 30 minutes ahead when her
# reminder timer first looks, whatever second she started at. The writer of day files
# ends them with an empty line.
dayfile="$APPDIR/ｽｹｼﾞｭｰﾙ/sr$(date +%Y)年 $((10#$(date +%m)))月$((10#$(date +%d)))日.txt"
printf '%s\r\n%s\r\n\r\n' "$(at 30)$(pad 検診の予約)病院へ" "$(at 31)$(pad 検診の予約)病院へ" | iconv -f UTF-8 -t CP932 >"$dayfile"
# The weekly notice: this minute and the next, on today's weekday only.
days=(月 火 水 木 金 土 日)
marks=""
for d in 1 2 3 4 5 6 7; do
  if [ "$d" -eq "$(date +%u)" ]; then marks=$marks${days[$((d - 1))]}; else marks=$marks$blank; fi
done
printf '%s\r\n%s\r\n' "$(at 0)$marks>お薬の時間です" "$(at 1)$marks>お薬の時間です" | iconv -f UTF-8 -t CP932 >"$APPDIR/memo2.ini"
"$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!
wait_window Merrowin >/dev/null || fail "her window never appeared"

# The card: a borderless 350 x 62 window named by the notice it shows, cut to its rounded
# outline: what lies under it shows at its corners, never a grey or key-coloured square.
card=$(wait_window '^お薬の時間です$' 900) || fail "no weekly notice card named by its notice"
eval "$(xdotool getwindowgeometry --shell "$card")"
[ "$WIDTH" -eq 350 ] && [ "$HEIGHT" -eq 62 ] || fail "the card is ${WIDTH}x$HEIGHT"
shot=$ARTIFACTS/weekly_notice.png
painted() {
  screenshot "$shot"
  [ "$(pixel "$shot" $((X + 175)) $((Y + 58)))" != "$DESKTOP_COLOUR" ]
}
wait_until 100 painted || fail "the card was never painted"
for corner in "$X $Y" "$((X + 349)) $Y" "$X $((Y + 61))" "$((X + 349)) $((Y + 61))"; do
  c=$(pixel "$shot" $corner)
  case "$c" in "#e0e0e0" | "#ff00ff") fail "the card's corner $corner shows $c" ;; esac
done
echo "card at $X,$Y"
# It stands where its own rule puts it, in the screen's middle, over her who stands there
# too: not moved aside once shown.
program_idle || fail "the program did not go idle with the card shown"
eval "$(xdotool getwindowgeometry --shell "$card")"
[ "$X" -eq $(((1024 - 350) / 2)) ] && [ "$Y" -eq $(((768 - 62) / 2)) ] ||
  fail "the card stands at $X,$Y, not in the screen's middle ($(((1024 - 350) / 2)),$(((768 - 62) / 2)))"

# The reminder: its words reach the log as she starts to say them.
said=""
for _ in $(seq 900); do
  if [ -f "$APPDIR/log_data.log" ] && iconv -f CP932 -t UTF-8 "$APPDIR/log_data.log" 2>/dev/null | grep -q "30分後.*検診の予約"; then
    said=yes; break
  fi
  sleep 0.1
done
[ -n "$said" ] || { iconv -f CP932 -t UTF-8 "$APPDIR/log_data.log" || true; fail "no reminder said"; }
wait_for 100 "her balloon did not open for the reminder" her_balloon
screenshot "$ARTIFACTS/reminder_balloon.png"
echo ok
