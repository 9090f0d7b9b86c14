#!/usr/bin/env bash
# The user switches the page subscription on in its settings and goes on typing the page's
# address; the internet window that the clock opens a moment later comes up without taking
# the keyboard and without covering the settings window: every key typed lands in the
# address, which the button 更新 writes.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
start_x
start_program "s/^op13=[^\r]*/op13=0,0/"
her=$(wait_for_her) || exit 1

options=$(open_from_panel "$her" 368 64 '^おぷしょん$') || fail "the options item did not open the options dialog"
settle "$options"
read -r cx cy <<<"$(client_of "$options")"
xdotool mousemove $((cx + 180)) $((cy + 324)) click 1 # ＨＰ購読機能設定
settings=$(wait_window '^ホームページ定期購読設定$' 100) || fail "the subscription button opened nothing"
settle "$settings"
search_windows --onlyvisible --name '^インターネット窓$' >/dev/null && fail "the internet window was open before the subscription was on"

# The box ホームページの定期購読機能を使用する (120,90 twips), then straight into the address
# (60,720 twips), and typing, a key at a time, until the internet window is up.
read -r cx cy <<<"$(client_of "$settings")"
xdotool mousemove $((cx + 16)) $((cy + 15)) click 1 mousemove $((cx + 100)) $((cy + 58)) click 1
typed="http://page.invalid/"
xdotool type --delay 30 "$typed"
internet=""
for _ in $(seq 600); do
  internet=$(search_windows --onlyvisible --name '^インターネット窓$' 2>/dev/null | head -n 1) && [ -n "$internet" ] && break
  xdotool type --delay 0 x
  typed+=x
  sleep 0.1
done
[ -n "$internet" ] || fail "the internet window did not open with the subscription on"
[ "${#typed}" -gt 20 ] || echo "note: the internet window came up while the first part was typed"
settle "$internet"
# The user goes on typing where the text cursor stands.
xdotool type --delay 30 "end"
typed+=end
active=$(xdotool getactivewindow 2>/dev/null || true)
screenshot "$ARTIFACTS/subscription_typing.png"
[ "$((active))" = "$((settings))" ] || fail "the internet window took the keyboard (the active window: $active)"
# It stands below the window the user types in, where it covers nothing of it.
stacked_above "$settings" "$internet" ||
  fail "the internet window came up over ホームページ定期購読設定, where the user types (stacking from the top: $(xwininfo -root -children | awk '/^ +0x/{print $1, $2, $3}' | head -n 8 | tr '\n' ';'))"

# The internet window is put aside, and 更新 (2880,2790 twips) writes what was typed.
xdotool windowmove "$internet" 0 520
settle "$internet"
read -r cx cy <<<"$(client_of "$settings")"
xdotool mousemove $((cx + 226)) $((cy + 200)) click 1
wait_until 100 test -f "$APPDIR/i_sys.ini" || fail "更新 wrote no settings"
address=$(head -n 1 "$APPDIR/i_sys.ini" | tr -d '\r')
echo "typed: $typed"
echo "saved: $address"
[ "$address" = "$typed" ] || fail "the address lost what was typed while the internet window came up"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
echo ok
