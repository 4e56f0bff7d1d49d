#!/usr/bin/env bash
# Layout objects dragged and dropped with the mouse, from the program's
# windows under Wine on the display (xdotool, waits on the trace):
#  - two files `tqdb build` makes: Source (Name, City) with a form holding
#    a City field, Target (Zip, City: another key) with a Zip field; both
#    opened in one program, each window in layout mode, side by side
#    (Window > Tile Vertically);
#  - Source's City field pressed and dragged onto Target's layout and
#    released: Target holds a new field object whose corner is where the
#    drag carried the field's corner (Python: its bounds in Source, the
#    press, the release and where each window shows its layout's corner),
#    showing Target's own City field; Source keeps its field;
#  - the field dragged over Target's window and back onto Source's and
#    released there: it is moved in Source by the drag's offset snapped to
#    the window's grid (Python, from the press and the release); again with
#    Ctrl held once back over Source: duplicated there, the same way;
#  - another program's text: a small Windows program's window pressed
#    starts the system's drag with the text as CF_TEXT and CF_UNICODETEXT,
#    the mouse taken over Target's layout and released: Target holds a text
#    object with that text whose top-left is the release point (Python);
#  - the same program's picture (an enhanced metafile of 72 by 36 points):
#    Target holds a picture object that size from the release point;
#  - Target's Zip field dragged onto that program's window: the drop there
#    reads the field's picture, a metafile of its bounds' size (Python:
#    points to hundredths of a millimetre) and a bitmap of that many points,
#    and an object descriptor naming Target's window with that size and
#    where the press held the field;
#  - both layouts committed (View > Browse in each), File > Exit; `tqdb
#    layouts --contents` of both files shows all of this.
# usage: layout_drag_drop_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <drag_source.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 source_exe=$5
test_name=layout_drag_drop_test
source "$here/browse_helpers.sh"

source_file=$work/Source.TQ5 target_file=$work/Target.TQ5
cat >"$work/source.txt" <<'FIXTURE'
field Name text
field City text
record Ann|London
layout Form
part body 320
field City 40 40 56 200
FIXTURE
cat >"$work/target.txt" <<'FIXTURE'
field Zip text
field City text
record 0150|Oslo
layout Form
part body 320
field Zip 20 20 36 160
FIXTURE
tqdb build "$(winpath "$source_file")" "$(winpath "$work/source.txt")" >/dev/null || fail "tqdb did not build Source"
tqdb build "$(winpath "$target_file")" "$(winpath "$work/target.txt")" >/dev/null || fail "tqdb did not build Target"
tqdb fields "$(winpath "$target_file")" >"$work/target-fields.txt" || fail "tqdb lists no fields of Target"

