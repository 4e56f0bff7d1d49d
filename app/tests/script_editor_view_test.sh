#!/usr/bin/env bash
# The script editor's View pop-up and the field choice's Define Fields, on
# a copy of the sample, driven by their keys:
#  - the pop-up (Alt+V) walked down from its first item: "All Steps by
#    Name" lists every offered step once, in the order Python sorts the
#    step list's names; the separator is passed over; the categories
#    Control, Navigation and Fields each list exactly the steps the step
#    list (the resource generator's ORDER) has under that header, in its
#    order (the codes the trace gives for each view); in the Navigation
#    and Fields views tesseract reads, in the list drawn, exactly Python's
#    names of that category's steps, in order;
#  - in the Fields view the first row is added to a new script "Rated" and
#    is Python's first step of that category; its field option ticked, the
#    field choice (Specify Field) offers Define Fields (Alt+D): the number
#    field "Rating" is created there, the choice lists it after the dialog
#    closes, and chosen (its last row) it becomes the step's field: the
#    step's line names it. OK stores the script; `tqdb fields` then has
#    Rating as a number field (type 2), and `tqdb scripts` reads the step's
#    code, its field option and, as its option block, Rating's key.
# usage: script_editor_view_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe> <step generator>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb=$5 generator=$6
test_name=script_editor_view_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
source "$here/script_editor_helpers.sh"

build_test_file View

# The codes a view lists as Python reads the step list: "name" every
# offered step by name, else the steps under the header named $1.
view_codes() {
  python3 - "$generator" "$1" <<'PY'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("steps", sys.argv[1])
steps = importlib.util.module_from_spec(spec)
spec.loader.exec_module(steps)
order, view = steps.ORDER, sys.argv[2]
offered = [(place, e) for place, e in enumerate(order, 1)
           if not isinstance(e, str) and not e[2] & steps.HIDDEN and place < len(order)]
if view == "name":
    codes = [e[0] for place, e in sorted(offered, key=lambda pe: (pe[1][1].lower(), pe[0]))]
else:
    start = order.index(view) + 1
    end = next((n for n in range(start, len(order)) if isinstance(order[n], str)), len(order))
    codes = [e[0] for place, e in offered if start < place <= end]
print(" ".join(map(str, codes)))
PY
}
# The codes of the last view shown of number $1, as the trace gives them.
shown_codes() { trace_lines "^script editor view $1 rows " | tr '|' '\n' | grep . | tail -1 | sed 's/.* codes //'; }
# The step names under the header $1 as Python reads the step list, one a
# line in its order.
view_names() {
  python3 - "$generator" "$1" <<'PY'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("steps", sys.argv[1])
steps = importlib.util.module_from_spec(spec)
spec.loader.exec_module(steps)
order = steps.ORDER
start = order.index(sys.argv[2]) + 1
for entry in order[start:]:
    if isinstance(entry, str):
        break
    if not entry[2] & steps.HIDDEN:
        print(entry[1])
PY
}
# The offered steps' names tesseract reads, in their order, in the list of
# available steps (the editor's left column, the list's rows and the pop-up
# above it, cut from its screenshot): a line read is taken for the offered
# step's name it matches, letters and digits alone compared, to within a
# misread letter of a long name (tesseract reads a slash as "i"; the names
# nearest one another, such as Insert Current Date and Time, differ by
# more). The screen is read again while the rows are drawn, until $2 is read.
read_list_names() {
  local base=$work/list$1
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    import -window "$editor" "$base.png" &&
      convert "$base.png" -crop 36%x100%+0+0 +repage -colorspace Gray -resize 300% "$base-big.png" &&
      tesseract "$base-big.png" "$base" --psm 6 >/dev/null 2>&1 &&
      python3 - "$generator" "$base.txt" >"$base-names.txt" <<'PY' &&
import difflib, importlib.util, re, sys
spec = importlib.util.spec_from_file_location("steps", sys.argv[1])
steps = importlib.util.module_from_spec(spec)
spec.loader.exec_module(steps)
key = lambda text: re.sub(r"[^0-9a-z]", "", text.lower())
names = {key(e[1]): e[1] for e in steps.ORDER if not isinstance(e, str) and not e[2] & steps.HIDDEN}
for line in open(sys.argv[2]):
    match = difflib.get_close_matches(key(line), names, n=1, cutoff=0.9) if key(line) else []
    if match:
        print(names[match[0]])
PY
      [ "$(cat "$base-names.txt")" = "$2" ] && return 0
    sleep 0.5
  done
  return 1
}

