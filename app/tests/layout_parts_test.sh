#!/usr/bin/env bash
# Layout mode's parts from the program's menus, under Wine on the display,
# driven with xdotool and waiting on the program's trace (TABULO_EVENT_LOG),
# on a copy of the sample:
#  - View > Layout draws each part's boundary as a dotted grey line one row
#    above its bottom, at the rows Python works out from the parts `tqdb
#    layouts` lists (50, 320 and 360 points; every other pixel black, the
#    layout's bottom line, drawn again in dark grey, three in four; read
#    off a screenshot beside the objects), and the rows between show none;
#  - each part's label tab stands on its boundary, and tesseract reads in it
#    the name the resource list 1001 gives the part's type (Header, Body,
#    Footer, read from app_resources.rc);
#  - the pointer over the body's boundary shows the boundary cursor (kind 8
#    in the trace);
#  - dragging the body's boundary down 30 points moves the boundaries below
#    it by 30 (the trace and the screenshot's rows); Edit > Undo puts them
#    back (the rows again) and Ctrl+Z does the drag again;
#  - the bottom bar's part-label button puts the labels in a column left
#    of the layout (the layout moved right by it), the body's turned to
#    read upward and read by tesseract turned back; a press held on it
#    shows it across at its foot (tesseract), selected while the pointer
#    is inside it, and the release draws that place as before; a second
#    click puts them back;
#  - at zooms 50 and 200 (View > Zoom Out and Zoom In) the boundaries are
#    traced at the rows the zoom scales them to and the screenshot shows
#    those in view (the window shows 356 rows: at zoom 100 the footer's
#    boundary and label lie just below, so two labels are read);
#  - at zoom 25 the body dragged taller than a page shows page-break lines
#    at each page body from its top (Python, from the test printer's page
#    height in the trace less the header and footer), and Undo takes it back;
#    the footer's boundary dragged up stops at the lowest object (Python,
#    from the objects `tqdb layouts` lists), and Undo takes it back;
#  - View > Browse commits the layout; after File > Exit `tqdb layouts`
#    lists the footer's objects 30 points lower, the body 30 points higher
#    and every other object where it was;
#  - opened again, the part tool dragged from the status strip into the
#    body opens the part definition dialog (the kinds a part between the
#    header and the body may take: leading grand summary and sub-summary);
#    a sub-summary by City made there is carved out of the body's top down
#    to the drop (the trace's kinds and bottoms), Ctrl+Z takes it back and
#    does it again; a double click on its label opens its definition,
#    turned into a leading grand summary with a new page after every 3,
#    which Ctrl+Z takes back and does again; after File > Exit `tqdb
#    layouts` holds the parts Python carves from the ones listed before
#    (the new part's kind, flags and count);
#  - Layouts > Part Setup: Create makes a sub-summary by City (answered to
#    print above it goes over the body), its row dragged onto the body's
#    moves it below (trailing); a second one by City gives 3751, Total
#    Amount (a summary field) 3058; Ctrl+Z takes the move back and does it
#    again; the header's boundary dragged up to its top collapses it, asks
#    about its objects (3754) and deletes it with them, and Ctrl+Z brings
#    it back; with Shift the trailing sub-summary's label may not be
#    dropped over the grand summary (3752), and dropped on the body moves
#    the part in front of it (leading), which Ctrl+Z takes back; a short
#    Ctrl-click on a label turns the labels into the column;
#    after File > Exit `tqdb layouts` holds the parts Python makes
#    of the ones listed before, the footer's objects 19 points lower and
#    every other object where it was, and `tqdb pages` prints the new
#    grand summary on the first page where the layout has it.
# usage: layout_parts_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=layout_parts_test
source "$here/browse_helpers.sh"
source "$here/status_test_helpers.sh"
check() { python3 "$here/check_part_lines.py" "$@"; }
resources=$here/../../platform/resources

