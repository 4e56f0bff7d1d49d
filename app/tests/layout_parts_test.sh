#!/usr/bin/env bash
# Layout mode's parts from the program's menus, under Wine on the display,
# driven with xdotool and waiting on the program's trace (TABULO_EVENT_LOG),
# on a copy of the sample:
#  - View > Layout draws each part's boundary as a dotted grey line one row
#    above its bottom, at the rows Python works out from the parts `tqdb
#    layouts` lists (50, 320 and 360 points; every other pixel black, read
#    off a screenshot beside the objects), and the rows between show none;
#  - each part's label tab stands on its boundary, and tesseract reads in it
#    the name the resource list 1001 gives the part's type (Header, Body,
#    Footer, read from app_resources.rc);
#  - the pointer over the body's boundary shows the boundary cursor (kind 8
#    in the trace);
#  - dragging the body's boundary down 30 points moves the boundaries below
#    it by 30 (the trace and the screenshot's rows); Edit > Undo puts them
#    back (the rows again) and Ctrl+Z does the drag again;
#  - at zoom 200 (View > Zoom In) the boundaries are traced at twice the
#    rows and the screenshot shows those in view;
#  - View > Browse commits the layout; after File > Exit `tqdb layouts`
#    lists the footer's objects 30 points lower, the body 30 points higher
#    and every other object where it was.
# usage: layout_parts_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=layout_parts_test
source "$here/browse_helpers.sh"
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
# Beside every object: right of the header's rectangle and the fields.
x0=$((lx + 462)) x1=$((lx + 530))

# The rows given ($1, pixels below the layout's top) hold lines, those after
# "--" none, once the screenshot shows them.
expect_lines() {
  local wanted=() word
  for word in "$@"; do
    [ "$word" = -- ] && wanted+=(--) || wanted+=($((ly + word)))
  done
  for _ in $(seq 25); do
    import -window root "$work/shot.png"
    check lines "$work/shot.png" "$x0" "$x1" "${wanted[@]}" 2>"$work/lines.txt" && return 0
    sleep 0.2
  done
  echo "$(cat "$work/lines.txt")" >&2
  return 1
}

line=$(wait_line '^part boundaries zoom 100 ') || fail "no part boundaries drawn"
[ "${line#*rows }" = "${rows100[*]} breaks" ] || fail "boundary rows traced: $line, expected ${rows100[*]}"
expect_lines "${rows100[@]}" -- 30 $((rows100[1] - 3)) $((rows100[2] + 3)) ||
  fail "no boundary lines at rows ${rows100[*]}"

# The labels: each tab's bottom on its part's boundary line, its text read.
read -r ox oy < <(wait_line '^page-background mode 2 ' | awk '{ for (i = 1; i <= NF; i++) if ($i == "at") print $(i+1), $(i+2) }')
import -window root "$work/labels.png"
for i in 0 1 2; do
  read -r top left bottom right < <(grep "^part label $i type " "$log" | tail -1 | awk '{ print $8, $9, $10, $11 }')
  [ -n "${bottom:-}" ] || fail "part $i has no label"
  [ $((oy + bottom)) = $((ly + rows100[i])) ] || fail "part $i's label ends at $bottom, not on its boundary"
  want=$(name_of "${types[i]}")
  text=$(read_region "$work/labels.png" "$((right - left)) $((bottom - top)) $((ox + left)) $((oy + top))" 500)
  grep -qF "$want" <<<"$text" || fail "part $i's label reads [$text], not [$want]"
done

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
frame_menu alt+e u
wait_line "^part undo bottoms 50 320 360$" >/dev/null || fail "Edit > Undo did not put the boundaries back"
expect_lines "${rows100[@]}" -- "${moved[1]}" || fail "the lines did not go back with Undo"
undos=$(grep -c '^part undo ' "$log")
xdotool key --clearmodifiers ctrl+z
wait_count '^part undo ' $((undos + 1)) || fail "Ctrl+Z did nothing"
wait_line "^part undo bottoms 50 350 390$" >/dev/null || fail "a second Undo did not drag again"

# View > Zoom In: at zoom 200 the lines lie at twice the rows of the dragged parts.
read -r -a rows200 < <(python3 -c 'import sys; print(" ".join(str(int(b) * 2 - 1) for b in sys.argv[1:]))' 50 350 390)
frame_menu alt+v z
line=$(wait_line '^part boundaries zoom 200 ') || fail "no boundaries drawn at zoom 200"
[ "${line#*rows }" = "${rows200[*]} breaks" ] || fail "boundary rows at zoom 200: $line, expected ${rows200[*]}"
read -r top left < <(wait_line '^page-background mode 2 .* zoom 200$' |
  awk '{ for (i = 1; i <= NF; i++) if ($i == "printable") print $(i+1), $(i+2) }') ||
  fail "no page background at zoom 200"
ly=$((oy + top)) lx=$((ox + left)) x0=$((lx + 2 * 462)) x1=$((lx + 2 * 462 + 60))
read -r ch < <(wait_line '^page-background mode 2 .* zoom 200$' |
  awk '{ for (i = 1; i <= NF; i++) if ($i == "size") print $(i+2) }')
# The rows the window shows.
visible=()
for row in "${rows200[@]}"; do [ "$row" -lt $((ch - 2)) ] && visible+=("$row"); done
[ "${#visible[@]}" -ge 1 ] || fail "no boundary in view at zoom 200"
expect_lines "${visible[@]}" -- $((rows200[0] - 4)) || fail "no boundary lines at rows ${visible[*]} at zoom 200"

# View > Browse commits; the file keeps the drag.
xdotool windowfocus --sync "$frame" 2>/dev/null
open_popup alt+v || fail "the View menu did not open in layout mode"
xdotool key b
wait_line '^layout committed 0 ' >/dev/null || fail "View > Browse did not commit the layout"
quit_program
tqdb layouts "$(winpath "$file")" >"$work/after.txt" || fail "tqdb lists no layouts after"
check moved "$work/before.txt" "$work/after.txt" 320 360 30 || fail "the stored layout is not the dragged one"
echo "$test_name: passed"
