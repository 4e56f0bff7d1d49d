#!/usr/bin/env bash
# A layout's texts drawn in the faces the file's font list names, from the
# program under Wine on the display, on a copy of the sample:
#  - the file's font list (written with `tqdb put`) names "Times" at index 0
#    and "Liberation Sans" at index 1; the sample's title is styled with
#    index 0, its "Customer" label with index 1; the program's substitution
#    table sends "Times" to "Liberation Serif" (as a user sets it with
#    `wine reg add`), and index 1 is this machine's sans face whatever its
#    number here;
#  - in browse mode each text's ink is as wide as ImageMagick draws it in
#    the face its listed name stands for (the title bold at 18 pixels, the
#    label plain at 12), and nearer to that width than to the other face's:
#    the title in Liberation Serif, the label in Liberation Sans;
#  - the Customer field's text (its style's index 0) shows in the Text
#    Format dialog as "Liberation Serif", the face "Times" stands for here;
#    the next face of the dialog's list given to it is stored as an index
#    of the font list, which holds that face's name there after the
#    program ends (`tqdb get`).
# usage: layout_font_list_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <Sample.txt>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5 description=$6
test_name=layout_font_list_test
source "$here/browse_helpers.sh"

fonts=/usr/share/fonts/truetype/liberation
for face in LiberationSerif-Regular LiberationSerif-Bold LiberationSans-Regular LiberationSans-Bold; do
  [ -f "$fonts/$face.ttf" ] || fail "no $face.ttf"
done

file=$work/FontList.TQ5
cp "$sample" "$file" || fail "no sample database"
# The list below the file's root key 25, a face's name under its index.
hex() { printf '%s' "$1" | xxd -p | tr -d '\n'; }
tqdb put "$(winpath "$file")" 19/0000 "$(hex Times)" || fail "the font list took no Times"
tqdb put "$(winpath "$file")" 19/0001 "$(hex "Liberation Sans")" || fail "the font list took no Liberation Sans"
# The title's and the labels' character styles: the stored font first, big-endian.
restyle() {
  local key=$1 index=$2 style
  style=$(tqdb get "$(winpath "$file")" "$key" | tr -d '\r\n')
  [ "${#style}" -ge 36 ] || fail "no style under $key"
  tqdb put "$(winpath "$file")" "$key" "$(printf '%04X' "$index")${style:4}" || fail "the style under $key was not rewritten"
}
styles=$(tqdb layouts "$(winpath "$file")" --styles)
title_key=$(awk '/bounds 12 16 36 300$/ { getline; getline; print $2; exit }' <<<"$styles")
label_key=$(awk '/bounds 64 16 80 110$/ { getline; getline; print $2; exit }' <<<"$styles")
[ -n "$title_key" ] && [ -n "$label_key" ] || fail "tqdb lists no style of the title or the Customer label"
restyle "04/05/01/03/${title_key:4:2}" 0
restyle "04/05/01/03/${label_key:4:2}" 1
reg add "$root\\Font Substitutes" /v Times /d "Liberation Serif" /f >/dev/null || fail "reg add set no substitute"

start_program "$(winpath "$file")"
read -r x y w h < <(content_at 1) || fail "the sample was not drawn"
shot=$work/form.png
import -window root "$shot" || fail "no screenshot"

# The ink width of the dark pixels in layout box "top left bottom right" (points at 100 %).
ink_width() {
  local top left bottom right
  read -r top left bottom right <<<"$1"
  convert "$shot" -crop "$((right - left))x$((bottom - top))+$((x + left))+$((y + top))" +repage \
    -colorspace Gray -threshold 50% -negate -trim -format '%w' info:-
}
# The width ImageMagick draws the text in a face at a pixel size.
drawn_width() {
  convert -density 72 -font "$fonts/$1.ttf" -pointsize "$2" label:"$3" -trim -format '%w' info:-
}
# text|box|size|face it must be drawn in|the other face
cases=(
  "Order book|12 16 36 300|18|LiberationSerif-Bold|LiberationSans-Bold"
  "Customer|64 16 80 110|12|LiberationSans-Regular|LiberationSerif-Regular"
)
for case in "${cases[@]}"; do
  IFS='|' read -r text box size face other <<<"$case"
  measured=$(ink_width "$box") || fail "no ink measured for $text"
  wanted=$(drawn_width "$face" "$size" "$text") && unwanted=$(drawn_width "$other" "$size" "$text") ||
    fail "ImageMagick drew no $text"
  echo "$text: drawn $measured pixels wide, $face $wanted, $other $unwanted"
  near=$((measured > wanted ? measured - wanted : wanted - measured))
  far=$((measured > unwanted ? measured - unwanted : unwanted - measured))
  [ "$near" -le 2 ] && [ "$near" -lt "$far" ] || fail "$text is not drawn in $face"
done

click $((x + 200)) $((y + 70))
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "the Customer field was not entered"
xdotool key --clearmodifiers ctrl+a
wait_count '^browse edit select-all done' 1 || fail "Select All was not done in Customer"
text_format_dialog
wait_line '^text-format-dialog open ' | grep -qE '^text-format-dialog open font 0 \[Liberation Serif\] ' ||
  fail "the dialog did not show index 0 as Liberation Serif: $(wait_line '^text-format-dialog open ')"
xdotool key --clearmodifiers alt+f Down
wait_line '^text-format-dialog font changed$' >/dev/null || fail "Down gave the font pop-up no other face"
xdotool key --clearmodifiers Return
read -r stored < <(wait_line '^text-format-dialog ok ' | awk '{ print $4 }') || fail "OK was not traced"
text_format_dialog
face=$(wait_line '^text-format-dialog open ' | sed -E 's/^text-format-dialog open font -?[0-9]+ \[([^]]*)\].*/\1/')
wait_line '^text-format-dialog open ' | grep -qE "^text-format-dialog open font $stored \\[" ||
  fail "the text does not show the font stored ($stored): $(wait_line '^text-format-dialog open ')"
[ -n "$face" ] && [ "$face" != "Liberation Serif" ] || fail "the next face was not given: [$face]"
xdotool key --clearmodifiers Escape
wait_count '^text-format-dialog cancel$' 1 || fail "Escape did not cancel the text format dialog"
xdotool key --clearmodifiers KP_Enter
wait_line '^browse field committed' >/dev/null || fail "Enter did not commit the field"
quit_program
listed=$(tqdb get "$(winpath "$file")" "19/$(printf '%04X' "$stored")" | tr -d '\r\n' | tr a-f A-F)
[ "$listed" = "$(hex "$face" | tr a-f A-F)" ] ||
  fail "the font list does not name $face at the stored index $stored: [$listed]"
echo "$face stored as index $stored of the font list"
echo "$test_name: passed"
