#!/usr/bin/env bash
# The user types in another program's window (xterm, writing what it is given to a file)
# when the weekly notice card pops up at its minute: the keys typed after it still reach
# xterm, which stays the active window. With always on top off the card is not kept above,
# and xterm, clicked by the user, stands above it; with always on top on (as shipped) it is.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
source "$(dirname "$0")/keyboard.sh"
start_x

# The notice for the next minute and the one after, on today's weekday.
notice_soon() {
  local blank marks="" d now days=(月 火 水 木 金 土 日)
  blank=$(printf '\u3000')
  for d in 1 2 3 4 5 6 7; do
    if [ "$d" -eq "$(date +%u)" ]; then marks=$marks${days[$((d - 1))]}; else marks=$marks$blank; fi
  done
  now=$(date +%s)
  printf '%s\r\n%s\r\n' "$(date -d "@$((now + 60))" +%H:%M)$marks>お薬の時間です" "$(date -d "@$((now + 120))" +%H:%M)$marks>お薬の時間です" |
    iconv -f UTF-8 -t CP932 >"$APPDIR/memo2.ini"
}

# card_while_typing <sed script for sys.ini> <what>: she starts beside xterm, the user types in
# xterm until the card comes, and types on; CARD is the card's id.
card_while_typing() {
  start_xterm
  start_afresh "$1" notice_soon
  wait_window '^Merrowin$' >/dev/null || fail "her window never appeared"
  click_xterm
  type_line "start-$2" "xterm"
  CARD=$(typing_until_shown '^お薬の時間です$' "the weekly notice card ($2)" 1800)
  screenshot "$ARTIFACTS/keyboard_stays_card_$2.png"
  keys_stay_with_xterm "$CARD" "the weekly notice card ($2)" "card-$2"
}

# ---- Always on top off, no start-up look at today's schedule.
card_while_typing 's/^op8=1\r$/op8=0\r/; s/^op5=1/op5=0/' off
below_xterm_once_clicked "$CARD" "the weekly notice card"
stop_program
stop_xterm

# ---- Always on top on, as shipped.
card_while_typing 's/^op5=1/op5=0/' on
xprop -id "$CARD" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "with always on top on the card is not kept above"
echo ok
