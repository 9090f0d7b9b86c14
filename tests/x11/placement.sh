# Where the program's windows stand and what stands over them, for the checks of windows
# coming up where they can be used. Source after lib.sh.

# The rectangle "x y w h" of a window with its window-manager frame.
frame_of() {
  local info ax ay w h l=0 r=0 t=0 b=0 ext
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  ax=$(awk '/Absolute upper-left X/{print $4}' <<<"$info")
  ay=$(awk '/Absolute upper-left Y/{print $4}' <<<"$info")
  w=$(awk '/^ +Width:/{print $2}' <<<"$info")
  h=$(awk '/^ +Height:/{print $2}' <<<"$info")
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$ext" ] && IFS=, read -r l r t b <<<"$ext"
  echo "$((ax - l)) $((ay - t)) $((w + l + r)) $((h + t + b))"
}

# The client area's top-left corner "x y" (where the window's own controls are measured from).
client_of() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  echo "$(awk '/Absolute upper-left X/{print $4}' <<<"$info") $(awk '/Absolute upper-left Y/{print $4}' <<<"$info")"
}

# Succeeds when two rectangles "x y w h" share a pixel.
overlap() {
  local x1 y1 w1 h1 x2 y2 w2 h2
  read -r x1 y1 w1 h1 <<<"$1"
  read -r x2 y2 w2 h2 <<<"$2"
  [ "$x1" -lt $((x2 + w2)) ] && [ "$x2" -lt $((x1 + w1)) ] && [ "$y1" -lt $((y2 + h2)) ] && [ "$y2" -lt $((y1 + h1)) ]
}

# Waits until a window has stopped moving (its frame the same twice running).
settle() {
  local a b
  a=$(frame_of "$1")
  for _ in $(seq 50); do
    sleep 0.2
    b=$(frame_of "$1")
    [ "$a" = "$b" ] && return 0
    a=$b
  done
}

# The viewable windows stacked above a window (decimal ids, bottom to top).
windows_above() {
  local found=0 w
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do
    [ "$found" = 1 ] && xwininfo -id "$w" 2>/dev/null | grep -q IsViewable && echo $((w))
    [ $((w)) = "$1" ] && found=1
  done
  return 0
}

# Prints each viewable window that stands above the window and over part of it.
covering() {
  local me other
  me=$(frame_of "$1")
  for other in $(windows_above "$1"); do
    overlap "$me" "$(frame_of "$other")" && echo "$other '$(xdotool getwindowname "$other" 2>/dev/null)' at $(frame_of "$other")"
  done
  return 0
}