file=$work/Parts.TQ5
cp "$sample" "$file" || fail "no sample database"
tqdb layouts "$(winpath "$file")" >"$work/before.txt" || fail "tqdb lists no layouts"
read -r -a bottoms < <(check rows "$work/before.txt")
[ "${bottoms[*]}" = "50 320 360" ] || fail "the sample's first layout has boundaries at ${bottoms[*]}"
read -r -a rows100 < <(check rows "$work/before.txt" 100)
# The part types of layout 1 and the names list 1001 gives them.
read -r -a types < <(awk '/^layout 2 /{exit} $1 == "part" { printf "%s ", $2 }' "$work/before.txt")
name_of() {
  python3 - "$resources/app_resources.rc" "$1" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding="latin-1").read()
block = re.search(r'^1001 STR_\s*BEGIN(.*?)^END', text, re.S | re.M).group(1)
items = re.findall(r'"(.*?)\\0"', block)
print(items[int(sys.argv[2])])
EOF
}

start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the sample was not drawn"
enter_layout_mode
read -r ox oy < <(wait_line '^page-background mode 2 ' | awk '{ for (i = 1; i <= NF; i++) if ($i == "at") print $(i+1), $(i+2) }')
read -r cw ch < <(wait_line '^page-background mode 2 ' | awk '{ for (i = 1; i <= NF; i++) if ($i == "size") print $(i+1), $(i+2) }')
# Rows are checked beside every object (right of the header's rectangle and
# the fields at zoom 100, right of the labels at the others), in view.
x0=$((lx + 462)) x1=$((ox + cw - 3))

