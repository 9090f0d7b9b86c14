#!/usr/bin/env bash
# No key colour (magenta, or a colour near it) shows anywhere on the screen: the command
# panel and the shortcut box in every skin, the browser's toolbar, the page subscription
# settings with its preset button, the organizer's transfer view with a unit running, and
# a weekly notice card.
source "$(dirname "$0")/lib.sh" "$1"
start_x

# Pixels within a fifth of the colour space of pure magenta.
near_key() {
  convert "$1" -fuzz 20% -fill black +opaque "#ff00ff" -fuzz 20% -fill white -opaque "#ff00ff" \
    -format "%[fx:mean*w*h]" info:
}
no_key_colour() {
  local n
  n=$(near_key "$1")
  [ "${n%.*}" = "0" ] || fail "$n pixels near the key colour in $1 ($2)"
}

start_with() { # skin; writes extra files through the function "prepare" when it is set
  rm -rf "$APPDIR"
  cp -r "$INSTALL_SRC" "$APPDIR"
  sed -i "s/^op13=[^\r]*/op13=0,$1/" "$APPDIR/sys.ini"
  [ -n "${2:-}" ] && "$2"
  "$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
}
stop_program() {
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}
client_origin() { # prints the client area's absolute X and Y of a window
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
# Opens the arc panel and presses item $2 of it ($1 her window), once the panel is painted.
press_item() {
  local p="" at x y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  p=$(wait_window '^コマンド$' 100) || fail "a click on her opened no command panel"
  seen=$(date +%s%N)
  wait_for 100 "the command panel was not painted" painted "$p"
  screenshot "$WORK/panel.png"
  after_double_click_interval "$seen"
  eval "$(xdotool getwindowgeometry --shell "$p")"
  # The arc layout's item places, in pixels (twips / 15), and the middle of an item.
  at=("294 22" "322 50" "350 78" "362 106" "366 134" "358 162" "342 190" "318 218" "286 246" "246 274"
      "198 302" "110 322" "22 342")
  read -r x y <<<"${at[$2]}"
  xdotool mousemove $((X + x + 46)) $((Y + y + 14)) click 1
}

skins=$(ls "$INSTALL_SRC/dat/cmd" | grep -c '^cmd_aa.*\.dat$')
[ "$skins" -ge 1 ] || fail "no skins installed"
# The panel pressing its shortcut box item, and the box it opens, in skin $1.
check_shortcut_box() {
  press_item "$her" 2 # the shortcut box
  no_key_colour "$WORK/panel.png" "the panel in skin $1"
  cp "$WORK/panel.png" "$ARTIFACTS/key_colour_panel_$1.png"
  box=$(wait_window 'ショートカットＢＯＸ') || fail "the shortcut box did not open"
  wait_for 100 "the shortcut box was not painted" painted "$box"
  shot=$ARTIFACTS/key_colour_shortcut_$1.png
  screenshot "$shot"
  no_key_colour "$shot" "the shortcut box and the launcher bar in skin $1"
}

# The tools, in the first skin, in the same start as its panel and shortcut box (each start
# waits for her launcher bar, minutes on a busy machine). The organizer resumes one unit
# watching an empty folder, which shows its busy sign; a weekly notice for this minute
# brings its card.
prepare_tools() {
  local d
  mkdir -p "$WORK/watched" "$WORK/to1" "$WORK/to2" "$WORK/to3"
  printf '%s\r\n' / / / / "$WORK/to1" "$WORK/to2" "$WORK/to3" "$WORK/watched" "*.jpg" "*.lnk" "*.txt" \
    " 1" " 1" " 0" " 0" " 5" " 5" " 5" " 1" " 1" " 1" >"$APPDIR/torvik.ini"
  sed -i "s/^op6=0/op6=1/" "$APPDIR/sys.ini"
  marks=月火水木金土日
  printf '%s>%s\r\n%s>%s\r\n' "$(date +%H:%M)$marks" "お薬の時間です" \
    "$(date -d '+1 minute' +%H:%M)$marks" "お薬の時間です" | iconv -f UTF-8 -t CP932 >"$APPDIR/memo2.ini"
}
start_with 0 prepare_tools
her=$(wait_for_her)

card=$(wait_window '^お薬の時間です$' 900) || fail "no weekly notice card"
wait_for 100 "the weekly notice card was not painted" painted "$card"
shot=$ARTIFACTS/key_colour_notice_card.png
screenshot "$shot"
no_key_colour "$shot" "the weekly notice card"
# A click on its text puts it away.
eval "$(xdotool getwindowgeometry --shell "$card")"
xdotool mousemove $((X + 175)) $((Y + 30)) click 1
wait_for 100 "a click did not put the weekly notice card away" eval '! shown "$card"'

press_item "$her" 4 # the organizer
org=$(wait_window 'ファイル整理設定画面') || fail "the organizer did not open"
move_window "$org" 10 10
wait_for 100 "the organizer was not painted" painted "$org"
cp "$WORK/look_b.png" "$WORK/organizer_before.png"
read -r ox oy <<<"$(client_origin "$org")"
xdotool mousemove $((ox + 450)) $((oy + 15)) click 1 # 機能切替: the transfer view
switched() { painted "$org" && [ "$(compare -metric AE "$WORK/organizer_before.png" "$WORK/look_b.png" null: 2>&1 || true)" != 0 ]; }
wait_for 100 "機能切替 did not show the transfer view" switched
shot=$ARTIFACTS/key_colour_organizer.png
screenshot "$shot"
no_key_colour "$shot" "the organizer's transfer view"
close_as_user "$org" "the organizer"

press_item "$her" 10 # the browser
web=$(wait_window '簡易ブラウザ' 600) || fail "the browser did not open"
move_window "$web" 10 10
wait_for 300 "the browser was not painted" painted "$web"
shot=$ARTIFACTS/key_colour_browser.png
screenshot "$shot"
no_key_colour "$shot" "the browser"
close_as_user "$web" "the browser"

press_item "$her" 1 # the options dialog, then its page subscription button
opt=$(wait_window '^おぷしょん$') || fail "the options dialog did not open"
wait_for 100 "the options dialog did not come to rest" steady "$opt"
read -r ox oy <<<"$(client_origin "$opt")"
xdotool mousemove $((ox + 2707 / 15)) $((oy + 4867 / 15)) click 1
sub=$(wait_window '^ホームページ定期購読設定$') || fail "the page subscription settings did not open"
close_as_user "$opt" "the options dialog"
move_window "$sub" 10 450
wait_for 100 "the page subscription settings were not painted" painted "$sub"
shot=$ARTIFACTS/key_colour_subscription.png
screenshot "$shot"
no_key_colour "$shot" "the page subscription settings"
close_as_user "$sub" "the page subscription settings"
check_shortcut_box 0
stop_program

for skin in $(seq 1 $((skins - 1))); do
  start_with "$skin"
  her=$(wait_for_her)
  check_shortcut_box "$skin"
  stop_program
done
echo ok
