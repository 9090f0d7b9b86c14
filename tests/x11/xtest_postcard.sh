#!/usr/bin/env bash
# The postcard window from an extraction of the address book: "宛名印刷" prints the extracted
# card into the PDF that MERROWIN_PRINT_PDF names, "印刷終了。" follows, and the card read back
# from the PDF carries the record's name and postcode on a postcard-sized page.
source "$(dirname "$0")/lib.sh" "$1"
start_x

cp -r "$INSTALL_SRC" "$APPDIR"
# She stands at the right, out of the way; no start-up schedule window over the book.
sed -i "1s/^[^\r]*/ $((780 * 15))/; 2s/^[^\r]*/ 3000/; s/^op1=0/op1=1/; s/^op5=1/op5=0/" "$APPDIR/sys.ini"
# The book's settings exist, so it opens straight away; one record to find and print.
book_of_one xcard
PDF=$WORK/card.pdf
MERROWIN_PRINT_PDF=$PDF "$APPDIR/merrowin" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!

her=$(wait_for_her) || exit 1

click_in() { # window, x, y (pixels inside the window); each caller waits for what the click does
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Answers the box named $1 with Return once it shows.
answer() {
  local b
  b=$(wait_window "$1") || fail "the box $1 did not come"
  xdotool windowactivate --sync "$b" 2>/dev/null || true
  # A key sent to the box's window reaches the program twice; the keyboard's own reaches it once.
  xdotool key Return 2>/dev/null || true
  wait_until 100 no_window "$1" ||
    fail "the box $1 did not close"
}

# The command panel's address book item.
main=$(open_from_panel "$her" 364 231 'アドレス管理　メニュー') || fail "the book did not open"
move_window "$main" 0 0

# An extraction of the one record: the search text, then "検索／抽出" (the program takes the
# keys and clicks one after the other).
click_in "$main" 420 75
xdotool key ctrl+a BackSpace
xdotool type --delay 40 'xcard'
click_in "$main" 386 100

# "宛名印刷", answered with OK: print mode.
click_in "$main" 552 136
answer '印刷確認'
screenshot "$ARTIFACTS/postcard_extraction.png"
card=$(wait_window '宛名印刷　（はがき）') || fail "the postcard window did not open"
xdotool windowmove "$card" 560 0
# The run's one card goes to the PDF, then the end message.
wait_until 150 test -s "$PDF" || fail "no card reached the PDF"
screenshot "$ARTIFACTS/postcard_printed.png"
# "印刷終了。" comes in a dialog box with the program's title (her window and balloon bear
# the title too, but are no dialogs).
end_box() { find_box '^Merrowin$'; }
box=$(wait_value 100 end_box) || fail "no end message came"
screenshot "$ARTIFACTS/postcard_end.png"
# The card stays on the window while the box is open.
search_windows --onlyvisible --name '宛名印刷　（はがき）' >/dev/null || fail "the postcard window closed before the end message"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return 2>/dev/null || true
wait_until 100 no_window '宛名印刷　（はがき）' ||
  fail "the postcard window stayed after the end message"

# The card read back: a postcard page with the name and the postcode on it.
size=$(pdfinfo "$PDF" | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1 \2/p')
read -r wpt hpt <<<"$size"
awk -v w="$wpt" -v h="$hpt" 'BEGIN { exit !(w * 25.4 / 72 > 99.5 && w * 25.4 / 72 < 100.5 && h * 25.4 / 72 > 147.5 && h * 25.4 / 72 < 148.5) }' ||
  fail "the page is $wpt x $hpt pt, not a postcard"
text=$(pdftotext "$PDF" - | tr -d ' \n\f')
for want in 山 田 太 郎 様 1 2 3 4 5 6 7; do
  case "$text" in *"$want"*) ;; *) fail "the card lacks $want: $text" ;; esac
done
[ ! -e "${PDF%.pdf}-2.pdf" ] || fail "one card made more than one page"
echo "PASS"
