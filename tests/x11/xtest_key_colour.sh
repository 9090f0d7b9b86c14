#!/usr/bin/env bash
# No key colour (magenta, or a colour near it) shows anywhere on the screen, in the first
# skin: the weekly notice card, the organizer's transfer view with a unit running, the
# browser's toolbar, the page subscription settings with its preset button, the command
# panel and the shortcut box. (The other skins: xtest_key_colour_skins.sh, a check of its
# own, each start waiting minutes for her launcher bar on a loaded machine.)
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/key_colour.sh"
start_x

# The tools, in the first skin, in the same start as its panel and shortcut box. The
# organizer resumes one unit watching an empty folder, which shows its busy sign; a weekly
# notice for this minute brings its card.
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

echo ok
