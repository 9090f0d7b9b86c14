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

# Succeeds when a window's frame, title bar included, lies on the 1024x768 screen.
on_screen() {
  local x y w h
  read -r x y w h <<<"$(frame_of "$1")"
  [ "$y" -ge 0 ] && [ "$x" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ]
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

# at_rest <window>: it stands still, the same frame in looks over a second with the program
# waiting for input in between, so that a placing still queued has been made.
at_rest() {
  local a
  a=$(frame_of "$1") || return 1
  program_idle || return 1
  sleep 1
  [ "$(frame_of "$1")" = "$a" ]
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

# usable <window> <what it is>: nothing of ours stands over the window. Her speech balloon,
# which may open over anything while she talks, is given the time to close.
usable() {
  for _ in $(seq 300); do
    [ -z "$(covering "$1")" ] && return 0
    sleep 0.1
  done
  fail "$2 came up under $(covering "$1")"
}

# How many pixels of the rectangles "x y w h" on standard input a window of $1 × $2 covers,
# at the least, anywhere on a $3 × $4 screen where it meets none of the rectangles named
# in $5 (one "x y w h" a line; may be empty). Every place is tried.
least_cover() {
  local cover must
  cover=$(cat)
  must=${5:-}
  awk -v w="$1" -v h="$2" -v sw="$3" -v sh="$4" -v cover="$cover" -v must="$must" '
    function load(text, xs, ys, ws, hs,   n, lines, i, f) {
      n = split(text, lines, "\n"); k = 0
      for (i = 1; i <= n; i++) if (split(lines[i], f, " ") == 4) { k++; xs[k] = f[1]; ys[k] = f[2]; ws[k] = f[3]; hs[k] = f[4] }
      return k
    }
    function span(a, la, b, lb,   lo, hi) { lo = a > b ? a : b; hi = (a + la < b + lb) ? a + la : b + lb; return hi > lo ? hi - lo : 0 }
    BEGIN {
      nc = load(cover, cx, cy, cw, ch); nm = load(must, mx, my, mw, mh)
      least = -1
      for (y = 0; y + h <= sh; y++) {
        for (x = 0; x + w <= sw; x++) {
          bad = 0
          for (i = 1; i <= nm; i++) if (span(x, w, mx[i], mw[i]) * span(y, h, my[i], mh[i]) > 0) { bad = 1; break }
          if (bad) continue
          a = 0
          for (i = 1; i <= nc; i++) a += span(x, w, cx[i], cw[i]) * span(y, h, cy[i], ch[i])
          if (least < 0 || a < least) least = a
        }
      }
      print least
    }'
}

# How many pixels of the rectangles "x y w h" on standard input the rectangle $1 covers.
cover_of() {
  local x y w h
  read -r x y w h <<<"$1"
  awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" '
    function span(a, la, b, lb,   lo, hi) { lo = a > b ? a : b; hi = (a + la < b + lb) ? a + la : b + lb; return hi > lo ? hi - lo : 0 }
    NF == 4 { a += span(x, w, $1, $3) * span(y, h, $2, $4) }
    END { print a + 0 }'
}

# start_with_today: the program started with the shipped options (always on top, today's
# schedule at start) and the arc panel; $her is her window and $today today's schedule, settled.
start_with_today() {
  start_program "s/^op13=[^\r]*/op13=0,0/"
  her=$(wait_for_her) || exit 1
  today=$(wait_window '^本日の予定$' 1200) || fail "today's schedule did not come up at start"
  settle "$today"
}
