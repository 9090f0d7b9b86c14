# The key colour checks' steps: a look for the key colour on the screen, starts in a skin,
# the arc panel's items pressed once it is painted, the shortcut box checked. Source after
# lib.sh and start_x.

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

start_with() { # skin; writes extra files through the function named second, if any
  start_afresh "s/^op13=[^\r]*/op13=0,$1/" "${2:-}"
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

