#!/usr/bin/env bash
# Rotated objects in the program under Wine on the display, driven with
# xdotool, waiting on the program's trace: a layout holds a field and a
# filled text object twice, unrotated and turned by 900 (`tqdb build ...
# rotate 900`) over a green rectangle.
#  1. browse mode: the screenshot's turned field and text equal ImageMagick's
#     `convert -rotate 90` of their unrotated drawings (`compare -metric AE`,
#     2 % fuzz, no pixel apart);
#  2. View > Preview (Ctrl+U): on the previewed page, placed by the page
#     origin the trace gives, the same with the text turned by the font as
#     printed (the text's box within 2 pixels of the turned drawing's, the
#     objects equal with their text blanked out);
#  3. File > Print onto the test printer (Wine's PostScript driver writing
#     into a file): the turned objects stay text, pdftotext -bbox places
#     "Lovelace" and "Turned" twice each, once flat (wider than tall) and
#     once upright (taller than wide) to the right of the flat one.
# usage: rotation_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <qvpro50_test_printer.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 test_printer=$5
test_name=rotation_test
. "$here/browse_helpers.sh"
. "$here/status_test_helpers.sh"
. "$here/printer_helpers.sh"
cleanup_more() {
  printer_down >/dev/null 2>&1
  forget_program_settings
}

cat >"$work/turned.txt" <<'EOF'
field Name text
record Ada Lovelace
layout Turned
part body 300
rect 0 0 300 500 fill 40C040
field Name 20 20 50 140 border tlbr pen 1 800000 fill F0F0F0
field Name 20 200 140 230 border tlbr pen 1 800000 fill F0F0F0 rotate 900
text 160 20 200 120 fill F0C030 | Turned words
text 160 200 260 240 fill F0C030 rotate 900 | Turned words
EOF
tqdb build "$(winpath "$work/Turned.TQ5")" "$(winpath "$work/turned.txt")" >/dev/null
job=$work/job.ps
printer_up TurnedPS "$job" || fail "the test printer could not be set up"

# The turned objects of a screenshot against the unturned ones, layout
# point (0, 0) at screen pixel (x, y), 100 % zoom. Exactly in browse mode;
# in preview the text is turned by the font, as printed, so its glyphs
# may stand a pixel apart: there the objects with their (black) text
# blanked out are equal, and the text's bounding box inside the frame
# lies within 2 pixels of where the turned drawing has it.
compare_turned() {  # shot x y browse|preview
  local shot=$1 x=$2 y=$3 where=$4 ae
  for object in "120x30 20 20 30x120 200 20 F0F0F0" "100x40 20 160 40x100 200 160 F0C030"; do
    set -- $object
    convert "$shot" -crop "$1+$((x + $2))+$((y + $3))" +repage -rotate 90 "$work/want.png"
    convert "$shot" -crop "$4+$((x + $5))+$((y + $6))" +repage "$work/got.png"
    if [ "$where" = preview ]; then
      for f in want got; do
        text_box "$work/$f.png" >"$work/$f.box"
        convert "$work/$f.png" -fuzz 20% -fill "#$7" -opaque black "$work/$f.png"
      done
      python3 - "$(cat "$work/want.box")" "$(cat "$work/got.box")" <<'PY' ||
import re, sys
want, got = ([int(n) for n in re.findall(r"\d+", box)] for box in sys.argv[1:])
sys.exit(0 if len(want) == 4 and all(abs(a - b) <= 2 for a, b in zip(want, got)) else 1)
PY
        fail "$where: the text at $5 $6 lies at $(cat "$work/got.box"), turned it lies at $(cat "$work/want.box")"
    fi
    ae=$(compare -metric AE -fuzz 2% "$work/want.png" "$work/got.png" null: 2>&1)
    [ "$ae" = 0 ] || fail "$where: the object at $5 $6 differs from convert -rotate 90 in $ae pixels"
  done
}
# The bounding box (WxH+X+Y) of what differs from the fill inside the frame.
text_box() { convert "$1" -shave 2x2 +repage -fuzz 10% -format '%@' info:; }
# Screenshots until the turned text's fill shows at layout point (210, 250).
shot_showing() {  # x y
  for _ in $(seq 25); do
    import -window root "$work/shot.png" || fail "no screenshot"
    [ "$(colour_at "$work/shot.png" $(($1 + 210)) $(($2 + 250)))" = F0C030 ] && return 0
    sleep 0.2
  done
  fail "the turned text never showed"
}

# 1. Browse mode.
start_program "$(winpath "$work/Turned.TQ5")"
read -r x y w h < <(content_at 1) || fail "browse mode did not show record 1"
shot_showing "$x" "$y"
compare_turned "$work/shot.png" "$x" "$y" browse

# 2. Preview: the page's origin in the content, from the trace.
keys ctrl+u
drawn=$(last_log_line '^preview drawn page 1 ') || fail "preview did not show page 1"
read -r x y < <(awk '{ print $(NF-3), $(NF-2) }' <<<"$drawn")
read -r dh dv < <(last_log_line '^preview layout origin ' | awk '{ print $4, $5 }')
shot_showing $((x + dh)) $((y + dv))
compare_turned "$work/shot.png" $((x + dh)) $((y + dv)) preview

# 3. Printed from browse mode: text, turned by the printer.
keys ctrl+b
last_log_line '^browse drawn record 1 ' >/dev/null || fail "browse mode did not come back"
print_with
printed=$(one_printed_job "$work/printed.txt") || fail "the run gave no whole job"
[ "$printed" -eq 1 ] || fail "the job has $printed pages"
pdftotext -bbox "$job.pdf" "$work/bbox.html" || fail "the job's words could not be placed"
python3 - "$work/bbox.html" <<'PY' || fail "the printed words are not turned as the layout turns them"
import re, sys
words = re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                   open(sys.argv[1]).read())
for name in ("Lovelace", "Turned"):
    boxes = sorted(tuple(map(float, w[:4])) for w in words if w[4] == name)
    if len(boxes) != 2:
        sys.exit(f"{name}: {boxes} among {words}")
    (l1, t1, r1, b1), (l2, t2, r2, b2) = boxes
    flat, upright = r1 - l1 > b1 - t1, b2 - t2 > 2 * (r2 - l2)
    # The turned copy lies 180 points further right, within the part.
    if not (flat and upright and 150 < l2 - l1 < 240):
        sys.exit(f"{name}: flat {boxes[0]}, turned {boxes[1]}")
PY
quit_program
echo "rotation_test: ok"
