#!/usr/bin/env bash
# Windows that come up together each stand where they can be read whole, in the real
# program: the weekly notices open beside the memo that opens them, not over it.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
start_x

# ---- The memo and its weekly notices; no start-up look at today's schedule.
start_program "s/^op13=[^\r]*/op13=0,0/; s/^op5=1/op5=0/"
her=$(wait_for_her) || exit 1
memo=$(open_from_panel "$her" 408 120 '^お知らせメモ$') || fail "the memo item opened no memo" # おしらせメモ
settle "$memo"
read -r cx cy <<<"$(client_of "$memo")"
xdotool mousemove $((cx + 52)) $((cy + 212)) click 1 # 定時お知らせ
notices=$(wait_window '^お知らせメモ（定時）$' 300) || fail "the memo's button opened no weekly notices"
settle "$notices"
screenshot "$ARTIFACTS/overlaps_memo_and_notices.png"
echo "memo at $(frame_of "$memo"), notices at $(frame_of "$notices")"
overlap "$(frame_of "$memo")" "$(frame_of "$notices")" && fail "the weekly notices opened over the memo"
usable "$notices" "the weekly notices"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
echo "ok"