# The rows given (pixels below the layout's top) hold lines (dROW the
# layout's bottom line in dark grey), those after "--" none, once the
# screenshot shows them; rows out of the window's view are left out.
expect_lines() {
  local wanted=() word
  for word in "$@"; do
    if [ "$word" = -- ]; then
      wanted+=(--)
    elif [ $((ly + ${word#d})) -lt $((oy + ch - 1)) ]; then
      wanted+=("${word%%[0-9]*}$((ly + ${word#d}))")
    fi
  done
  for _ in $(seq 25); do
    import -window root "$work/shot.png"
    check lines "$work/shot.png" "$x0" "$x1" "${wanted[@]}" 2>"$work/lines.txt" && return 0
    sleep 0.2
  done
  echo "$(cat "$work/lines.txt")" >&2
  return 1
}
# One step of View > Zoom In (z) or Zoom Out (o): the zoom the parts are drawn at next.
zoom_step() {
  local drawn
  drawn=$(grep -c '^part boundaries ' "$log")
  frame_menu alt+v "$1"
  wait_count '^part boundaries ' $((drawn + 1)) || fail "the parts were not drawn again after a zoom step"
  wait_line '^part boundaries ' | awk '{ print $4 }'
}
# The rows of boundaries at bottoms $2... points at zoom $1.
rows_at() { python3 -c 'import sys; z = int(sys.argv[1]); print(" ".join(str(int(b) * z // 100 - 1) for b in sys.argv[2:]))' "$@"; }

line=$(wait_line '^part boundaries zoom 100 ') || fail "no part boundaries drawn"
[ "${line#*rows }" = "${rows100[*]} breaks" ] || fail "boundary rows traced: $line, expected ${rows100[*]}"
expect_lines "${rows100[@]}" -- 30 $((rows100[1] - 3)) $((rows100[2] - 3)) ||
  fail "no boundary lines at rows ${rows100[*]}"

# The labels: each tab's bottom on its part's boundary line, its text read
# where the whole tab is in view.
import -window root "$work/labels.png"
read_labels=0
for i in 0 1 2; do
  read -r top left bottom right < <(grep "^part label $i type " "$log" | tail -1 | awk '{ print $8, $9, $10, $11 }')
  [ -n "${bottom:-}" ] || fail "part $i has no label"
  [ $((oy + bottom)) = $((ly + rows100[i])) ] || fail "part $i's label ends at $bottom, not on its boundary"
  [ "$bottom" -lt "$ch" ] || continue
  want=$(name_of "${types[i]}")
  text=$(read_region "$work/labels.png" "$((right - left)) $((bottom - top)) $((ox + left)) $((oy + top))" 500)
  grep -qF "$want" <<<"$text" || fail "part $i's label reads [$text], not [$want]"
  read_labels=$((read_labels + 1))
done
[ "$read_labels" -ge 2 ] || fail "only $read_labels labels in view"

# The cursor over the body's boundary.
xdotool mousemove --sync $((lx + 490)) $((ly + rows100[1]))
wait_line '^cursor .* 8$' >/dev/null || fail "the cursor did not change over the body's boundary"

# The drag, Edit > Undo and Ctrl+Z.
moved=("${rows100[0]}" $((rows100[1] + 30)) $((rows100[2] + 30)))
mouse_drag $((lx + 490)) $((ly + rows100[1])) $((lx + 490)) $((ly + rows100[1] + 30))
wait_line '^part 1 boundary dragged 30 applied 30$' >/dev/null ||
  fail "the drag did not resize the body: $(grep '^part ' "$log" | tail -2)"
wait_line "^part resized bottoms 50 350 390$" >/dev/null || fail "the parts did not end at 50 350 390"
expect_lines "${moved[@]}" -- "${rows100[1]}" || fail "the lines did not move with the drag"
# The first item of Edit: its text names the kind ("Undo Move"), no mnemonic.
frame_menu alt+e Return
wait_line "^part undo bottoms 50 320 360$" >/dev/null || fail "Edit > Undo did not put the boundaries back"
expect_lines "${rows100[@]}" -- "${moved[1]}" || fail "the lines did not go back with Undo"
undos=$(grep -c '^part undo ' "$log")
xdotool key --clearmodifiers ctrl+z
wait_count '^part undo ' $((undos + 1)) || fail "Ctrl+Z did nothing"
wait_line "^part undo bottoms 50 350 390$" >/dev/null || fail "a second Undo did not drag again"

# The bottom bar's part-label button: the labels stand in a column left of
# the layout, turned to read upward (the body's read, turned back); a second
# click brings them back under the parts.
read_strip_geometry "2 " || fail "no strip geometry in layout mode"
click_rect "bar R29"
wait_line '^part labels vertical$' >/dev/null || fail "the part-label button did not turn the labels"
read -r column < <(wait_line '^page-background mode 2 ' | awk '{ for (i = 1; i <= NF; i++) if ($i == "printable") print $(i+2) }')
line=$(wait_line '^part label 1 type 4 vertical ') || fail "no vertical label drawn"
read -r top left bottom right < <(awk '{ print $8, $9, $10, $11 }' <<<"$line")
[ "$column" -gt 0 ] && [ "$right" -le "$column" ] && [ "$left" -ge 0 ] ||
  fail "the body's vertical label $left..$right does not lie in the column left of the layout at $column"
[ "$bottom" = $((rows100[1] + 31)) ] || fail "the body's vertical label ends at $bottom, not at its boundary"
want=$(name_of 4) read_ok=""
for _ in 1 2 3; do
  import -window root "$work/vertical.png"
  convert "$work/vertical.png" -crop "$((right - left))x$((ch - 2 - top))+$((ox + left))+$((oy + top))" +repage \
    -rotate 90 -colorspace Gray -resize 400% -bordercolor white -border 20 "$work/turned.png"
  tesseract "$work/turned.png" "$work/turned" --psm 6 >/dev/null 2>&1 && grep -qF "$want" "$work/turned.txt" &&
    { read_ok=1; break; }
  sleep 0.3
done
[ -n "$read_ok" ] || fail "the body's vertical label reads [$(cat "$work/turned.txt" 2>/dev/null)], not [$want]"
# A press held on the body's vertical label shows the label across at its
# foot, as high as the column is wide, readable, selected while the
# pointer is inside it; the release draws the window as it was before.
import -window root "$work/unpressed.png"
xdotool mousemove --sync $((ox + (left + right) / 2)) $((oy + top + 10)) mousedown 1
held=$(wait_line '^part 1 label held tab ') || fail "a long press on the body's vertical label showed nothing"
read -r ht hl hb hr < <(awk '{ print $6, $7, $8, $9 }' <<<"$held")
[ "$hb" = "$bottom" ] && [ $((hb - ht)) = $((right - left)) ] && [ "$hl" -ge 0 ] && [ "$hr" -lt "$cw" ] ||
  fail "the label held shows across at $ht $hl $hb $hr, not at the foot of $top $left $bottom $right"
wait_line '^part 1 label held unselected$' >/dev/null || fail "the label held is not shown unselected"
read_ok=""
for _ in 1 2 3 4 5; do
  import -window root "$work/held.png"
  read_region "$work/held.png" "$((hr - hl)) $((hb - ht)) $((ox + hl)) $((oy + ht))" 500 | grep -qF "$want" &&
    { read_ok=1; break; }
  sleep 0.3
done
[ -n "$read_ok" ] || fail "the label held across reads [$(cat "$work/region.txt")], not [$want]"
xdotool mousemove --sync $((ox + (hl + hr) / 2)) $((oy + (ht + hb) / 2))
wait_line '^part 1 label held selected$' >/dev/null || fail "the pointer inside the label held did not select it"
xdotool mousemove --sync $((ox + hr + 40)) $((oy + ht - 40))
wait_count '^part 1 label held unselected$' 2 || fail "the pointer leaving the label held did not show it unselected"
drawn=$(grep -c '^part boundaries ' "$log")
xdotool mouseup 1
wait_line '^part 1 label released$' >/dev/null || fail "the release of the label held was not seen"
wait_count '^part boundaries ' $((drawn + 1)) || fail "the window was not drawn again after the release"
same=""
for _ in 1 2 3 4 5; do
  import -window root "$work/released.png"
  crop="$((hr - hl))x$((hb - ht))+$((ox + hl))+$((oy + ht))"
  convert "$work/unpressed.png" -crop "$crop" +repage "$work/place-before.png"
  convert "$work/released.png" -crop "$crop" +repage "$work/place-after.png"
  [ "$(compare -metric AE "$work/place-before.png" "$work/place-after.png" null: 2>&1)" = 0 ] && { same=1; break; }
  sleep 0.3
done
[ -n "$same" ] || fail "after the release the label held's place is not drawn as before the press"
click_rect "bar R29"
wait_line '^part labels horizontal$' >/dev/null || fail "a second click did not bring the labels back"
wait_line '^page-background mode 2 .* printable 0 0 ' >/dev/null || fail "the layout did not move back"

# Other zooms: the dragged parts' lines at the rows the zoom scales them to.
for direction in o o z z z z; do
  zoom=$(zoom_step "$direction")
  [ "$zoom" = 50 ] || [ "$zoom" = 200 ] || continue
  read -r -a rows < <(rows_at "$zoom" 50 350 390)
  line=$(wait_line "^part boundaries zoom $zoom ")
  [ "${line#*rows }" = "${rows[*]} breaks" ] || fail "boundary rows at zoom $zoom: $line, expected ${rows[*]}"
  x0=$((lx + 150))
  # At 50 right of the objects and of the printable width's line (540 points).
  [ "$zoom" = 50 ] && x0=$((lx + 272))
  expect_lines "${rows[@]:0:2}" "d${rows[2]}" -- $((rows[0] - 4)) $((rows[1] - 4)) || fail "no boundary lines at rows ${rows[*]} at zoom $zoom"
  checked_zooms="${checked_zooms:-}$zoom "
  [ "$zoom" = 200 ] && break
done
[ "${checked_zooms:-}" = "50 200 " ] || fail "the zooms checked were ${checked_zooms:-none}, not 50 and 200"

# A body taller than a page: at zoom 25 the body's boundary dragged far
# down; page-break lines (the first pattern alone below zoom 100) lie at
# each page body from the body's top, the page body being the test
# printer's page height (its trace) less the header and the footer.
for _ in 1 2 3 4 5; do
  zoom=$(zoom_step o)
  [ "$zoom" = 25 ] && break
done
[ "$zoom" = 25 ] || fail "Zoom Out did not reach 25 %"
drags=$(grep -c '^part 1 boundary dragged ' "$log")
read -r -a rows < <(rows_at 25 50 350 390)
mouse_drag $((lx + 125)) $((ly + rows[1])) $((lx + 125)) $((ly + ch - 20))
wait_count '^part 1 boundary dragged ' $((drags + 1)) || fail "the drag at zoom 25 was not taken"
applied=$(wait_line '^part 1 boundary dragged ' | awk '{ print $7 }')
page=$(wait_line '^print page [0-9]+ x ' | awk '{ print $5 }')
read -r -a expected < <(python3 - "$page" "$applied" <<'EOF2'
import sys
page, applied = int(sys.argv[1]), int(sys.argv[2])
header, body, footer = 50, 300 + applied, 40
page_body = page - header - footer
print(" ".join(str((header + k * page_body) * 25 // 100 - 1) for k in range(1, body // page_body + 1)))
EOF2
)
[ "${#expected[@]}" -ge 1 ] || fail "the body ($((300 + applied)) points) is not taller than a page body"
line=$(wait_line '^part boundaries zoom 25 page body ')
[ "${line##* breaks }" = "${expected[*]}" ] || fail "page breaks traced: $line, expected ${expected[*]}"
x0=$((lx + 60)) x1=$((lx + 130))
expect_lines "${expected[@]}" -- $((expected[0] - 3)) || fail "no page-break lines at rows ${expected[*]}"
undos=$(grep -c '^part undo ' "$log")
xdotool key --clearmodifiers ctrl+z
wait_count '^part undo ' $((undos + 1)) || fail "Ctrl+Z did not undo the drag at zoom 25"
wait_line "^part undo bottoms 50 350 390$" >/dev/null || fail "Undo at zoom 25 did not put the body back"
# The footer's boundary dragged up 80 points stops at its lowest object:
# Python's lowest object bottom from `tqdb layouts` (the footer's fields
# 30 points lower now) less the layout's bottom; Undo takes it back.
lowest=$(python3 - "$work/before.txt" <<'EOF2'
import sys
bottoms = []
for line in open(sys.argv[1]):
    if line.startswith("layout 2 "):
        break
    words = line.split()
    if words[:1] == ["object"] and "skipped" not in words:
        top, bottom = int(words[5]), int(words[7])
        bottoms.append(bottom + (30 if top >= 320 else 0))
print(max(bottoms))
EOF2
)
drags=$(grep -c '^part 2 boundary dragged ' "$log")
mouse_drag $((lx + 125)) $((ly + rows[2])) $((lx + 125)) $((ly + rows[2] - 20))
wait_count '^part 2 boundary dragged ' $((drags + 1)) || fail "the footer's boundary drag was not taken"
line=$(wait_line '^part 2 boundary dragged ')
[ "${line##* applied }" = $((lowest - 390)) ] || fail "the footer's drag: $line, expected to stop at $lowest ($((lowest - 390)))"
wait_line "^part resized bottoms 50 350 $lowest$" >/dev/null || fail "the footer does not end at its lowest object"
undos=$(grep -c '^part undo ' "$log")
xdotool key --clearmodifiers ctrl+z
wait_count '^part undo ' $((undos + 1)) || fail "Ctrl+Z did not undo the footer's drag"
wait_line "^part undo bottoms 50 350 390$" >/dev/null || fail "Undo did not put the footer back"

# View > Browse commits; the file keeps the drag.
# View > Browse, File > Exit, and the layouts `tqdb` lists then, in $1.
commit_and_list() {
  commit_layout_and_quit
  tqdb layouts "$(winpath "$file")" >"$1" || fail "tqdb lists no layouts after the program ended"
}
commit_and_list "$work/after.txt"
check moved "$work/before.txt" "$work/after.txt" 320 360 30 || fail "the stored layout is not the dragged one"

# The part tool and the part definition dialog, on the file as stored now.
start_program "$(winpath "$file")"
content_at 1 >/dev/null || fail "the file was not drawn again"
enter_layout_mode
read -r ox oy < <(wait_line '^page-background mode 2 ' | awk '{ for (i = 1; i <= NF; i++) if ($i == "at") print $(i+1), $(i+2) }')
wait_line '^part boundaries zoom 100 ' >/dev/null || fail "no part boundaries drawn on the second start"
read_strip_geometry "2 " || fail "no strip geometry on the second start"
drop=150
read -r top left bottom right <<<"$(geometry R20)"
mouse_drag $((wx + (left + right) / 2)) $((wy + (top + bottom) / 2)) $((lx + 200)) $((ly + drop))
line=$(wait_line '^part tool drop ') || fail "the part tool was not dropped"
[ "$line" = "part tool drop $drop kind 3 index 1 top 50 height $((drop - 50))" ] || fail "the part tool's drop: $line"
line=$(wait_line '^part dialog open ') || fail "the drop opened no part definition dialog"
[ "$line" = "part dialog open mode 2 index 1 kinds 102,104 checked 102" ] || fail "the dialog opened as: $line"
dialog=$(wait_window "^Part Definition$" "$pid") || fail "no Part Definition window"
# In the part definition dialog $1: the sub-summary radio, and the field
# $2 (City unless given) chosen in the field list, one row down at a time
# (each row traced).
choose_field() {
  local n
  n=$(grep -c '^part dialog field ' "$log")
  keys_to "$1" alt+s alt+d Home
  for _ in $(seq 16); do
    wait_count '^part dialog field ' $((n + 1)) || return 1
    n=$((n + 1))
    [ "$(wait_line '^part dialog field ')" = "part dialog field ${2:-City}" ] && return 0
    xdotool key Down
  done
  return 1
}
choose_field "$dialog" || fail "City was not chosen in the field list"
xdotool key Return
line=$(wait_line '^part dialog ok ') || fail "the dialog did not end with OK"
[ "$line" = "part dialog ok type 3 flags 0000 count 0 break City" ] || fail "the dialog gave $line"
inserted="1:50 3:$drop 4:350 7:390"
[ "$(wait_line '^part inserted kinds ')" = "part inserted kinds $inserted" ] ||
  fail "the parts after the drop: $(wait_line '^part inserted ')"
# Ctrl+Z and the parts' kinds and bottoms it leaves ($1), said as $2.
undo_gives() {
  local undos
  undos=$(grep -c '^part undo kinds ' "$log")
  keys ctrl+z
  wait_count '^part undo kinds ' $((undos + 1)) || fail "Ctrl+Z did nothing: $2"
  [ "$(wait_line '^part undo kinds ')" = "part undo kinds $1" ] || fail "$2 left $(wait_line '^part undo kinds ')"
}
undo_gives "1:50 4:350 7:390" "the undone drop"
undo_gives "$inserted" "the drop done again"

# A double click on the new part's label: its definition, changed.
read -r top left bottom right < <(wait_line '^part label 1 type 3 horizontal ' | awk '{ print $8, $9, $10, $11 }')
[ -n "${right:-}" ] || fail "the new part has no label"
xdotool mousemove --sync $((ox + (left + right) / 2)) $((oy + (top + bottom) / 2)) click --repeat 2 --delay 120 1
wait_line '^part 1 label double-clicked$' >/dev/null || fail "the double click did not open the definition"
line=$(wait_line '^part dialog open mode 0 ') || fail "no definition dialog for the new part"
[ "$line" = "part dialog open mode 0 index 1 kinds 102,104 checked 104" ] || fail "the definition opened as: $line"
dialog=$(wait_window "^Part Definition$" "$pid") || fail "no Part Definition window for the change"
keys_to "$dialog" alt+l alt+a 3 Return
line=$(wait_count '^part dialog ok ' 2 && wait_line '^part dialog ok ') || fail "the change did not end with OK"
[ "$line" = "part dialog ok type 2 flags 0002 count 3 break -" ] || fail "the change gave $line"
changed="1:50 2:$drop 4:350 7:390"
[ "$(wait_line '^part changed kinds ')" = "part changed kinds $changed" ] ||
  fail "the parts after the change: $(wait_line '^part changed ')"
undo_gives "$inserted" "the undone change"
undo_gives "$changed" "the change done again"

# Layouts > Part Setup: Create makes a sub-summary by City, answered to
# print above (placed over the body, 19 points high, the objects below it
# moved down); its row dragged onto the body's turns it trailing (the body
# goes up over it); Ctrl+Z after the dialog takes the move back and does it
# again.
frame_menu alt+l p
setup=$(wait_window "^Part Setup$" "$pid") || fail "Layouts > Part Setup opened no dialog"
[ "$(wait_line '^part setup rows ')" = "part setup rows 1 2 4 7 selected -1" ] ||
  fail "Part Setup lists $(wait_line '^part setup rows ')"
keys_to "$setup" alt+r
line=$(wait_line '^part dialog open mode 1 ') || fail "Create opened no part definition"
[ "$line" = "part dialog open mode 1 index -1 kinds 100,104,105,107 checked 100" ] || fail "Create's dialog: $line"
dialog=$(wait_window "^Part Definition$" "$pid") || fail "no Part Definition window for Create"
choose_field "$dialog" || fail "City was not chosen for the new part"
xdotool key Return
wait_line '^alert-text 2502 ' >/dev/null || fail "no question whether the sub-summary prints above or below"
alert=$(program_window alert) || fail "no question window"
keys_to "$alert" alt+a
[ "$(wait_line '^part dialog question ')" = "part dialog question 3502 answer 3" ] || fail "the question was not answered Above"
created="1:50 2:$drop 3:169 4:369 7:409"
[ "$(wait_line '^part created kinds ')" = "part created kinds $created" ] ||
  fail "Create made $(wait_line '^part created kinds ')"
[ "$(wait_line '^part setup rows ')" = "part setup rows 1 2 3 4 7 selected -1" ] ||
  fail "Part Setup lists $(wait_line '^part setup rows ') after Create"
read -r fx fy < <(wait_line '^part setup row 2 at ' | awk '{ print $6, $7 }')
read -r tx ty < <(wait_line '^part setup row 3 at ' | awk '{ print $6, $7 }')
mouse_drag "$fx" "$fy" "$tx" "$ty"
wait_line '^part setup row 2 dropped on 3$' >/dev/null || fail "the sub-summary's row was not dropped on the body's"
moved="1:50 2:$drop 4:350 5:369 7:409"
[ "$(wait_line '^part moved kinds ')" = "part moved kinds $moved" ] || fail "the drag moved to $(wait_line '^part moved kinds ')"
# A second sub-summary by City, answered to print below, would repeat the
# trailing one (3751); Total Amount, a summary field, breaks none (3058);
# the dialog stays open for another field until cancelled.
keys_to "$setup" alt+r
wait_count '^part dialog open mode 1 ' 2 || fail "a second Create opened no part definition"
dialog=$(wait_window "^Part Definition$" "$pid") || fail "no Part Definition window for the second Create"
choose_field "$dialog" || fail "City was not chosen for the second sub-summary"
xdotool key Return
wait_count '^alert-text 2502 ' 2 || fail "the second sub-summary asked nothing"
alert=$(program_window alert) || fail "no question window for the second sub-summary"
keys_to "$alert" alt+b
wait_line '^layout alert 3751$' >/dev/null || fail "a second trailing sub-summary by City gave no alert 3751"
alert=$(program_window alert) || fail "no window for alert 3751"
keys_to "$alert" Return
choose_field "$dialog" "Total Amount" || fail "Total Amount was not chosen"
xdotool key Return
wait_line '^part dialog break field Total Amount check 3058$' >/dev/null || fail "the summary field was not refused with 3058"
wait_line '^alert-text 2512 ' >/dev/null || fail "the refused summary field showed no alert"
alert=$(program_window alert) || fail "no window for error 3058"
keys_to "$alert" Return
keys_to "$dialog" Escape
wait_line '^part dialog cancelled$' >/dev/null || fail "the second Create's dialog was not cancelled"
[ "$(grep -c '^part dialog ok ' "$log")" = 3 ] || fail "the refused definitions were taken"
keys_to "$setup" Escape
wait_line '^part setup closed$' >/dev/null || fail "Part Setup did not close"
undo_gives "$created" "the undone move"
undo_gives "$moved" "the move done again"

# The header's boundary taken up to its top (pressed a row below the line,
# released at the layout's top) collapses the header: question 3754 for
# the objects in it, and OK deletes it with them, the parts below moving
# up; Ctrl+Z brings it back.
mouse_drag $((lx + 490)) $((ly + 50)) $((lx + 490)) "$ly"
wait_line '^part 0 collapsed$' >/dev/null || fail "the header's boundary taken to its top did not collapse it"
wait_line '^alert-text 2600 ' >/dev/null || fail "collapsing the header asked nothing about its objects"
alert=$(program_window alert) || fail "no question window for the header's objects"
keys_to "$alert" Return
[ "$(wait_line '^part deleted kinds ')" = "part deleted kinds 2:100 4:300 5:319 7:359" ] ||
  fail "the collapse left $(wait_line '^part deleted kinds ')"
undo_gives "$moved" "the undone collapse"

# With Shift, the trailing sub-summary's label dragged: dropped on the
# leading grand summary it may not pass it (3752); dropped on the body it
# goes in front of it, turned leading; Ctrl+Z takes it back.
shift_drag_label() {
  local top left bottom right
  read -r top left bottom right < <(wait_line '^part label 3 type 5 horizontal ' | awk '{ print $8, $9, $10, $11 }')
  [ -n "${right:-}" ] || fail "the trailing sub-summary has no label"
  xdotool keydown shift
  # The window shows the tab's top rows only.
  mouse_drag $((ox + (left + right) / 2)) $((oy + top + 1)) $((lx + 490)) $((ly + $1))
  xdotool keyup shift
}
shift_drag_label 100
wait_line '^part 3 label dropped at 100 places 0 refused$' >/dev/null || fail "the drop on the grand summary was not refused"
wait_line '^layout alert 3752$' >/dev/null || fail "the refused drop showed no alert 3752"
alert=$(program_window alert) || fail "no window for alert 3752"
keys_to "$alert" Return
shift_drag_label 200
wait_line '^part 3 label dropped at 200 places -1$' >/dev/null || fail "the drop on the body was not taken"
[ "$(wait_line '^part moved kinds ')" = "part moved kinds $created" ] ||
  fail "the label's drag moved to $(wait_line '^part moved kinds ')"
undo_gives "$moved" "the undone label drag"

# A short Ctrl-click on the header's label turns the labels into the
# column; the bottom bar's button turns them back.
read -r top left bottom right < <(wait_line '^part label 0 type 1 horizontal ' | awk '{ print $8, $9, $10, $11 }')
xdotool mousemove --sync $((ox + (left + right) / 2)) $((oy + (top + bottom) / 2)) keydown ctrl click 1 keyup ctrl
wait_line '^part labels vertical$' >/dev/null || fail "a Ctrl-click on a label did not turn the labels"
click_rect "bar R29"
wait_line '^part labels horizontal$' >/dev/null || fail "the bottom bar's button did not turn the labels back"
commit_and_list "$work/carved.txt"
check carved "$work/after.txt" "$work/carved.txt" "$drop" 2 0002 3 19 City || fail "the stored parts are not the edited ones"
tqdb pages "$(winpath "$file")" >"$work/pages.txt" || fail "tqdb composes no pages"
check composed "$work/pages.txt" "$work/carved.txt" 2 || fail "the pages do not print the new grand summary"
echo "$test_name: passed"