start_program "$(winpath "$source_file")"
content_at 1 >/dev/null || fail "Source was not drawn"
grep -q '^drag and drop ready ' "$log" || fail "the drag manager is not ready: $(grep '^drag and drop' "$log")"
enter_layout_mode
keys_to "$frame" ctrl+o
dialog=$(wait_window '^Open$' "$pid") || fail "File > Open shows no open dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$(winpath "$target_file")"
xdotool key Return
wait_line '^open Target\.TQ5 client ' >/dev/null || fail "Target did not open"
drawn=$(grep -c '^page-background mode 2 ' "$log")
enter_layout_mode
wait_count '^page-background mode 2 ' $((drawn + 1)) || fail "Target's layout was not drawn"
# Window > Tile Vertically: Target's window on the left, Source's on the
# right. Each window's layout corner on the screen from its first drawing
# since, told apart by where it lies.
drawn=$(grep -c '^page-background mode 2 ' "$log")
frame_menu alt+w v
corner_of() {
  local side=$1
  for _ in $(seq 100); do
    local line
    line=$(grep '^page-background mode 2 ' "$log" | tail -n +$((drawn + 1)) | awk -v side="$side" '
      { for (i = 1; i <= NF; i++) if ($i == "printable") { top = $(i+1); left = $(i+2) } else if ($i == "at") { x = $(i+1); y = $(i+2) } }
      (side == "right" && x > 640) || (side == "left" && x < 640) { print x + left, y + top }' | tail -1)
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.2
  done
  return 1
}
read -r slx sly < <(corner_of right) || fail "Window > Tile Vertically did not put Source's window on the right: $(grep '^page-background' "$log" | tail -2)"
read -r tlx tly < <(corner_of left) || fail "Window > Tile Vertically did not put Target's window on the left"

# A press at $2 $3, the mouse moved in steps through the points after it
# ("handed" after a point: until the drag manager has taken the drag
# there; "ctrl": Ctrl held from there to the release) and released at the
# last, so that the drag loops see it travel; waits for one more trace
# line matching $1.
drag_path() {
  local pattern=$1 count handed x=$2 y=$3 ctrl=""
  count=$(grep -cE "$pattern" "$log")
  handed=$(grep -c '^layout drag out records ' "$log")
  shift 3
  xdotool mousemove --sync "$x" "$y" mousedown 1
  while [ $# -gt 0 ]; do
    if [ "$1" = handed ]; then
      wait_count '^layout drag out records ' $((handed + 1)) || { xdotool mouseup 1; fail "the drag manager did not take the drag"; }
      shift
      continue
    fi
    if [ "$1" = ctrl ]; then
      ctrl=1
      xdotool keydown Control_L
      shift
      continue
    fi
    for step in 1 2 3 4 5 6; do xdotool mousemove --sync $((x + ($1 - x) * step / 6)) $((y + ($2 - y) * step / 6)); done
    x=$1 y=$2
    shift 2
  done
  xdotool mousemove --sync $((x + 1)) "$y" mousemove --sync "$x" "$y"
  xdotool mouseup 1
  [ -z "$ctrl" ] || xdotool keyup Control_L
  wait_count "$pattern" $((count + 1))
}

# A click at $2 $3 making window $1 the active one (the click itself goes
# to the activation).
activate_at() {
  local activations
  activations=$(grep -c "^activate $1\\.TQ5 1\$" "$log")
  click "$2" "$3"
  wait_count "^activate $1\\.TQ5 1\$" $((activations + 1)) || fail "the click did not make $1's window the active one"
}

# 1. Source's City field onto Target's layout, once Source's window is the
#    active one.
activate_at Source $((slx + 300)) $((sly + 150))
click $((slx + 300)) $((sly + 150))
wait_line '^layout marquee selected 0 ' >/dev/null || fail "the click on Source's empty place was not taken"
press_x=$((slx + 100)) press_y=$((sly + 48)) drop_x=$((tlx + 200)) drop_y=$((tly + 150))
drag_path '^layout drag out ended ' $press_x $press_y $((press_x + 40)) $press_y $drop_x $drop_y handed ||
  fail "the drag onto Target did not end: $(grep -E '^layout (drag|drop)' "$log" | tail -3)"
wait_line '^layout drag out ended 0 dropped 1 on source 0 ' >/dev/null ||
  fail "the drag was not dropped onto Target: $(grep -E '^layout (drag|drop)' "$log" | tail -3)"
read -r dropped_bounds < <(python3 -c '
import sys
t, l, b, r, px, py, sx, sy, dx, dy, tx, ty = map(int, sys.argv[1:])
# The field corner moves with the mouse, then into Target layout points.
top, left = sy + t + dy - py - ty, sx + l + dx - px - tx
print(top, left, top + b - t, left + r - l)' 40 40 56 200 $press_x $press_y "$slx" "$sly" $drop_x $drop_y "$tlx" "$tly")
wait_line "^layout paste selected 1 bounds $dropped_bounds " >/dev/null ||
  fail "the field did not land at $dropped_bounds: $(grep -E '^layout (paste|drop)' "$log" | tail -3)"

# 2. Over Target and back onto Source: moved by the offset on Source's grid.
click $((slx + 300)) $((sly + 150))
wait_count '^layout marquee selected 0 ' 2 || fail "the second click on Source's empty place was not taken"
back_x=$((slx + 130)) back_y=$((sly + 90))
drag_path '^layout drag out ended ' $press_x $press_y $((press_x + 40)) $press_y $drop_x $drop_y handed $back_x $back_y ||
  fail "the drag back onto Source did not end"
wait_line '^layout drag out ended 0 dropped 1 on source 1 ' >/dev/null ||
  fail "the drag back was not dropped on Source: $(grep -E '^layout (drag|drop)' "$log" | tail -3)"
grid=$(wait_line '^layout drag grid ' | awk '{ print $4 }')
# The move from a press at $1 $2 to a release at $3 $4 on Source's grid.
snapped_offset() {
  TESTS_DIR=$here python3 - "$grid" "$@" <<'EOF'
import os, sys
sys.path.insert(0, os.environ["TESTS_DIR"])
from grid_snap import snap
grid, px, py, bx, by = map(int, sys.argv[1:])
print(snap(bx - px, grid), snap(by - py, grid))
EOF
}
read -r mh mv < <(snapped_offset $press_x $press_y $back_x $back_y)
wait_line "^layout moved by $mh $mv$" >/dev/null || fail "Source's field was not moved by $mh $mv: $(grep -E '^layout (moved|drop)' "$log" | tail -2)"

# 2b. Again from where it went, Ctrl held once back on Source: duplicated
#     there by the offset on the grid.
again_x=$((press_x + mh)) again_y=$((press_y + mv)) copy_x=$((again_x + 50)) copy_y=$((again_y + 110))
drag_path '^layout drag out ended ' $again_x $again_y $((again_x + 40)) $again_y $drop_x $drop_y handed ctrl \
  $copy_x $copy_y || fail "the drag back onto Source with Ctrl did not end"
wait_line '^layout drag out ended 0 dropped 1 on source 1 by [-0-9]+ [-0-9]+ copy 1$' >/dev/null ||
  fail "the drag back with Ctrl was not a copy on Source: $(grep -E '^layout (drag|drop)' "$log" | tail -3)"
read -r ch cv < <(snapped_offset $again_x $again_y $copy_x $copy_y)
wait_line "^layout duplicated 1 by $ch $cv$" >/dev/null ||
  fail "Source's field was not duplicated by $ch $cv: $(grep -E '^layout (duplicated|moved|drop)' "$log" | tail -2)"

# Another program's drag of its arguments ($3...) from its window, the
# mouse taken to $1 $2 on Target's layout and released there; its output
# in $work/other-N.txt. Waits for Target's drop.
others=0
drag_from_other_program() {
  local to_x=$1 to_y=$2 out drops
  shift 2
  others=$((others + 1))
  out=$work/other-$others.txt
  "$wine_run" "$source_exe" "$@" >"$out" 2>&1 &
  pids+=("$!")
  for _ in $(seq 150); do grep -q '^ready ' "$out" && break; sleep 0.2; done
  read -r rx ry < <(grep '^ready ' "$out" | tr -d '\r' | awk '{ print $2, $3 }') ||
    fail "the other program showed no window: $(cat "$out")"
  drops=$(grep -c '^layout drop Target\.TQ5 at ' "$log")
  xdotool mousemove --sync "$rx" "$ry" mousedown 1
  for _ in $(seq 100); do grep -q '^drag started' "$out" && break; sleep 0.1; done
  grep -q '^drag started' "$out" || { xdotool mouseup 1; fail "the other program started no drag"; }
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((rx + (to_x - rx) * step / 8)) $((ry + (to_y - ry) * step / 8))
  done
  xdotool mousemove --sync $((to_x + 1)) "$to_y" mousemove --sync "$to_x" "$to_y"
  xdotool mouseup 1
  for _ in $(seq 150); do grep -q '^drag ended' "$out" && break; sleep 0.2; done
  grep -q '^drag ended 00040100 1' "$out" ||
    fail "the other program's drag was not dropped as a copy: $(tr -d '\r' <"$out" | tail -2); $(grep -E '^layout (drag|drop)' "$log" | tail -3)"
  wait_count '^layout drop Target\.TQ5 at ' $((drops + 1)) || fail "Target took no drop of $1"
}
# Where a release at screen point $1 $2 stands in Target's layout.
target_point() { python3 -c 'import sys; x, y, lx, ly = map(int, sys.argv[1:]); print(y - ly, x - lx)' "$1" "$2" "$tlx" "$tly"; }

# 3. Another program's text onto Target's layout.
text="Dragged from elsewhere"
text_x=$((tlx + 250)) text_y=$((tly + 220))
drag_from_other_program $text_x $text_y text "$text"
read -r text_top text_left < <(target_point $text_x $text_y)
wait_line "^layout paste text [0-9]+ length ${#text} bounds $text_top $text_left " >/dev/null ||
  fail "the text was not placed at $text_top $text_left: $(grep -E '^layout (paste|drop)' "$log" | tail -3)"

# 4. Another program's picture, 72 by 36 points, onto Target's layout.
picture_x=$((tlx + 60)) picture_y=$((tly + 240))
drag_from_other_program $picture_x $picture_y picture 72 36
read -r picture_bounds < <(python3 -c 'import sys; x, y, lx, ly, w, h = map(int, sys.argv[1:]); print(y - ly, x - lx, y - ly + h, x - lx + w)' \
  $picture_x $picture_y "$tlx" "$tly" 72 36)
wait_line "^layout drop picture [0-9]+ [A-Z+ ]+ bounds $picture_bounds uses 1$" >/dev/null ||
  fail "the picture was not placed at $picture_bounds: $(grep -E '^layout (drop|paste)' "$log" | tail -3)"

# 5. Target's Zip field dragged onto another program's window: the drop
#    there reads the field's picture as a metafile and a bitmap of its
#    bounds' size.
out=$work/other-target.txt
"$wine_run" "$source_exe" target >"$out" 2>&1 &
pids+=("$!")
for _ in $(seq 150); do grep -q '^ready ' "$out" && break; sleep 0.2; done
read -r ox oy < <(grep '^ready ' "$out" | tr -d '\r' | awk '{ print $2, $3 }') ||
  fail "the other program showed no window to drop on: $(cat "$out")"
activate_at Target $((tlx + 400)) $((tly + 280))
click $((tlx + 400)) $((tly + 280))
wait_count '^layout marquee selected 0 ' 3 || fail "the click on Target's empty place was not taken"
zip_x=$((tlx + 90)) zip_y=$((tly + 28))
drag_path '^layout drag out ended ' $zip_x $zip_y $((zip_x + 40)) $zip_y "$ox" "$oy" handed ||
  fail "the drag onto the other program did not end"
wait_line '^layout drag out ended 0 dropped 1 on source 0 ' >/dev/null ||
  fail "the drag was not dropped on the other program: $(grep -E '^layout (drag|drop)' "$log" | tail -3)"
for _ in $(seq 150); do grep -q '^dropped ' "$out" && break; sleep 0.2; done
read -r picture_told < <(grep '^dropped ' "$out" | tr -d '\r') || fail "the other program read no drop: $(cat "$out")"

# Both layouts committed: Target's window is the front one, then Source's.
commit_view() {
  local commits
  commits=$(grep -c '^layout committed 0 ' "$log")
  xdotool windowfocus --sync "$frame" 2>/dev/null
  open_popup alt+v || fail "the View menu did not open"
  xdotool key b
  wait_count '^layout committed 0 ' $((commits + 1)) || fail "View > Browse did not commit $1's layout"
}
commit_view Target
activate_at Source $((slx + 400)) $((sly + 280))
commit_view Source
quit_program

tqdb layouts "$(winpath "$target_file")" --contents >"$work/target-layouts.txt" || fail "tqdb lists no layouts of Target"
tqdb layouts "$(winpath "$source_file")" --contents >"$work/source-layouts.txt" || fail "tqdb lists no layouts of Source"
python3 - "$work" "$dropped_bounds" "$mh" "$mv" "$text_top" "$text_left" "$text" "$picture_bounds" "$picture_told" \
  $((zip_x - tlx)) $((zip_y - tly)) "$ch" "$cv" <<'EOF' || fail "the files do not hold what was dropped"
import sys
work, dropped, mh, mv, top, left, text = sys.argv[1], sys.argv[2].split(), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6], sys.argv[7]
picture, told = sys.argv[8].split(), sys.argv[9].split()
def objects(name):
    found = []
    for line in open(f"{work}/{name}-layouts.txt", encoding="latin-1").read().split("\n"):
        if line.startswith("layout 2 "):
            break
        if line.startswith("  object "):
            found.append({"words": line.split(), "more": []})
        elif line.startswith("    ") and found:
            found[-1]["more"].append(line.strip())
    return found
keys = {}
for line in open(f"{work}/target-fields.txt", encoding="latin-1"):
    words = line.split()
    if len(words) >= 3 and words[0].isdigit():
        keys[words[2]] = words[1]
target = objects("target")
fields = [o for o in target if o["words"][3] == "0" and o["words"][5:9] == dropped]
assert len(fields) == 1, ("no field object at", dropped, [o["words"] for o in target])
shown = [m.split()[1] for m in fields[0]["more"] if m.startswith("field ")]
assert shown == [keys["City"]], ("the dropped field shows", shown, "not Target's City", keys["City"])
texts = [o for o in target if o["words"][3] == "1"]
assert len(texts) == 1, [o["words"] for o in target]
assert texts[0]["words"][5:7] == [top, left], ("the text object stands at", texts[0]["words"][5:7], "not", top, left)
assert ("text " + text) in texts[0]["more"], texts[0]["more"]
pictures = [o for o in target if o["words"][3] == "2"]
assert len(pictures) == 1 and pictures[0]["words"][5:9] == picture, ("no picture object at", picture, [o["words"] for o in target])
# The Zip field's picture as the other program read it: a metafile picture
# (MM_ANISOTROPIC) of its bounds in hundredths of a millimetre, a bitmap of
# its bounds in points.
zip_field = target[0]["words"]
zip_top, zip_left, zip_bottom, zip_right = map(int, zip_field[5:9])
width, height = zip_right - zip_left, zip_bottom - zip_top
hundredths = lambda points: int(points * 2540 / 72 + 0.5)
# The descriptor: that size, the press's place in the field, the window.
press_h, press_v = int(sys.argv[10]) - zip_left, int(sys.argv[11]) - zip_top
want_told = ["dropped", "metafile", "8", str(hundredths(width)), str(hundredths(height)), "bitmap", str(width), str(height),
             "descriptor", str(width), str(height), str(press_h), str(press_v), "Target.TQ5"]
assert told == want_told, ("the other program read", told, "not", want_told)
source = objects("source")
ch, cv = int(sys.argv[12]), int(sys.argv[13])
assert len(source) == 2 and all(o["words"][3] == "0" for o in source), [o["words"] for o in source]
for obj, (h, v) in zip(source, [(mh, mv), (mh + ch, mv + cv)]):
    want = [str(40 + v), str(40 + h), str(56 + v), str(200 + h)]
    assert obj["words"][5:9] == want, ("Source's field stands at", obj["words"][5:9], "not", want)
EOF
echo "$test_name: passed"
