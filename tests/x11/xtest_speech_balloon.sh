#!/usr/bin/env bash
# After the start the assistant greets the user: her balloon opens beside her and the
# greeting is typed into it.
source "$(dirname "$0")/lib.sh" "$1"
start_x
start_program
id=$(wait_window Merrowin) || fail "her window never appeared"
# The heartbeat starts five seconds after the load step; then the greeting is typed.
balloon=""
wait_until 1200 eval 'balloon=$(her_balloon)' || fail "no balloon opened"
eval "$(xdotool getwindowgeometry --shell "$balloon")"
bx=$X by=$Y bw=$WIDTH bh=$HEIGHT
eval "$(xdotool getwindowgeometry --shell "$id")"
echo "balloon at $bx,$by ${bw}x$bh; assistant at $X,$Y ${WIDTH}x$HEIGHT"
# Beside her: level with her top, and overlapping or touching her horizontally.
[ "$by" -eq "$Y" ] || fail "balloon top $by is not her top $Y"
[ $((bx + bw)) -ge "$X" ] && [ "$bx" -le $((X + WIDTH)) ] || fail "balloon not beside her"
# Text: dark pixels inside the balloon's body, in one of the shots while she speaks.
shot=$ARTIFACTS/speech_balloon.png
for _ in $(seq 40); do
  screenshot "$shot"
  dark=$(convert "$shot" -crop "$((bw - 40))x$((bh - 30))+$((bx + 15))+$((by + 15))" -colorspace Gray \
    -threshold 45% -negate -format "%[fx:mean*w*h]" info:)
  [ "${dark%.*}" -gt 80 ] && break
  sleep 0.2
done
echo "dark pixels in the balloon: $dark"
[ "${dark%.*}" -gt 80 ] || fail "no text in the balloon"
# Once the greeting has closed, the balloon (now of zero width) is not mapped: no speck of
# a frame anywhere on the desktop.
balloon_closed() { local rc=0 out; out=$(search_windows --onlyvisible --name Merrowin 2>/dev/null) || rc=$?; [ "$rc" -le 1 ] && ! grep -qx "$balloon" <<<"$out"; }
wait_until 300 balloon_closed ||
  fail "the balloon never closed"
tiny=$(tiny_windows)
[ -z "$tiny" ] || fail "tiny windows mapped: $tiny"
echo ok