start "$work/View.TQ5"
wait_line "$log" '^browse record 1 of ' || fail "the file did not open"
new_script Rated

# From the first item down: by name (view 1), then past the separator the
# categories from view 3 on.
xdotool key --clearmodifiers alt+v Home
for view in 1 3 4 5; do
  xdotool key --clearmodifiers Down
  wait_line "$log" "^script editor view $view rows " || fail "Down did not show view $view"
  # The rows drawn of the Navigation and Fields views.
  case $view in 4) header=Navigation ;; 5) header=Fields ;; *) continue ;; esac
  read_list_names "$view" "$(view_names "$header")" ||
    fail "the list shows [$(tr '\n' '|' <"$work/list$view-names.txt")], not $header's [$(view_names "$header" | tr '\n' '|')]; tesseract read [$(tr '\n' '|' <"$work/list$view.txt")]"
done
[ "$(shown_codes 1)" = "$(view_codes name)" ] || fail "the view by name lists $(shown_codes 1), not $(view_codes name)"
views=(3:Control 4:Navigation 5:Fields)
for entry in "${views[@]}"; do
  view=${entry%%:*} header=${entry#*:}
  [ "$(shown_codes "$view")" = "$(view_codes "$header")" ] ||
    fail "view $view lists $(shown_codes "$view"), not $header's $(view_codes "$header")"
done

# The Fields view's first row added.
xdotool key --clearmodifiers alt+t Home
wait_line "$log" '^script editor chose 0$' || fail "the keys did not choose the first row of the Fields view"
xdotool key --clearmodifiers alt+m
wait_count '^script editor moved rows 1' 1 "the first step of the Fields view was not added"
tick
choice=$(wait_window '^Specify Field$' "$pid") || fail "the field option opened no field choice"
keys_to "$choice" alt+d
fields=$(wait_window '^Define Fields for' "$pid") || fail "Define Fields did not open from the field choice"
xdotool windowfocus --sync "$fields" 2>/dev/null || xdotool windowfocus "$fields"
xdotool key --clearmodifiers --delay 150 alt+m
xdotool type --delay 60 Rating
xdotool key --clearmodifiers --delay 150 alt+n alt+c
wait_line "$log" '^define fields created Rating rows' || fail "Rating was not created"
xdotool key --clearmodifiers Escape
wait_line "$log" '^define fields applied' || fail "closing Define Fields did not apply the new field"
wait_gone "$fields" || fail "Define Fields stayed open"
# Back in the field choice: its list, the new field last in it, chosen.
keys_to "$choice" shift+Tab shift+Tab End Return
wait_gone "$choice" || fail "the field choice stayed open"
wait_count '^script editor row 0 reads Set Field \[.Rating.' 1 \
  "the step's line does not name Rating: $(trace_lines 'editor row 0 reads')"
store_script 1
exit_program

tq fields "$tq_file" | tr -d '\r' >"$work/fields.txt"
tq scripts "$tq_file" | tr -d '\r' >"$work/scripts.txt"
python3 - "$work/fields.txt" "$work/scripts.txt" "$(view_codes Fields | cut -d' ' -f1)" <<'PY' ||
import re, sys
fields = {}
for line in open(sys.argv[1]):
    m = re.match(r"\d+ ([0-9A-Fa-f]+) (.+?) kind=\S+ type=(\d+)", line.strip())
    if m:
        fields[m.group(2)] = (m.group(1).upper(), int(m.group(3)))
assert fields.get("Rating", (None, 0))[1] == 2, fields
steps = [line.split() for line in open(sys.argv[2]) if re.match(r"\s+\d+ [0-9a-fA-F]+", line)]
assert len(steps) == 1, steps
# The record after its length byte: the code, four flag bytes (the field
# option 0x01 among them), then the option block: the field's value key,
# which for its first repetition is the field's key itself.
record = bytes.fromhex(steps[0][1])
assert record[0] == int(sys.argv[3]), (record[0], sys.argv[3])
assert int.from_bytes(record[1:5], "big") & 0x1, record[1:5].hex()
assert record[5:6 + record[5]].hex().upper() == fields["Rating"][0], (record.hex(), fields["Rating"])
PY
  fail "the stored field or step is not Rating's: $(cat "$work/fields.txt" "$work/scripts.txt")"
