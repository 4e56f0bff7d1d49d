#!/usr/bin/env bash
# Drives the list control demonstration with xdotool on the display and
# compares what the dialog heard with what the list must do:
#   a click on Alpha's name selects row 0;
#   Down, Down (onto the separator at row 2) ends on Gamma (row 3);
#   End (the last row is a separator) ends on Delta (row 4);
#   Shift+Up selects Gamma and Delta with the focus on Gamma;
#   Space with both selected and Gamma checked unchecks both: one WM_COMMAND
#     code 40, Beta alone checked;
#   a click in Alpha's check box (Alpha not selected) checks only Alpha; a
#     screenshot then shows the check-box strip's (bitmap 31000) checked box
#     on Alpha and Beta, its unchecked box on Gamma and Delta, none on the
#     separators;
#   Ctrl+Down moves Gamma below Delta (MoveItem 3 4); a second Ctrl+Down
#     stops at the separator below (no MoveItem);
#   two clicks on the Name header sort ascending, then descending;
#   Gamma's handle (row 0) pressed and held over row 2 frames row 2 in grey
#     (pixels of a screenshot) and moves nothing yet; the release there calls
#     MoveItem 0 2;
#   Delta's handle (row 0) held below the list moves the row down by the
#     auto-scroll timer until the separator at row 4 stops it; the release
#     calls MoveItem 0 3;
#   Return closes the dialog with OK.
# Then the pickers dialog (the state lines give each picker's Move/Clear text
# from string list 24008 and which buttons are enabled):
#   a source row clicked turns the button into Move; Move moves it, the
#     destination takes the focus and the button is disabled;
#   a destination row clicked turns it into Clear; Clear moves the row back;
#   a double click on a source row moves it; Move All and Clear All move
#     every row and are enabled only while their list has rows;
#   in the edit picker, Move adds the chosen name to the edit, Clear All
#     empties it, and a character typed into the edit enables Clear All.
# usage: list_demo_test.sh <wine-run> <list-demo.exe> <work folder> <resource images folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "$*" >&2; cat "$out" "$work/stderr.txt" >&2 || true; exit 1; }
count() { tr -d '\r' <"$out" | grep -c -- "$1" || true; }
wait_for() {  # pattern [count]: until that many lines match, at most 30 s
  local want=${2:-1}
  for _ in $(seq 1 150); do
    [ "$(count "$1")" -ge "$want" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [ "$(count "$1")" -ge "$want" ] && return 0
  fail "the program never wrote \"$1\" ($want times)"
}
line() { tr -d '\r' <"$out" | grep -- "$1" | tail -1; }
middle() {  # "<word> <n> l t r b" -> "x y"
  local w=($1)
  local n=${#w[@]}
  echo $(((w[n - 4] + w[n - 2]) / 2)) $(((w[n - 3] + w[n - 1]) / 2))
}
focus_dialog() { xdotool windowfocus --sync "$window" 2>/dev/null || true; }
click() {  # x y
  xdotool windowraise "$window" 2>/dev/null || true
  xdotool mousemove "$1" "$2" click 1
  focus_dialog
}
keys() { focus_dialog; xdotool key --delay 60 "$@"; }
# The colour of one screen pixel as six hex digits.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1 | tr -d '#'; }

find_window() {  # title: the visible window into $window, at most 30 s
  window=""
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && return 0
    sleep 0.2
  done
  fail "no $1 window"
}

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 work=$4
  out="$work/record.txt"
  "$wine_run" "$demo" >"$out" 2>"$work/stderr.txt" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  wait_for '^ready'
  find_window 'List Demo'

  read -r x y < <(middle "$(line '^row 0 ')")
  click $((x + 20)) "$y"
  wait_for '^selchange focus 0 selected 0 $'
  keys Down
  wait_for '^selchange focus 1 selected 1 $'
  keys Down
  wait_for '^selchange focus 3 selected 3 $'
  keys End
  wait_for '^selchange focus 4 selected 4 $'
  keys shift+Up
  wait_for '^selchange focus 3 selected 3 4 $'
  keys space
  wait_for '^checks '
  read -r _ checkbox_x < <(line '^checkbox ')
  read -r _ y < <(middle "$(line '^row 0 ')")
  click "$checkbox_x" "$y"
  wait_for '^checks ' 2
  import -window root "$work/checks.png"
  keys ctrl+Down
  wait_for '^move '
  keys ctrl+Down
  read -r x y < <(middle "$(line '^header 0 ')")
  click "$x" "$y"
  wait_for '^sort '
  # Away from the first click, so that the two are not one double click.
  click $((x - 30)) "$y"
  wait_for '^sort ' 2

  read -r _ handle_x < <(line '^handle ')
  read -r _ y0 < <(middle "$(line '^row 0 ')")
  read -r _ y2 < <(middle "$(line '^row 2 ')")
  read -r -a row0 <<<"$(line '^row 0 ')"
  read -r -a row2 <<<"$(line '^row 2 ')"
  xdotool windowraise "$window" 2>/dev/null || true
  xdotool mousemove "$handle_x" "$y0" mousedown 1
  wait_for '^dragging 0$'
  xdotool mousemove "$handle_x" "$y2"
  wait_for '^dragging 2$'
  [ "$(count '^move ')" -eq 1 ] || fail "a row moved before the release"
  # The frame's top and bottom edges, two pixels each, across the row.
  x_mid=$(((row2[2] + row2[4]) / 2))
  frame=""
  for _ in $(seq 1 50); do  # until the row is drawn framed
    frame="$(pixel "$x_mid" $((row2[3] + 1))) $(pixel "$x_mid" $((row2[5] - 2)))"
    [ "$frame" = "808080 808080" ] && break
    sleep 0.1
  done
  [ "$frame" = "808080 808080" ] || fail "row 2 is not framed while dragged over (pixels $frame)"
  [ "$(pixel "$x_mid" $((row0[3] + 1)))" != 808080 ] || fail "row 0 keeps a frame while another row is dragged"
  xdotool mouseup 1
  wait_for '^move ' 2

  read -r -a list_rect <<<"$(line '^list ')"
  xdotool mousemove "$handle_x" "$y0" mousedown 1
  wait_for '^dragging 0$' 2
  xdotool mousemove "$handle_x" $((list_rect[4] + 25))
  wait_for '^dragging 3$'
  xdotool mouseup 1
  wait_for '^move ' 3
  focus_dialog
  keys Return
  wait_for '^result'

  wait_for '^ready pickers'
  find_window 'Picker Demo'
  read -r _ first_row row_height < <(line '^firstrow ' | sed 's/rowheight //')
  at_row() {  # list id, row -> "x y" of the row's text
    local r=($(line "^item $1 "))
    echo $((r[2] + 25)) $((r[3] + first_row + $2 * row_height + row_height / 2))
  }
  at_item() { middle "$(line "^item $1 ")"; }
  click_at() { read -r x y < <("$@"); click "$x" "$y"; }
  # Picked in the source: Move.
  click_at at_row 1001 1
  wait_for '^state Move on on off | Move off off$'
  click_at at_item 1003
  wait_for '^moved Courier $'
  # Picked in the destination: Clear, and back.
  click_at at_row 1002 0
  wait_for '^state Clear on on on | '
  click_at at_item 1003
  wait_for '^cleared Courier $'
  # A double click in the source moves; Move All and Clear All.
  read -r x y < <(at_row 1001 0)
  xdotool windowraise "$window" 2>/dev/null || true
  xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
  wait_for '^moved Arial $'
  click_at at_item 1004
  wait_for '^moved Symbol Times Courier $'
  click_at at_item 1005
  wait_for '^cleared Arial Symbol Times Courier $'
  # The edit picker: Move collects into the edit; typing enables Clear All.
  click_at at_row 1011 2
  wait_for '^state .* | Move on off$'
  click_at at_item 1013
  wait_for '^moved Symbol $'
  click_at at_item 1015
  wait_for '^cleared all$'
  click_at at_item 1012
  keys x
  wait_for '^state .* | Move off on$' 2
  focus_dialog
  keys Return
  wait_for '^pickers result'
  wait "$pid" || true
  exit 0
fi

wine_run=$1 demo=$2 work=$3/list-demo images=$4
rm -rf "$work"
mkdir -p "$work"
out="$work/record.txt"
"$here/../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work"
tr -d '\r' <"$out" | grep -E '^(selchange|checks|move|cleared|state|sort|order|dragging|result|pickers result)' >"$work/heard.txt"
cat >"$work/expected.txt" <<'EXPECTED'
selchange focus 0 selected 0 
selchange focus 1 selected 1 
selchange focus 3 selected 3 
selchange focus 4 selected 4 
selchange focus 3 selected 3 4 
checks Beta 
checks Alpha Beta 
move 3 4
order Alpha Beta - Delta Gamma - 
selchange focus 4 selected 4 
sort 0 1
order - - Alpha Beta Delta Gamma 
sort 0 0
order Gamma Delta Beta Alpha - - 
dragging 0
dragging 2
move 0 2
order Delta Beta Gamma Alpha - - 
selchange focus 2 selected 2 
dragging 0
dragging 1
dragging 2
dragging 3
move 0 3
order Beta Gamma Alpha Delta - - 
selchange focus 3 selected 3 
result 1
state Move off on off | Move off off
state Move on on off | Move off off
moved Courier 
state Move off on on | Move off off
state Clear on on on | Move off off
cleared Courier 
state Move off on off | Move off off
state Move on on off | Move off off
moved Arial 
state Move off on on | Move off off
moved Symbol Times Courier 
state Move off off on | Move off off
cleared Arial Symbol Times Courier 
state Move off on off | Move off off
state Move off on off | Move on off
moved Symbol 
state Move off on off | Move off on
cleared all
state Move off on off | Move off off
state Move off on off | Move off on
pickers result 1
EXPECTED
diff -u "$work/expected.txt" "$work/heard.txt" || fail "the list did not behave as expected"

# Which box of the strip each row shows: the strip's images searched near
# the row's left edge, vertically centred.
boxes=$(python3 - "$work/checks.png" "$images/list31000.bmp" "$out" <<'PYTHON'
import subprocess, sys
shot, strip, record = sys.argv[1:4]

def grid(path, crop=None):
    command = ["convert", path] + (["-crop", crop, "+repage"] if crop else []) + ["-depth", "8", "txt:-"]
    pixels = {}
    for row in subprocess.run(command, capture_output=True, text=True, check=True).stdout.splitlines()[1:]:
        where, _, rest = row.partition(":")
        x, y = (int(v) for v in where.split(","))
        pixels[(x, y)] = tuple(int(float(v)) for v in rest.split("(")[1].split(")")[0].split(",")[:3])
    return pixels

images = grid(strip)
size = 13
kinds = {name: {(x, y): images[(x + 13 * i, y)] for x in range(size) for y in range(size)}
         for i, name in enumerate(["unchecked", "checked"])}
found = []
for line in open(record).read().replace("\r", "").splitlines():
    if not line.startswith("row "):
        continue
    left, top, right, bottom = (int(v) for v in line.split()[2:6])
    middle = (top + bottom - size) // 2
    area = grid(shot, "%dx%d+%d+%d" % (12 + size, size, left, middle))
    shown = "none"
    for name, image in kinds.items():
        for dx in range(12):
            if all(area.get((x + dx, y)) == colour for (x, y), colour in image.items()):
                shown = name
    found.append(shown)
print(" ".join(found))
PYTHON
)
[ "$boxes" = "checked checked none unchecked unchecked none" ] || fail "check boxes shown: $boxes"
echo "list control checks passed"
