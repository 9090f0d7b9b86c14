#!/usr/bin/env bash
# A logout or a shut-down of the machine ends her with SIGTERM while the address book is open
# with a record not yet saved: nobody is there to answer its closing question, so none comes;
# she ends within a few seconds as her own exit does, her end line and settings written.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/session_end_book.sh"
start_x

book_with_unsaved_record
screenshot "$ARTIFACTS/session_end_book_open.png"

kill -TERM "$PROGRAM_PID"
on_screen() { [ -n "$(asking)" ] && echo "she asks '終了確認', with nobody there to answer" || echo "no question on screen"; }
ended_as_at_session_end 150 on_screen
echo ok
