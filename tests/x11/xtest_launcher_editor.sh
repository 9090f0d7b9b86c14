#!/usr/bin/env bash
# The launcher editor in the real program: opened from the options dialog, it analyses a
# desktop entry put into its drop folder, registers it in the first slot and applies; the
# launcher bar's first button then shows the new title and starts the entry's program (a
# small script that leaves a file behind).
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/placement.sh"
start_x

TARGET_DIR=$WORK/target
mkdir -p "$TARGET_DIR"
printf '#!/bin/sh\ndate >"%s/started.txt"\n' "$TARGET_DIR" >"$TARGET_DIR/harmless.sh"
chmod +x "$TARGET_DIR/harmless.sh"
printf '[Desktop Entry]\nType=Application\nName=Harmless\nExec=%s %%U\n' "$TARGET_DIR/harmless.sh" >"$WORK/harmless.desktop"

# Nothing kept on top, so that the editor comes to the front when it opens; no start-up
# look at today's schedule, whose window would dock over the panel's items.
start_program "s/^op13=[^\r]*/op13=0,0/; s/^op8=1/op8=0/; s/^op5=1/op5=0/"

her=$(wait_for_her) || exit 1
bar=$(wait_window 'ランチャ' 600) || fail "the launcher bar never appeared"

# Her panel (the arc layout), then its options item; its button is clicked where the dialog
# stands once placed.
options=$(open_from_panel "$her" 368 64 '^おぷしょん$') || fail "the options item did not open the options dialog"
settle "$options"
eval "$(xdotool getwindowgeometry --shell "$options")"
xdotool mousemove $((X + 179)) $((Y + 336)) click 1
editor=$(wait_window 'ランチャエディター' 100) || fail "the launcher settings button did not open the editor"
[ -d "$APPDIR/temp" ] || fail "the editor did not make its drop folder"
# The bar slides out with the editor: the editor stands clear of where the bar ends up.
bar_open() { eval "$(xdotool getwindowgeometry --shell "$bar")"; [ "$X" -le $((1024 - WIDTH)) ]; }
wait_for 100 "the launcher bar did not slide out with the editor" bar_open
settle "$editor"
read -r _ by bw bh <<<"$(frame_of "$bar")"
screenshot "$ARTIFACTS/launcher_editor_and_bar.png"
echo "editor at $(frame_of "$editor"), bar at $((1024 - bw)) $by $bw $bh"
overlap "$(frame_of "$editor")" "$((1024 - bw)) $by $bw $bh" && fail "the launcher bar stands over the editor"

# As if dropped: the entry lies in the drop folder.
cp "$WORK/harmless.desktop" "$APPDIR/temp/"
eval "$(xdotool getwindowgeometry --shell "$editor")"
# The reported top lies 20 pixels below the window's client area here.
ex=$X ey=$Y
echo "editor at $ex,$ey"
screenshot "$ARTIFACTS/launcher_editor.png"
xdotool mousemove $((ex + 216)) $((ey + 116)) click 1 # 解析
# The analysis empties the drop folder as it takes the entry.
wait_until 100 eval '[ -z "$(ls -A "$APPDIR/temp")" ]' || fail "the analysis left the drop folder full"
screenshot "$ARTIFACTS/launcher_editor_analysed.png"
[ -f "$WORK/harmless.desktop" ] || fail "the user's own entry is gone"
# The program takes the clicks one after the other: 登録 is done before 適用・保存.
xdotool mousemove $((ex + 389)) $((ey + 176)) click 1 # 登録
xdotool mousemove $((ex + 486)) $((ey + 176)) click 1 # 適用・保存
wait_for 100 "the editor stayed open after apply" eval '! shown "$editor"'
line=$(head -n 1 "$APPDIR/ランチャ.ini" | iconv -f CP932 -t UTF-8 | tr -d '\r')
[ "$line" = "harml,$TARGET_DIR/harmless.sh" ] || fail "the launcher file's first line reads '$line'"

# The options dialog opened the bar; its first button starts the script.
wait_for 100 "the launcher bar is not open after the editor" bar_open
wait_for 100 "the launcher bar did not come to rest" steady "$bar"
eval "$(xdotool getwindowgeometry --shell "$bar")"
screenshot "$ARTIFACTS/launcher_bar_after_editor.png"
convert "$ARTIFACTS/launcher_bar_after_editor.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -scale 200% "$ARTIFACTS/launcher_bar_after_editor_zoom.png"
xdotool mousemove $((X + 42 + 43)) $((Y + 5 + 16)) click 1
for _ in $(seq 100); do
  [ -s "$TARGET_DIR/started.txt" ] && break
  sleep 0.1
done
[ -s "$TARGET_DIR/started.txt" ] || fail "the first button did not start the registered program"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
echo "ok"
