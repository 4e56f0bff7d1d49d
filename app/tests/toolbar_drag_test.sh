#!/usr/bin/env bash
# Tool bars dragged by the user, and their layout kept from one start to the
# next (the program under Wine, driven with xdotool):
#  - the browse mode bar, pressed on its gripper and dragged to the frame's
#    left edge: while the button is held an outline of the bar's column
#    (taller than wide) follows the pointer, across the client area's left
#    edge (the outline's window geometry); dropped, the bar's pictures stand
#    in one column in the bar's order at the left edge of the frame's client
#    area, from its top (pixels of the screenshot; the client area as the
#    program traces it, checked to lie inside the frame's X window);
#  - File > Exit stores the layout: the bar's record says docked, vertical,
#    last in the left dock bar, whose record lists it (`reg query`, read
#    back by check_toolbar_layout.py); started again, the bar stands in the
#    same column (pixels);
#  - dragged from there into the middle of the screen, the bar floats in a
#    small frame of its own (an X window titled as the bar, holding the
#    bar's pictures in one row); stored floating at its place, it floats in
#    a frame at the same place after the next start (window geometry and the
#    bar's traced place: under Wine without a window manager the frame,
#    raised as it activates at the start, covers the small frame there);
#  - dragged by its small frame's caption to the frame's top edge, it docks
#    there again, its pictures in one row along the client area's top, and
#    the layout stores it docked on top.
# usage: toolbar_drag_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4
test_name=toolbar_drag_test
source "$here/program_test_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
strip=$here/../../platform/resources/images/toolbar1020.bmp
cp "$sample" "$work/Sample.TQ5" || fail "no sample database"
bar=59520 title=Standard
# The browse mode bar's commands in its order, all drawn.
commands=$(sed -n '/^1020 TOOLBAR/,/^END/p' "$here/../../platform/resources/app_resources.rc" |
  awk '/BUTTON/ { printf "%s%s", sep, $2; sep = "," }')
required=57600,57601,57607,49155,49158,49156,49157,50157,50158,50196,50164,57669

start_program() {
  : >"$log"
  "$wine_run" "$program" "$(winpath "$work/Sample.TQ5")" &
  pid=$!
  pids+=("$pid")
  frame=$(program_window frame) || fail "no frame appeared"
}
# The bar's latest traced place on side $1: bar_left, bar_top, bar_right,
# bar_bottom and the client area cl, ct, cr, cb (screen coordinates).
bar_place() {
  local line
  wait_line "$log" "^toolbar-place $bar $1 " || fail "the bar never showed on side $1"
  line=$(tr -d '\r' <"$log" | grep "^toolbar-place $bar " | tail -1)
  read -r _ _ side bar_left bar_top bar_right bar_bottom _ cl ct cr cb <<<"$line"
  [ "$side" = "$1" ] || fail "the bar went on to side $side"
}
# Presses at $1,$2, moves the pointer to $3,$4 in steps and waits for the
# drag's outline; its geometry is left in X, Y, WIDTH, HEIGHT while the
# button is still held.
drag_to() {
  local x0=$1 y0=$2 x1=$3 y1=$4 step outline
  xdotool mousemove --sync "$x0" "$y0" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((x0 + (x1 - x0) * step / 8)) $((y0 + (y1 - y0) * step / 8))
  done
  outline=$(wait_window "^$title\$" "$pid") || fail "no outline followed the pointer"
  eval "$(xdotool getwindowgeometry --shell "$outline")"
}
# The bar's pictures found in the screenshot's area $1 ("column" as $2: one
# column): their places go to $work/found.txt.
pictures_in() {
  local area=$1 shape=${2:-}
  for _ in $(seq 25); do
    import -window root "$work/shot.png" &&
      python3 "$here/find_toolbar_images.py" "$work/shot.png" "$strip" "$area" "$commands" "$required" $shape \
        >"$work/found.txt" 2>"$work/why.txt" && [ ! -s "$work/why.txt" ] && return 0
    sleep 0.2
  done
  return 1
}
# The client area traced lies inside the frame's X window.
client_in_frame() {
  eval "$(xdotool getwindowgeometry --shell "$frame")"
  [ "$cl" -ge "$X" ] && [ "$ct" -ge "$Y" ] && [ "$cr" -le $((X + WIDTH)) ] && [ "$cb" -le $((Y + HEIGHT)) ] ||
    fail "client area $cl,$ct-$cr,$cb outside the frame ${WIDTH}x${HEIGHT}+$X+$Y"
}
# The bar's pictures in one column at the client area's left edge, from its top.
column_at_left_edge() {
  client_in_frame
  pictures_in "48x$((cb - ct))+$cl+$ct" column || fail "no column of the bar's pictures at the left edge: $(cat "$work/why.txt")"
  read -r _ px py < <(head -1 "$work/found.txt")
  [ "$px" -ge "$cl" ] && [ "$px" -le $((cl + 8)) ] && [ "$py" -ge "$ct" ] && [ "$py" -le $((ct + 20)) ] ||
    fail "the column starts at $px,$py, not at the client area's top left corner $cl,$ct"
  echo "column of $(wc -l <"$work/found.txt") pictures from $px,$py; client area from $cl,$ct"
}
stored_layout() {
  reg query "$root\\Toolbars" /s >"$work/layout.txt"
  python3 "$here/check_toolbar_layout.py" "$work/layout.txt" "$bar" "$@" || fail "stored layout: see above"
}

