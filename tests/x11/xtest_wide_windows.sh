#!/usr/bin/env bash
# Windows too wide to open beside her on a small screen (1024 × 768, she in the middle): the
# browser and the launcher editor, opened from her panel, cover no more of her than the
# least any place on the screen allows, keep off the launcher bar's open place, show their
# title bars, and stand above her.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
start_x

# The shipped options (she always on top) with the arc panel; no start-up look at today's
# schedule, whose window would dock over the panel's items.
start_program "s/^op13=[^\r]*/op13=0,0/; s/^op5=1/op5=0/"
her=$(wait_for_her) || exit 1
bar=$(wait_window 'ランチャ' 600) || fail "the launcher bar never appeared"

# A window of hers on the screen other than her figure: the balloon while she talks.
her_talking() {
  local w
  for w in $(search_windows --onlyvisible --name '^Merrowin$' 2>/dev/null); do
    [ "$w" = "$her" ] && continue
    overlap "$(frame_of "$w")" "0 0 1024 768" && return 0
  done
  return 1
}

# Her balloon gone, the window the panel's item at +$1,+$2 opens, named $3.
from_panel() {
  # The window is placed clear of her balloon too: measured against her figure alone, it is
  # opened while she is silent.
  # Her greetings come one after another with short gaps between them: silent for a second
  # and a half is silent.
  local quiet=0
  for _ in $(seq 400); do
    if her_talking; then quiet=0; else quiet=$((quiet + 1)); fi
    [ "$quiet" -ge 15 ] && break
    sleep 0.1
  done
  [ "$quiet" -ge 15 ] || { echo "her balloon did not close" >&2; return 1; }
  open_from_panel "$her" "$1" "$2" "$3" 300
}

# The window $1 (named $2, pictured in wide_$3.png) against her, the bar's open place and the stacking order.
check_wide() {
  local frame x y w h herframe bw bh by covered least
  settle "$1"
  frame=$(frame_of "$1")
  read -r x y w h <<<"$frame"
  herframe=$(frame_of "$her")
  read -r _ by bw bh <<<"$(frame_of "$bar")"
  echo "$2 at $frame, she at $herframe, the bar open at $((1024 - bw)) $by $bw $bh"
  screenshot "$ARTIFACTS/wide_$3.png"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
    fail "$2 is not whole on the screen"
  overlap "$frame" "$((1024 - bw)) $by $bw $bh" && fail "$2 meets the launcher bar's open place"
  covered=$(cover_of "$frame" <<<"$herframe")
  least=$(least_cover "$w" "$h" 1024 768 "$((1024 - bw)) $by $bw $bh" <<<"$herframe")
  echo "$2 covers $covered pixels of her; the least on this screen is $least"
  [ "$covered" -le "$least" ] || fail "$2 covers $covered pixels of her, $least would do"
  windows_above "$1" | grep -qx "$((her))" && fail "$2 stands under her"
  return 0
}

# ---- The browser: her panel's ブラウザ item.
browser=$(from_panel 244 316 '^簡易ブラウザ$') || fail "the browser item opened nothing"
check_wide "$browser" "the browser" browser
close_as_user "$browser" "the browser"

# ---- The launcher editor: her panel's options item, then ランチャ設定.
options=$(from_panel 368 64 '^おぷしょん$') || fail "the options item did not open the options dialog"
settle "$options"
# It is framed and placed once it stands still; the button is clicked where it then is.
eval "$(xdotool getwindowgeometry --shell "$options")"
xdotool mousemove $((X + 179)) $((Y + 336)) click 1
editor=$(wait_window 'ランチャエディター' 100) || fail "the launcher settings button did not open the editor"
# The bar slides out with the editor.
bar_open() { eval "$(xdotool getwindowgeometry --shell "$bar")"; [ "$X" -le $((1024 - WIDTH)) ]; }
wait_for 100 "the launcher bar did not slide out with the editor" bar_open
check_wide "$editor" "the launcher editor" launcher_editor
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
echo "ok"