# 1. Docked at the top, dragged by its gripper to the left edge.
start_program
bar_place top
client_in_frame
drag_to $((bar_left + 3)) $(((bar_top + bar_bottom) / 2)) $((cl + 1)) $((ct + 160))
[ "$HEIGHT" -gt "$WIDTH" ] && [ "$X" -le "$cl" ] && [ $((X + WIDTH)) -gt "$cl" ] ||
  fail "the outline at the left edge is ${WIDTH}x${HEIGHT}+$X+$Y, not a column across it"
echo "outline while held ${WIDTH}x${HEIGHT}+$X+$Y"
xdotool mouseup 1
bar_place left
[ "$bar_left" = "$cl" ] && [ "$bar_top" = "$ct" ] || fail "the bar docked at $bar_left,$bar_top, not at $cl,$ct"
column_at_left_edge
quit_program
stored_layout left

# 2. The next start keeps it there.
start_program
bar_place left
column_at_left_edge

# 3. Dragged off into the middle: it floats in a frame of its own.
drag_to $((bar_left + 12)) $((bar_top + 3)) $(((cl + cr) / 2)) $(((ct + cb) / 2))
[ "$WIDTH" -gt "$HEIGHT" ] || fail "the outline off the edges is ${WIDTH}x${HEIGHT}, not a row"
xdotool mouseup 1
bar_place float
floating=$(wait_window "^$title\$" "$pid") || fail "no frame of the floating bar"
eval "$(xdotool getwindowgeometry --shell "$floating")"
float_at="${WIDTH}x${HEIGHT}+$X+$Y"
[ "$bar_left" -ge "$X" ] && [ "$bar_right" -le $((X + WIDTH)) ] && [ "$bar_bottom" -le $((Y + HEIGHT)) ] ||
  fail "the bar $bar_left,$bar_top-$bar_right,$bar_bottom lies outside its frame $float_at"
pictures_in "$float_at" || fail "no row of the bar's pictures in its frame: $(cat "$work/why.txt")"
echo "floating frame $float_at"
float_left=$bar_left float_top=$bar_top
quit_program
stored_layout float "$float_left" "$float_top"
start_program
bar_place float
[ "$bar_left,$bar_top" = "$float_left,$float_top" ] || fail "after the start the bar is at $bar_left,$bar_top, not $float_left,$float_top"
floating=$(wait_window "^$title\$" "$pid") || fail "no frame of the floating bar after the start"
eval "$(xdotool getwindowgeometry --shell "$floating")"
[ "${WIDTH}x${HEIGHT}+$X+$Y" = "$float_at" ] || fail "after the start the bar floats at ${WIDTH}x${HEIGHT}+$X+$Y, not $float_at"

# 4. Its caption drags it back to the top edge.
# Raised first: at the start it lies under the frame (see above).
xdotool windowraise "$floating"
drag_to $((X + 40)) $((Y + 8)) $((cl + 200)) $((ct + 1))
[ "$WIDTH" -gt "$HEIGHT" ] || fail "the outline at the top edge is ${WIDTH}x${HEIGHT}, not a row"
xdotool mouseup 1
bar_place top
[ "$bar_left" = "$cl" ] && [ "$bar_top" = "$ct" ] || fail "the bar docked at $bar_left,$bar_top, not at $cl,$ct"
pictures_in "$((cr - cl))x40+$cl+$ct" || fail "no row of the bar's pictures along the top: $(cat "$work/why.txt")"
quit_program
stored_layout top
echo "toolbar_drag_test: all checks passed"
