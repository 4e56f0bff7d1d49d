#!/usr/bin/env bash
# Value-list fields, repetitions and the stored tab order of a browse window
# under Wine on the display, driven with xdotool, against what
# choice_fields_test.py computes from the seeded description that
# `tqdb build` stores:
#  1. record 1 shows its radio button "Green" set and no check box set
#     (pixels where the layout places the items' marks); tesseract reads the
#     check boxes' items;
#     two portals of 4 rows over a self-relationship show record 1's two
#     related records (tesseract reads the names `tqdb related` gives), and
#     a third row with its field's border only where the relationship lets
#     records be made;
#  2. clicks on the check boxes Alpha, Gamma and Beta store "Alpha", "Gamma",
#     "Beta" as lines in that order (the trace, then the marks drawn);
#     clicking Gamma again removes only its line;
#  3. a click on the radio button Blue stores "Blue"; then the keys: Down
#     gives the first item the focus, Up from it wraps to the last, Space
#     chooses it ("Yellow"), a typed "r" finds "Red", Return chooses it;
#  4. a click on the pop-up menu field shows its items and Edit (tesseract
#     reads them off the menu); the third, chosen with the keys, is stored;
#     Edit opens the values editor, where a value typed is added to the
#     list (`tqdb valuelists`) and offered by the menu;
#  5. text typed into the second repetition of the repeating field is stored
#     as that repetition; selected, a right click in it shows the field's
#     menu (tesseract reads Cut, Copy and Paste off it), whose Copy puts the
#     text on the clipboard (xclip reads it); the keyboard's menu key opens
#     the same menu at the middle of the selected text, inside the
#     repetition; below the Edit commands the
#     menu holds the format submenus and a copy of the Insert menu with only
#     what may be used now (the trace against app_menus.rc; tesseract reads
#     Insert, Font, Size and Style); its Style > Bold makes the selected
#     text bold (the format read back from the text), and so do the menu
#     bar's Format > Style > Plain and Bold; with an address typed into Memo, the address's Open Link
#     item (read by tesseract too); for the selected empty container, the
#     insert items and Record Sound of string list 1071 (app_resources.rc);
#     Open Link on a link to a document asks first, then the shell opens it
#     with the program registered for its type (a stand-in opener that
#     writes the path it was given into a marker beside the document); a
#     link naming a program is refused without a question;
#     a click on the pop-up list field drops its items under it (tesseract
#     reads them), five rows high for its four items; a click on the second
#     row takes it into the field and moves on; dropped again the list
#     selects that row, drawn inverted, its word as wide and tall in ink as
#     the field draws it (the field's font, by pixels), Down and Return
#     take the third; Escape closes the list and keeps the value; its Edit
#     row adds a value that the list then shows;
#  6. a click in the second row of the portal enters its field there,
#     showing the second related record's name; a name typed there is
#     committed into that related record;
#     a portal of one row scrolls by its scroll bar's arrows, its field
#     entered in the row shown, an arrow held down drawn pressed (dark
#     where the bar is light) until let go; a taller one's bar draws its thumb (light
#     on the grey track, by pixels) and scrolls to the row it is dragged to;
#  7. Tab and Shift+Tab walk the layout's stored order (read back with
#     `tqdb layouts`), passing over the summary field, entering the portal's
#     field in each of its rows (Shift+Tab from below in its last row) and
#     wrapping; in find mode they also pass over the global field;
#  8. a click in the portal's first row beside its field selects the row
#     (drawn inverted); Delete Record asks whether to delete the related
#     record: Cancel keeps it, OK deletes it and the portal shows one row;
#     a name typed into the empty row of the portal whose relationship makes
#     records makes a related record: both portals show it (tesseract), with
#     an empty row below it in the creating one;
#     the field the file's password may only read is entered by a click; a
#     key typed into it gives alert 201 (its text from the resources) and
#     leaves its value; the container it may only read (holding a picture
#     ImageMagick made) is copied, but Cut, Clear and Paste give alert 201
#     and Record Sound does nothing (no alert, no input taken from the
#     stand-in wave devices), leaving its items as `tqdb items` read them
#     before;
#  9. after File > Exit `tqdb records` holds every choice, the read-only
#     field's value, every field of
#     every record readable, the record made with Ada as its parent, and
#     `tqdb related` the related record left, under the name typed in step 6,
#     and the one made;
# 10. with no movie player installed, start-up finds none (the trace) and
#     Insert > Movie is disabled for the selected container (the menu
#     dump); a container referring to a movie whose file is gone shows its poster
#     (its colour on the screenshot); with the graphics library's stand-in
#     player in the system folder (found at start-up, the trace), Insert >
#     Movie is enabled for the selected container, Space shows alert 100 with the file's
#     name and offers Insert Movie once (Cancel ends it); offered again, the
#     file that is not a movie is named by its number in alert 709 and not
#     stored; the movie chosen is stored as the reference with the stand-in's poster
#     (`tqdb items`, the poster's colour on the screen), opened and
#     started with the stand-in's controller bar drawn in the 16 pixels
#     below the field (its colour on the screenshot), and Space stops and
#     starts it (the trace); the window's scroll bar arrows move the bar
#     with the content, a line up and back (its colour by rows), the
#     container's grey outline with them (its top row's colour), and a key
#     reaches its controller (the trace); selecting
#     another container closes it and its bar goes; Insert > Picture
#     of an EPS file with epstool's TIFF preview stores 'META' and 'EPS '
#     (the code byte for byte) and draws the preview's two halves.
# usage: choice_fields_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <link-opener.exe> <stand-in player>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 opener=$5 fake_player=$6
test_name=choice_fields_test
resources=$here/../../platform/resources
source "$here/browse_helpers.sh"
source "$here/status_test_helpers.sh"
oracle() { python3 "$here/choice_fields_test.py" "$@"; }
# Documents of type .tqlink open with the stand-in opener; the registration
# is forgotten at the end, with the program's settings.
opener_classes=('Software\Classes\.tqlink' 'Software\Classes\TabuloTestLink')
cleanup_more() {
  forget_program_settings
  local key
  for key in "${opener_classes[@]}"; do "$helpers_tools/forget-registry-key" "$WINEPREFIX/system.reg" "$key"; done
  rm -f "$movie_player"
}
# The movie player the program loads from the system folder: the graphics
# library's stand-in (the real one is absent here), for the movie step only.
movie_player=$WINEPREFIX/drive_c/windows/system32/QuickTime.qts
PORTAL_STEP=20  # pixels from one portal row to the next (choice_fields_test.py)
# The darkest grey (0 black, 1 white) of the 3x3 pixels around content point "h v" of screenshot $1.
darkness() {
  local h v
  read -r h v <<<"$2"
  convert "$1" -crop "3x3+$((x + h - 1))+$((y + v - 1))" +repage -colorspace Gray -format '%[fx:minima]' info:-
}
marked() { awk -v d="$(darkness "$1" "$(oracle mark "$2" "$3")")" 'BEGIN { exit !(d < 0.3) }'; }
shoot() { import -window root "$work/shot.png" || fail "no screenshot"; }
click_item() {
  local h v
  read -r h v <<<"$(oracle item "$1" "$2")"
  click $((x + h)) $((y + v))
}
# Waits for the trace's next choice stored into object $1 and checks its value.
wait_choice() {
  wait_more "^browse choice field $1 repetition 1 item " "$2" || fail "no choice was stored into field $1"
  local value
  value=$(last_log_line "^browse choice field $1 repetition 1 item ") || fail "no choice line"
  [ "${value##* value }" = "[$3]" ] || fail "field $1 holds ${value##* value }, not [$3]"
}
# Tab (or Shift+Tab) $2 times; prints the entries entered as "object:repetition".
walk_tabs() {
  local key=$1 times=$2 entered
  for _ in $(seq "$times"); do
    entered=$(count_of '^browse (choice )?field [0-9]+ repetition [0-9]+ entered')
    keys "$key"
    wait_more '^browse (choice )?field [0-9]+ repetition [0-9]+ entered' "$entered" || fail "$key entered no field"
    grep -E '^browse (choice )?field [0-9]+ repetition [0-9]+ entered' "$log" | tail -1 | entry_of
  done
}
# "object:repetition" of an entered trace line, "object:repetition@row" in a portal row.
entry_of() {
  sed -E 's/.*field ([0-9]+) repetition ([0-9]+) entered in row ([0-9]+)$/\1:\2@\3/; s/.*field ([0-9]+) repetition ([0-9]+) entered$/\1:\2/'
}

# Reads the menu whose trace line (pattern $1) ends with its screen corner
# into menu.txt, until tesseract finds its item $2 (it may still be drawing);
# $3: how far down to read (70 pixels unless given).
# "width height left top" of the program's visible window (a menu) whose
# corner lies within 3 pixels of $1 $2.
menu_box() {
  local id X Y WIDTH HEIGHT WINDOW SCREEN
  for id in $(xdotool search --onlyvisible --classname '^qvpro50\.exe$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if [ $((X - $1 < 0 ? $1 - X : X - $1)) -le 3 ] && [ $((Y - $2 < 0 ? $2 - Y : Y - $2)) -le 3 ]; then
      echo "$WIDTH $HEIGHT $X $Y"
      return 0
    fi
  done
  return 1
}
read_menu() {
  local mx my box
  read -r mx my < <(last_log_line "$1" | awk '{ print $(NF-1), $NF }')
  for _ in $(seq 20); do
    shoot
    # The menu alone when its window is found: the lines of the layout beside it confuse tesseract.
    box=$(menu_box "$mx" "$my") || box="160 ${3:-70} $mx $my"
    read_region "$work/shot.png" "$box" >"$work/menu.txt"
    grep -q "$2" "$work/menu.txt" && break
    sleep 0.2
  done
}

reg add 'HKCR\.tqlink' /ve /d TabuloTestLink /f >/dev/null
reg add 'HKCR\TabuloTestLink\shell\open\command' /ve /d "\"$(winpath "$opener")\" \"%1\"" /f >/dev/null
reg query 'HKCR\TabuloTestLink\shell\open\command' | grep -qF "\"$(winpath "$opener")\" \"%1\"" ||
  fail "the stand-in opener was not registered: $(reg query 'HKCR\TabuloTestLink\shell\open\command')"
# Stand-in wave devices (there is no sound hardware): Record Sound is
# offered, and any input the recorder took would show in the trace.
export TABULO_TEST_WAVE_DEVICES=1
oracle describe "$work/choices.txt" --locked
tqdb build "$(winpath "$work/Choices.TQ5")" "$(winpath "$work/choices.txt")" >/dev/null
tqdb put "$(winpath "$work/Choices.TQ5")" 02/0D "$(oracle formats)" >/dev/null
tqdb put "$(winpath "$work/Choices.TQ5")" 02/18 "$(oracle settings)" >/dev/null
# Record 1's Scan (which the password may only read) holds a picture.
convert -size 24x16 xc:red "$work/scan.gif" || fail "ImageMagick made no picture"
tqdb setitems "$(winpath "$work/Choices.TQ5")" 1 Scan "GIFf=$(winpath "$work/scan.gif")" >/dev/null ||
  fail "tqdb did not store the picture into Scan"
tqdb items "$(winpath "$work/Choices.TQ5")" 1 Scan >"$work/scan-before.txt"
grep -q GIFf "$work/scan-before.txt" || fail "Scan holds no picture: $(cat "$work/scan-before.txt")"
tqdb layouts "$(winpath "$work/Choices.TQ5")" >"$work/layouts.txt"
tqdb related "$(winpath "$work/Choices.TQ5")" 1 Kids Name >"$work/related.txt"
mapfile -t kids < <(grep '|' "$work/related.txt" | cut -d'|' -f2)
[ "${#kids[@]}" = 2 ] || fail "record 1 does not have two related records: $(cat "$work/related.txt")"
grep -q '^  taborder ' "$work/layouts.txt" || fail "tqdb did not store the tab order: $(cat "$work/layouts.txt")"

start_program "$(winpath "$work/Choices.TQ5")"
read -r x y w h < <(content_at 1) || fail "the file was not drawn"

# 1. Record 1 as stored: Green set, no check box, the items read.
shoot
for n in 1 2 3 4; do
  if [ "$n" = 2 ]; then marked "$work/shot.png" Colour $n || fail "radio button Green is not set"
  else ! marked "$work/shot.png" Colour $n || fail "radio button $n is set"; fi
done
for n in 1 2 4 5; do ! marked "$work/shot.png" Extras $n || fail "check box $n is set"; done
read_region "$work/shot.png" "190 86 $((x + 10)) $((y + 120))" >"$work/items.txt" || fail "tesseract failed"
for item in Alpha Beta Gamma Delta; do grep -q "$item" "$work/items.txt" || fail "$item not read: $(cat "$work/items.txt")"; done

# The portals: rows 1 and 2 hold the related records, row 3 only in the
# portal whose relationship makes records.
# The one pixel of the field's bottom border in a row (the separator lies a pixel below).
dark() {
  local h v
  read -r h v <<<"$(oracle portal-row "$1" "$2")"
  [ "$(colour_at "$work/shot.png" $((x + h)) $((y + v)))" = 000000 ]
}
for row in 1 2; do
  dark 9 $row || fail "row $row of the portal has no field drawn"
  dark 11 $row || fail "row $row of the creating portal has no field drawn"
done
! dark 9 3 || fail "the portal draws a third row without a record"
dark 11 3 || fail "the creating portal draws no empty third row"
! dark 11 4 || fail "the creating portal draws a fourth row"
read_region "$work/shot.png" "180 40 $((x + 222)) $((y + 101))" >"$work/portal.txt" || fail "tesseract failed"
for kid in "${kids[@]}"; do grep -q "$kid" "$work/portal.txt" || fail "$kid not read in the portal: $(cat "$work/portal.txt")"; done

# 2. Check boxes Alpha, Gamma, Beta; Gamma again.
# The trace shows the value's returns as "/".
for pair in "1 Alpha" "4 Alpha/Gamma" "2 Alpha/Gamma/Beta" "4 Alpha/Beta"; do
  read -r item value <<<"$pair"
  before=$(count_of '^browse choice field 2 repetition 1 item ')
  click_item Extras "$item"
  wait_choice 2 "$before" "$value"
done
shoot
for n in 1 2; do marked "$work/shot.png" Extras $n || fail "check box $n is not drawn set"; done
for n in 4 5; do ! marked "$work/shot.png" Extras $n || fail "check box $n is drawn set"; done

# 3. Radio buttons: a click, then arrows that wrap, Space, type-ahead and Return.
before=$(count_of '^browse choice field 1 repetition 1 item ')
click_item Colour 3
wait_choice 1 "$before" Blue
for key in Down Up; do
  focus=$(count_of '^browse choice focus field 1 ')
  keys "$key"
  wait_more '^browse choice focus field 1 ' "$focus" || fail "$key moved no focus"
done
[ "$(last_log_line '^browse choice focus field 1 ')" = "browse choice focus field 1 item 4" ] ||
  fail "Up from the first item did not wrap to the last: $(last_log_line '^browse choice focus')"
before=$(count_of '^browse choice field 1 repetition 1 item ')
keys space
wait_choice 1 "$before" Yellow
focus=$(count_of '^browse choice focus field 1 ')
keys r
wait_more '^browse choice focus field 1 ' "$focus" || fail "r moved no focus"
before=$(count_of '^browse choice field 1 repetition 1 item ')
keys Return
wait_choice 1 "$before" Red
shoot
marked "$work/shot.png" Colour 1 || fail "radio button Red is not drawn set"
for n in 2 3 4; do ! marked "$work/shot.png" Colour $n || fail "radio button $n is drawn set"; done

# 4. The pop-up menu: its items read off the menu, the third chosen.
read -r h v <<<"$(oracle repetition Size 1)"
menus=$(count_of '^browse popup menu field 3 ')
xdotool mousemove 0 0 mousemove --sync $((x + h)) $((y + v)) click 1
wait_more '^browse popup menu field 3 items 4 ' "$menus" || fail "the pop-up menu did not open with its items and Edit"
read_menu '^browse popup menu field 3 ' Edit
for item in Small Medium Large Edit; do grep -q "$item" "$work/menu.txt" || fail "$item not read off the menu: $(cat "$work/menu.txt")"; done
# Its items are drawn at the field's width and height (less 2 and 3 pixels):
# the menu is as wide as the field and its four items as tall as four fields.
read -r mx my < <(last_log_line '^browse popup menu field 3 ' | awk '{ print $(NF-1), $NF }')
read -r mw mh _ <<<"$(menu_box "$mx" "$my")" || fail "the pop-up menu's window was not found"
read -r top left bottom right <<<"$(oracle box 3)"
[ "$mw" -ge $((right - left - 2)) ] && [ "$mh" -ge $((4 * (bottom - top - 3))) ] ||
  fail "the pop-up menu is ${mw}x${mh}, not drawn at the field's size $((right - left))x$((bottom - top))"
before=$(count_of '^browse choice field 3 repetition 1 item ')
xdotool key Down Down Down Return
wait_choice 3 "$before" Large

# 5. The second repetition of Notes.
read -r h v <<<"$(oracle repetition Notes 2)"
click $((x + h)) $((y + v))
wait_line '^browse field 4 repetition 2 entered' >/dev/null || fail "the second repetition was not entered"
xdotool type --delay 50 "second"
keys ctrl+a
wait_line '^browse edit select-all done text \[second\]' >/dev/null || fail "Select All did not select the typed text"
menus=$(count_of '^browse field menu [0-9]+ symbols')
xdotool mousemove 0 0 mousemove --sync $((x + h)) $((y + v)) click 3
wait_more '^browse field menu [0-9]+ symbols' "$menus" || fail "no menu for the field"
read_menu '^browse field menu [0-9]+ symbols at ' Paste
for item in Cut Copy Paste; do grep -q "$item" "$work/menu.txt" || fail "$item not read off the field's menu: $(cat "$work/menu.txt")"; done
# Below them the format submenus and a copy of the Insert menu holding what
# may be inserted now; no link item, the selection holding no address.
oracle field-menu "$log" "$resources" text || fail "the text field's menu is wrong: $(grep '^browse field menu' "$log" | tail -30)"
read_menu '^browse field menu [0-9]+ symbols at ' Insert 300
for item in Insert Font Size Style; do
  grep -q "$item" "$work/menu.txt" || fail "$item not read off the field's menu: $(cat "$work/menu.txt")"
done
xdotool key Down Down Return
wait_line '^browse edit copy done' >/dev/null || fail "the menu's Copy did not copy"
copied=""
for _ in $(seq 50); do
  copied=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
  [ "$copied" = second ] && break
  sleep 0.2
done
[ "$copied" = second ] || fail "the clipboard holds [$copied], not the field's text"
# The keyboard's menu key opens the same menu at the middle of the selected
# text, inside the repetition; Escape closes it.
menus=$(count_of '^browse field menu [0-9]+ symbols')
keys Menu
wait_more '^browse field menu [0-9]+ symbols' "$menus" || fail "the menu key opened no menu for the field"
last_log_line '^context-menu Choices\.TQ5 field at ' >/dev/null || fail "the menu key's menu was not the field's"
read -r mx my < <(last_log_line '^browse field menu [0-9]+ symbols at ' | awk '{ print $(NF-1), $NF }')
read -r top left bottom right <<<"$(oracle repetition-box Notes 2)"
# The menu opens 2 pixels right of and below its point.
mh=$((mx - 2 - x)) mv=$((my - 2 - y))
[ "$mh" -gt "$left" ] && [ "$mh" -lt "$right" ] && [ "$mv" -gt "$top" ] && [ "$mv" -lt "$bottom" ] ||
  fail "the menu key's menu opened at $mh $mv, outside the repetition $top $left $bottom $right"
chosen=$(count_of '^browse field menu chose ')
xdotool key Escape
wait_more '^browse field menu chose ' "$chosen" || fail "Escape did not close the menu key's menu"
# The menu's Style copy makes the selected text bold, as the bar's command does
# (the format read back from the text's runs).
menus=$(count_of '^browse field menu [0-9]+ symbols')
xdotool mousemove 0 0 mousemove --sync $((x + h)) $((y + v)) click 3
wait_more '^browse field menu [0-9]+ symbols' "$menus" || fail "no menu for the field the second time"
read_menu '^browse field menu [0-9]+ symbols at ' Style 300
applied=$(count_of '^browse text command 0xC02E selection ')
xdotool key Down Down Down Down Down Down Right Down Return
wait_more '^browse text command 0xC02E selection ' "$applied" || fail "Style > Bold of the field's menu was not applied"
last_log_line '^browse text command 0xC02E selection ' | grep -q ' style 0x0100 ' ||
  fail "the text is not bold after Style > Bold: $(last_log_line '^browse text command 0xC02E selection ')"
# The menu bar's Format > Style, a submenu inside the bar's own pop-up, takes
# the still selected text back to plain, then to bold.
for step in "p 0xC02D 0x0000" "b 0xC02E 0x0100"; do
  read -r key command style <<<"$step"
  applied=$(count_of "^browse text command $command selection ")
  keys --delay 150 alt+o y "$key"
  wait_more "^browse text command $command selection " "$applied" || fail "Format > Style ($key) of the menu bar was not applied"
  last_log_line "^browse text command $command selection " | grep -q " style $style " ||
    fail "the text's style is not $style after Format > Style ($key): $(last_log_line "^browse text command $command selection ")"
done
keys KP_Enter
wait_line '^browse field committed' >/dev/null || fail "Enter did not commit the repetition"

# An address at the caret: the field's menu offers to open it.
read -r h v <<<"$(oracle repetition-of 5)"
click $((x + h)) $((y + v))
wait_line '^browse field 5 repetition 1 entered' >/dev/null || fail "Memo was not entered"
link=http://www.example.com/orders
xdotool type --delay 50 "see $link"
keys Left
menus=$(count_of '^browse field menu [0-9]+ symbols')
xdotool mousemove 0 0 mousemove --sync $((x + h)) $((y + v)) click 3
wait_more '^browse field menu [0-9]+ symbols' "$menus" || fail "no menu for the field holding an address"
oracle field-menu "$log" "$resources" link "$link" || fail "the menu offers no link: $(grep '^browse field menu' "$log" | tail -30)"
read_menu '^browse field menu [0-9]+ symbols at ' example 300
grep -q "Open Link" "$work/menu.txt" || fail "Open Link not read off the field's menu: $(cat "$work/menu.txt")"
chosen=$(count_of '^browse field menu chose ')
xdotool key Escape
wait_more '^browse field menu chose ' "$chosen" || fail "Escape did not close the field's menu"
committed=$(count_of '^browse field committed')
keys KP_Enter
wait_more '^browse field committed' "$committed" || fail "Enter did not commit Memo"

# An empty container selected: its menu offers the inserts and recording.
read -r h v <<<"$(oracle repetition-of 15)"
click $((x + h)) $((y + v))
wait_line '^browse container 15 repetition 1 selected' >/dev/null || fail "the container was not selected"
menus=$(count_of '^browse field menu [0-9]+ symbols')
xdotool mousemove 0 0 mousemove --sync $((x + h)) $((y + v)) click 3
wait_more '^browse field menu [0-9]+ symbols' "$menus" || fail "no menu for the selected container"
oracle field-menu "$log" "$resources" container || fail "the container's menu is wrong: $(grep '^browse field menu' "$log" | tail -12)"
read_menu '^browse field menu [0-9]+ symbols at ' Record 200
for item in "Insert Picture" "Record Sound"; do
  grep -q "$item" "$work/menu.txt" || fail "$item not read off the container's menu: $(cat "$work/menu.txt")"
done
chosen=$(count_of '^browse field menu chose ')
xdotool key Escape
wait_more '^browse field menu chose ' "$chosen" || fail "Escape did not close the container's menu"

# Open Link (L on the field's menu) on a link typed in place of Memo's
# text, Memo entered again: to a document, it asks first and then the
# shell's open starts the stand-in registered for the document's type,
# which writes the path it was given beside it; to a program, it is refused
# without a question (the trace's line comes with nothing answered).
document=$work/orders.tqlink
: >"$document"
read -r h v <<<"$(oracle repetition-of 5)"
entered=$(count_of '^browse field 5 repetition 1 entered')
click $((x + h)) $((y + v))
wait_more '^browse field 5 repetition 1 entered' "$entered" || fail "Memo was not entered again"
open_link() {
  keys ctrl+a
  xdotool type --delay 20 "$1"
  local menus
  menus=$(count_of '^browse field menu [0-9]+ symbols')
  # A right click in the link: the caret moved anywhere in it finds all of it.
  xdotool mousemove 0 0 mousemove --sync $((x + h)) $((y + v)) click 3
  wait_more '^browse field menu [0-9]+ symbols' "$menus" || fail "no menu for the field holding $1"
  # The menu's link item (in the trace from the menu's first line on) names the link.
  local offered=""
  for _ in $(seq 50); do
    tr -d '\r' <"$log" | awk '/^browse field menu [0-9]+ symbols at / { menu = "" } { menu = menu $0 "\n" } END { printf "%s", menu }' |
      grep -qxF "browse field menu item 0xC012 [Open &Link $1]" && { offered=1; break; }
    sleep 0.2
  done
  [ -n "$offered" ] || fail "the menu offers no link to $1"
  opened=$(count_of '^open link ')
  xdotool key l
}
open_link "file:///Z:$document"
question=$(wait_window '^Open address$' "$pid") || fail "Open Link opened a document's link without asking"
keys_to "$question" y
wait_more '^open link ' "$opened" || fail "Open Link on the document's link did not end"
[ "$(last_log_line '^open link ')" = "open link file:///Z:$document opened" ] ||
  fail "Open Link on the document's link: $(last_log_line '^open link ')"
for _ in $(seq 150); do [ -f "$document.opened" ] && break; sleep 0.2; done
[ "$(cat "$document.opened" 2>/dev/null)" = "$(winpath "$document")" ] ||
  fail "the document's opener was given [$(cat "$document.opened" 2>/dev/null)], not $(winpath "$document")"
open_link "file:///Z:$opener"
wait_more '^open link ' "$opened" || fail "Open Link on a program's link asked or did not end"
[ "$(last_log_line '^open link ')" = "open link file:///Z:$opener not opened" ] ||
  fail "Open Link on a program's link: $(last_log_line '^open link ')"
committed=$(count_of '^browse field committed')
keys KP_Enter
wait_more '^browse field committed' "$committed" || fail "Enter did not commit Memo's link"

# The pop-up list field: a click drops its items under it; a click on a row
# takes the item and goes on to the next field.
# Clicks the field; the list's "left top width height row-height" on the screen.
drop_list() {
  local h v lists
  read -r h v <<<"$(oracle repetition-of 14)"
  lists=$(count_of "^browse popup list field 14 items $2 selected $1 ")
  click $((x + h)) $((y + v))
  wait_more "^browse popup list field 14 items $2 selected $1 " "$lists" ||
    fail "the pop-up list did not drop with row $1 selected: $(last_log_line '^browse popup list field 14 ')"
  last_log_line '^browse popup list field 14 ' | awk '{ print $(NF-6), $(NF-5), $(NF-3), $(NF-2), $NF }'
}
# Waits for item $1 taken into the field, then the next field entered.
wait_taken() {
  wait_more '^browse popup list field 14 item \[' "$2" || fail "$1 was not taken from the list"
  [ "$(last_log_line '^browse popup list field 14 item \[')" = "browse popup list field 14 item [$1]" ] ||
    fail "the list gave $(last_log_line '^browse popup list field 14 item \['), not $1"
  wait_more '^browse (choice )?field [0-9]+ repetition [0-9]+ entered' "$3" || fail "the list did not go on to the next field"
}
read -r lx ly lw lh row < <(drop_list 0 4) || fail "the pop-up list did not drop"
# Four items take a list five rows high (the rows and the border's 7 pixels).
[ $((lh - 7)) -eq $((5 * row)) ] || fail "4 items dropped a list $lh pixels high in rows of $row, not 5 rows"
# Reads the list row by row, inside each row's edges (the focus row's
# dotted frame hides its word from tesseract when the list is read whole),
# until the row holding $1 is read (the list may still be drawing).
read_list() {
  local rows=$((lh / row)) i
  for _ in $(seq 20); do
    shoot
    : >"$work/list.txt"
    for i in $(seq 0 $((rows - 1))); do
      read_region "$work/shot.png" "$((lw - 4)) $((row - 2)) $((lx + 2)) $((ly + 2 + i * row))" |
        tr -d '\n' >>"$work/list.txt"
      echo >>"$work/list.txt"
    done
    grep -qi "$1" "$work/list.txt" && break
    sleep 0.2
  done
}
read_list Edit
for item in Circle Square Triangle Edit; do grep -qi "$item" "$work/list.txt" || fail "$item not read off the list: $(cat "$work/list.txt")"; done
taken=$(count_of '^browse popup list field 14 item \[')
entered=$(count_of '^browse (choice )?field [0-9]+ repetition [0-9]+ entered')
click $((lx + 10)) $((ly + 1 + row + row / 2))
wait_taken Square "$taken" "$entered"
shoot
cp "$work/shot.png" "$work/field.png"
# Dropped again, the list selects the value's row; Down and Return take the next one.
read -r lx ly lw lh row < <(drop_list 2 4) || fail "the pop-up list did not drop"
# The selected row is drawn inverted, its word in the field's own font:
# as wide and as tall in ink as the field drew it (ImageMagick's pixels).
drawn=0
for _ in $(seq 30); do
  shoot
  python3 - "$work/field.png" "$work/shot.png" "$here" $((x + 330)) $((y + 40)) $((x + 480)) $((y + 60)) \
    $((lx + 3)) $((ly + 3 + row)) $((lx + lw - 20)) $((ly - 1 + 2 * row)) 2>"$work/row.txt" <<'PY' && { drawn=1; break; }
import sys
sys.path.insert(0, sys.argv[3])
from screen_pixels import picture
field_left, field_top, field_right, field_bottom, row_left, row_top, row_right, row_bottom = map(int, sys.argv[4:12])

def ink(path, left, top, right, bottom, light):
    width, _, pixels = picture(path)
    spots = [(x, y) for y in range(top, bottom) for x in range(left, right)
             if (sum(pixels[y * width + x]) > 600) == light]
    if not spots:
        return None
    xs, ys = [p[0] for p in spots], [p[1] for p in spots]
    return max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, len(spots) / ((right - left) * (bottom - top))

# Inside the field's border and left of its arrow, its dark word; inside
# the row, the light one.
word = ink(sys.argv[1], field_left + 3, field_top + 3, field_right - 24, field_bottom - 3, False)
listed = ink(sys.argv[2], row_left, row_top, row_right, row_bottom, True)
dark = ink(sys.argv[2], row_left, row_top, row_right, row_bottom, False)
if word is None or listed is None or dark is None or dark[2] < 0.5:
    sys.exit(f"the selected row is not drawn inverted (word {word}, light {listed}, dark {dark})")
if abs(word[0] - listed[0]) > 1 or abs(word[1] - listed[1]) > 1:
    sys.exit(f"the row's word is {listed[0]} x {listed[1]} pixels, the field's {word[0]} x {word[1]}")
PY
  sleep 0.2
done
[ "$drawn" = 1 ] || fail "$(cat "$work/row.txt")"
taken=$(count_of '^browse popup list field 14 item \[')
entered=$(count_of '^browse (choice )?field [0-9]+ repetition [0-9]+ entered')
xdotool key Down Return
wait_taken Triangle "$taken" "$entered"
# Escape gives the list up and keeps the value.
read -r lx ly lw lh row < <(drop_list 3 4) || fail "the pop-up list did not drop"
closed=$(count_of '^browse popup list closed')
xdotool key Escape
wait_more '^browse popup list closed' "$closed" || fail "Escape did not close the list"
keys KP_Enter

# 6. The portal's second row: its field entered there.
read -r h v <<<"$(oracle portal-row 9 2)"
click $((x + h)) $((y + v - 5))
wait_line '^browse field 9 repetition 1 entered in row 2$' >/dev/null || fail "the portal's second row was not entered"
keys ctrl+a
wait_line "^browse edit select-all done text \[${kids[1]}\]" >/dev/null || fail "row 2 does not show ${kids[1]}"
# A new name typed over the selection goes into the second related record;
# the steps below find that record under it.
renamed="Dmitri"
committed=$(count_of '^browse field committed')
xdotool type --delay 50 "$renamed"
keys KP_Enter
wait_more '^browse field committed' "$committed" || fail "Enter did not leave the portal row"
kids[1]=$renamed

# The portal of one row with a scroll bar: its down arrow shows the second
# related record, whose field is entered there; the up arrow goes back.
# A click in the field of the scrolling portal enters it in row $1, which shows related record $2.
enter_scrolled() {
  local h v
  read -r h v <<<"$(oracle repetition-of 13)"
  click $((x + h)) $((y + v))
  wait_line "^browse field 13 repetition 1 entered in row $1\$" >/dev/null || fail "the scrolling portal's field was not entered in row $1"
  keys ctrl+a
  wait_line "^browse edit select-all done text \[$2\]" >/dev/null || fail "row $1 of the scrolling portal does not show $2"
}
# A click on an arrow ($1) of the scrolling portal's bar, which then shows row $2 first.
scroll_arrow() {
  local h v
  read -r h v <<<"$(oracle bar 12 "$1")"
  click $((x + h)) $((y + v))
  wait_line "^browse portal 12 first row $2\$" >/dev/null || fail "the $1 arrow did not scroll the portal to row $2"
}
enter_scrolled 1 "${kids[0]}"
scroll_arrow down 2
enter_scrolled 2 "${kids[1]}"
scroll_arrow up 1
# Held, its down arrow shows pressed: dark above its triangle, where the
# bar is light, while it scrolls the portal to row 2; light again once
# let go. The up arrow then goes back to row 1.
read -r ah av <<<"$(oracle bar 12 down)"
arrow_tone() {
  shoot
  local c
  c=$(colour_at "$work/shot.png" $((x + ah)) $((y + av - 5)))
  if [ "$((16#${c:0:2}))" -ge 224 ]; then echo light; elif [ "$((16#${c:0:2}))" -lt 64 ]; then echo dark; else echo "$c"; fi
}
tone_becomes() {
  for _ in $(seq 20); do
    [ "$(arrow_tone)" = "$1" ] && return 0
    sleep 0.3
  done
  return 1
}
tone_becomes light || fail "the portal's down arrow is $(arrow_tone) above its triangle, not light"
# Every count is taken before the press: the program can trace the press
# before a count taken after the mouse went down is read.
arrow_changes=$(count_of '^browse portal 12 scroll arrow 21 ')
presses=$(count_of '^browse portal 12 scroll arrow 21 pressed')
to_second=$(count_of '^browse portal 12 first row 2$')
xdotool mousemove --sync $((x + ah)) $((y + av - 5)) mousedown 1
wait_more '^browse portal 12 scroll arrow 21 pressed' "$presses" || fail "holding the portal's down arrow did not press it"
wait_more '^browse portal 12 first row 2$' "$to_second" || fail "the held down arrow did not scroll the portal to row 2"
tone_becomes dark || fail "the held down arrow of the portal is $(arrow_tone), not drawn pressed"
xdotool mouseup 1
wait_more '^browse portal 12 scroll arrow 21 ' $((arrow_changes + 1)) || fail "releasing the portal's arrow did not let it go"
tone_becomes light || fail "the released down arrow of the portal is $(arrow_tone), still drawn pressed"
to_first=$(count_of '^browse portal 12 first row 1$')
read -r uh uv <<<"$(oracle bar 12 up)"
click $((x + uh)) $((y + uv))
wait_more '^browse portal 12 first row 1$' "$to_first" || fail "the up arrow did not scroll the portal back to row 1"
# A taller one-row portal's bar has a thumb: light at the track's top, the
# grey track below it; dragged down it shows row 2 and stands at the
# track's bottom, the track grey above it; dragged back, row 1.
read -r th top_first top_last <<<"$(oracle thumb 16)"
# "light" when the thumb's middle is light (the bar's white, not the grey
# track nor a frame), then the colour of the track above or below it.
thumb_colours() {
  shoot
  local thumb
  thumb=$(colour_at "$work/shot.png" $((x + th)) $((y + $1 + 6)) | tr A-F a-f)
  echo "$([ "$((16#${thumb:0:2}))" -ge 224 ] && echo light || echo "$thumb")" \
    "$(colour_at "$work/shot.png" $((x + th)) $((y + $2)) | tr A-F a-f)"
}
[ "$(thumb_colours "$top_first" $((top_last + 10)))" = "light 808080" ] ||
  fail "no thumb at the top of the bar: $(thumb_colours "$top_first" $((top_last + 10)))"
# Drags the thumb from its top $1 by $2 pixels; the portal then shows row $3 first.
drag_thumb() {
  xdotool mousemove --sync $((x + th)) $((y + $1 + 6)) mousedown 1
  xdotool mousemove --sync $((x + th)) $((y + $1 + 6 + $2 / 2)) mousemove --sync $((x + th)) $((y + $1 + 6 + $2)) mouseup 1
  wait_line "^browse portal 16 first row $3\$" >/dev/null || fail "the dragged thumb did not scroll the portal to row $3"
}
drag_thumb "$top_first" 20 2
[ "$(thumb_colours "$top_last" $((top_first + 2)))" = "light 808080" ] ||
  fail "the thumb is not at the bottom of the bar: $(thumb_colours "$top_last" $((top_first + 2)))"
drag_thumb "$top_last" -20 1

# 7. Tab order: the stored order without the summary, the portal's field in
# each row, wrapping; Shift+Tab back, into the portal's last row from below.
mapfile -t order < <(oracle tab "$work/layouts.txt" browse "${#kids[@]}")
count=${#order[@]}
walked=$(walk_tabs Tab $((count + 1)) | tr '\n' ' ')
wanted="${order[*]} ${order[0]} "
[ "$walked" = "$wanted" ] || fail "Tab walked [$walked], not [$wanted]"
walked=$(walk_tabs shift+Tab 3 | tr '\n' ' ')
wanted="${order[count - 1]} ${order[count - 2]} ${order[count - 3]} "
[ "$walked" = "$wanted" ] || fail "Shift+Tab walked [$walked], not [$wanted]"
# 8. The portal's first row selected beside its field, its related record deleted.
read -r h v <<<"$(oracle beside-row 8 1)"
drawn=$(count_of '^browse drawn ')
click $((x + h)) $((y + v))
wait_line '^browse portal 8 row 1 selected' >/dev/null || fail "the click did not select the portal's first row"
wait_more '^browse drawn ' "$drawn" || fail "the selected row was not drawn"
shoot
[ "$(colour_at "$work/shot.png" $((x + h)) $((y + v)))" = 000000 ] || fail "the selected row is not drawn inverted"
white=$(colour_at "$work/shot.png" $((x + h)) $((y + v + PORTAL_STEP)))
[ "${white,,}" = ffffff ] || fail "the second row is drawn selected too"
keys ctrl+e
wait_line '^alert-text 2600 Delete this related record' >/dev/null || fail "Delete Record did not ask about the related record"
alert=$(program_window alert) || fail "no alert window"
keys_to "$alert" Escape
wait_line '^portal row delete declined' >/dev/null || fail "Cancel did not keep the related record"
keys ctrl+e
alert=$(program_window alert) || fail "Delete Record did not ask again"
drawn=$(count_of '^browse drawn ')
keys_to "$alert" Return
wait_line '^portal 8 row 1 deleted code 0' >/dev/null || fail "OK did not delete the row's related record"
wait_more '^browse drawn ' "$drawn" || fail "the portal was not drawn again"
shoot
dark 9 1 || fail "the portal lost its first row"
! dark 9 2 || fail "the portal still shows a second row"

# The creating portal's empty row (its second now) takes a name: a record
# related to Ada is made, shown in both portals, and a new empty row below it.
read -r h v <<<"$(oracle portal-row 11 2)"
click $((x + h)) $((y + v - 5))
wait_line '^browse field 11 repetition 1 entered in row 2$' >/dev/null || fail "the creating portal's empty row was not entered"
made="Eve"
committed=$(count_of '^browse field committed')
typed=$(count_of '^browse text key ')
xdotool type --delay 50 "$made"
wait_more '^browse text key ' $((typed + ${#made} - 1)) || fail "the name was not typed into the empty row"
# Counted after the typing, whose every key draws the record too.
drawn=$(count_of '^browse drawn ')
keys KP_Enter
wait_more '^browse field committed' "$committed" || fail "Enter did not leave the empty row"
wait_more '^browse drawn ' "$drawn" || fail "the portals were not drawn again"
shoot
dark 9 2 || fail "the portal does not show the record made"
dark 11 3 || fail "the creating portal draws no empty row below the record made"
! dark 11 4 || fail "the creating portal draws a fourth row"
read_region "$work/shot.png" "180 40 $((x + 222)) $((y + 201))" >"$work/made.txt" || fail "tesseract failed"
for kid in "${kids[1]}" "$made"; do grep -q "$kid" "$work/made.txt" || fail "$kid not read in the creating portal: $(cat "$work/made.txt")"; done
kids+=("$made")

# The pop-up menu's and the pop-up list's Edit items (their values editor
# last: menus read afterwards are not read as well).
read -r h v <<<"$(oracle repetition Size 1)"
# Its last item edits the value list: a value added in the values editor is
# offered by the menu from then on.
menus=$(count_of '^browse popup menu field 3 items 4 ')
xdotool mousemove 0 0 mousemove --sync $((x + h)) $((y + v)) click 1
wait_more '^browse popup menu field 3 items 4 ' "$menus" || fail "the pop-up menu did not open again"
xdotool key Down Down Down Down Return
editor=$(wait_window '^Edit Value List' "$pid") || fail "Edit did not open the values editor"
keys_to "$editor" ctrl+End Return
xdotool type --delay 50 "Huge"
keys_to "$editor" Tab Return
wait_line '^browse value list of field 3 edited' >/dev/null || fail "the value list was not edited"
menus=$(count_of '^browse popup menu field 3 items 5 ')
xdotool mousemove 0 0 mousemove --sync $((x + h)) $((y + v)) click 1
wait_more '^browse popup menu field 3 items 5 ' "$menus" || fail "the menu does not offer the value added"
read_menu '^browse popup menu field 3 ' Huge
grep -q Huge "$work/menu.txt" || fail "Huge not read off the menu: $(cat "$work/menu.txt")"
before=$(count_of '^browse choice field 3 repetition 1 item ')
xdotool key Down Down Down Return
wait_choice 3 "$before" Large
# The list's last row edits the value list: a value added there is a row of the list from then on.
read -r lx ly lw lh row < <(drop_list 3 4) || fail "the pop-up list did not drop"
xdotool key Down Return
editor=$(wait_window '^Edit Value List' "$pid") || fail "the list's Edit row did not open the values editor"
keys_to "$editor" ctrl+End Return
xdotool type --delay 50 "Oval"
keys_to "$editor" Tab Return
wait_line '^browse value list of field 14 edited' >/dev/null || fail "the list's value list was not edited"
read -r lx ly lw lh row < <(drop_list 3 5) || fail "the pop-up list did not drop"
read_list Oval
grep -qi Oval "$work/list.txt" || fail "Oval not read off the list: $(cat "$work/list.txt")"
closed=$(count_of '^browse popup list closed')
xdotool key Escape
wait_more '^browse popup list closed' "$closed" || fail "Escape did not close the list"
keys KP_Enter

# The field the password may only read: a click enters it, a key typed
# into it is refused with alert 201 and leaves its value.
read -r h v <<<"$(oracle repetition-of 18)"
click $((x + h)) $((y + v))
wait_line '^browse field 18 repetition 1 entered$' >/dev/null || fail "the read-only field was not entered"
alerts=$(count_of '^alert-text ')
xdotool type --delay 50 "z"
wait_more '^alert-text ' "$alerts" || fail "a key typed into the read-only field gave no alert"
[ "$(last_log_line '^browse field refused ')" = "browse field refused 201" ] ||
  fail "the key was not refused with 201: $(last_log_line '^browse field refused ')"
[ "$(last_log_line '^alert-text ')" = "alert-text 10000 $(oracle alert-text "$resources" 201)" ] ||
  fail "the alert is not 201's: $(last_log_line '^alert-text ')"
alert=$(program_window alert) || fail "no alert window"
keys_to "$alert" Return
wait_gone "$alert" || fail "the alert stayed"
keys ctrl+a
wait_line '^browse edit select-all done text \[A-1\]' >/dev/null || fail "the read-only field does not hold A-1 after the key"

# The container the password may only read: Copy puts its picture on the
# clipboard; Cut (Ctrl+X), Edit > Clear, Paste (Ctrl+V, the picture just
# copied) are refused with alert 201 each; Records > Container > Record Sound
# does nothing there (no alert, the recorder never opening the input); its
# items are compared after the quit.
read -r h v <<<"$(oracle repetition-of 19)"
click $((x + h)) $((y + v))
wait_line '^browse container 19 repetition 1 selected' >/dev/null || fail "the read-only container was not selected"
keys ctrl+c
wait_line '^container copy done types GIFf PICT$' >/dev/null || fail "Copy of the read-only container put no picture"
for command in "ctrl+x" "alt+e e" "ctrl+v"; do
  alerts=$(count_of '^alert-text ')
  refused=$(count_of '^browse field refused 201$')
  keys $command
  wait_more '^alert-text ' "$alerts" || fail "$command on the read-only container gave no alert"
  wait_more '^browse field refused 201$' "$refused" || fail "$command on the read-only container was not refused with 201"
  [ "$(last_log_line '^alert-text ')" = "alert-text 10000 $(oracle alert-text "$resources" 201)" ] ||
    fail "$command on the read-only container: the alert is not 201's: $(last_log_line '^alert-text ')"
  alert=$(program_window alert) || fail "no alert window after $command"
  keys_to "$alert" Return
  wait_gone "$alert" || fail "the alert stayed after $command"
done
alerts=$(count_of '^alert-text ')
keys --delay 150 alt+r End Right r
wait_line '^record sound read only$' >/dev/null || fail "Record Sound on the read-only container did not stop at its access"
[ "$(count_of '^alert-text ')" = "$alerts" ] || fail "Record Sound on the read-only container showed an alert: $(last_log_line '^alert-text ')"
grep -q '^container \(cut\|clear\|paste\|record\) ' <(tr -d '\r' <"$log") && fail "the read-only container's value was stored"
grep -q '^wave in ' "$log" && fail "the recorder took input for the read-only container: $(grep '^wave in ' "$log" | head -3)"

# Find mode passes over the global field too.
mapfile -t order < <(oracle tab "$work/layouts.txt" find)
keys ctrl+f
last_log_line '^status drawn mode 1 record 1 of 1 ' >/dev/null || fail "find mode does not show one request"
walked=$(walk_tabs Tab $(( ${#order[@]} + 1)) | tr '\n' ' ')
# Ctrl+F entered a field first: the walk goes on from it.
first=$(grep -E '^browse (choice )?field [0-9]+ repetition [0-9]+ entered' "$log" | tail -$(( ${#order[@]} + 2)) | head -1 |
  entry_of)
python3 - "$first" "$walked" "${order[@]}" <<'PY' || fail "Tab in find mode walked [$walked] after $first, not the order ${order[*]}"
import sys
first, walked, order = sys.argv[1], sys.argv[2].split(), sys.argv[3:]
start = order.index(first) if first in order else -1
wanted = [order[(start + 1 + k) % len(order)] for k in range(len(order) + 1)]
sys.exit(0 if walked == wanted else 1)
PY

# 9. The stored values; the second related record is left.
quit_program
tqdb records "$(winpath "$work/Choices.TQ5")" >"$work/records.txt"
oracle check "$work/records.txt" Name=Ada "Extras=Alpha"$'\r'"Beta" Colour=Red Size=Large Notes-2=second Notes=n1 Notes-3=n3 \
  Shape=Triangle Code=A-1 ||
  fail "the stored values differ: $(cat "$work/records.txt")"
tqdb items "$(winpath "$work/Choices.TQ5")" 1 Scan >"$work/scan-after.txt"
cmp -s "$work/scan-before.txt" "$work/scan-after.txt" ||
  fail "the read-only container changed: $(cat "$work/scan-before.txt") -> $(cat "$work/scan-after.txt")"
tqdb related "$(winpath "$work/Choices.TQ5")" 1 Kids Name >"$work/related.txt"
mapfile -t now < <(grep '|' "$work/related.txt" | cut -d'|' -f2)
[ "${now[*]}" = "${kids[1]} $made" ] || fail "the related records are [${now[*]}], not [${kids[1]} $made]"
[ "$(grep -c '^record ' "$work/records.txt")" = 3 ] || fail "the file does not hold three records: $(cat "$work/records.txt")"
oracle one-record "$work/records.txt" "Name=$made" Parent=Ada || fail "the record made in the portal is not Ada's"
! grep -q ': error ' "$work/records.txt" || fail "a record is unreadable: $(cat "$work/records.txt")"
grep -qx "  Name = $renamed" "$work/records.txt" || fail "no record holds the typed name: $(cat "$work/records.txt")"
tqdb valuelists "$(winpath "$work/Choices.TQ5")" >"$work/valuelists.txt"
# Its items are shown in hex: the list's values are the three and the one added, a line each.
for values in 'Small\rMedium\rLarge\rHuge' 'Circle\rSquare\rTriangle\rOval'; do
  grep -qi "$(printf "$values" | xxd -p | tr -d '\n')" "$work/valuelists.txt" ||
    fail "a value list does not hold the value added: $(cat "$work/valuelists.txt")"
done
# 10. Movies: a container refers to a movie whose file is gone, and shows its
# poster. With the stand-in player in the system folder, Space names the
# file in alert 100 and offers Insert Movie once; Cancel ends it there. The
# second Space offers it again, and the movie chosen is stored as the
# value's reference, opened and started; Space then stops and starts it.
convert -size 400x300 xc:'#2848C8' "ppm:$work/poster.ppm" && ppmtopict "$work/poster.ppm" >"$work/poster.pct" 2>/dev/null ||
  fail "no poster made"
tail -c +513 "$work/poster.pct" >"$work/poster.pict"
printf '%s' "$(winpath "$work/gone.mov")" >"$work/gone.path"
printf '\0\0\0\0' >"$work/mark.path"
printf 'a movie file' >"$work/found.mov"
printf 'no movie here' >"$work/notes.txt"
cat >"$work/movies.txt" <<'EOF'
field Name text
field Clip container
field Art container
record First||
layout Movies
part body 1200
field Name 4 20 22 200
field Clip 30 20 150 200
field Art 30 220 150 400
EOF
# An EPS picture of two coloured halves (60 x 40 points) with epstool's TIFF preview.
epstool --add-tiff6u-preview --dpi 72 "$here/halves.eps" "$work/halves.eps" >/dev/null 2>&1 || fail "epstool made no TIFF preview"
tqdb build "$(winpath "$work/Movies.TQ5")" "$(winpath "$work/movies.txt")" >/dev/null || fail "tqdb build of the movie file failed"
tqdb setitems "$(winpath "$work/Movies.TQ5")" 1 Clip "PICT=$(winpath "$work/poster.pict")" \
  "FPTH=$(winpath "$work/gone.path")" "PATH=$(winpath "$work/mark.path")" >/dev/null || fail "tqdb did not store the movie reference"
# Clip selected, the start-up's trace names the player $1 and the menu
# dump has Insert > Movie in states $2 (menu and test update).
insert_movie_item() {
  local item
  click $((x + 110)) $((y + 90))
  wait_line '^browse container [0-9]+ repetition 1 selected$' >/dev/null || fail "the movie's container was not selected"
  last_log_line "^movie player $1\$" >/dev/null || fail "start-up did not find the player $1: $(grep '^movie player' "$log")"
  item=$(menu_item alt+i 50168) || fail "the Insert menu made no dump of the bar"
  [ "${item:0:2}" = "$2" ] || fail "Insert > Movie is [$item] with the player $1"
}
dump_menus
start_program "$(winpath "$work/Movies.TQ5")"
read -r x y _ _ < <(content_at 1) || fail "the movie record was not drawn"
insert_movie_item absent GG
quit_program
cp "$fake_player" "$movie_player" || fail "the stand-in player was not placed"
start_program "$(winpath "$work/Movies.TQ5")"
read -r x y _ _ < <(content_at 1) || fail "the movie record was not drawn"
shoot
[ "$(colour_at "$work/shot.png" $((x + 110)) $((y + 90)))" = 2848C8 ] ||
  fail "the poster is not drawn: $(colour_at "$work/shot.png" $((x + 110)) $((y + 90))) in the container"
insert_movie_item present EE
# Runs the command after $1 and $2 and closes with Return the alert it gives: its text $1, what gave it $2.
answered_alert() {
  local alerts alert expected=$1 what=$2
  shift 2
  alerts=$(count_of '^alert-text ')
  "$@"
  wait_more '^alert-text ' "$alerts" || fail "$what gave no alert"
  [ "$(last_log_line '^alert-text ')" = "alert-text $expected" ] || fail "the alert of $what: $(last_log_line '^alert-text ')"
  alert=$(program_window alert) || fail "no alert window for $what"
  keys_to "$alert" Return
  wait_gone "$alert" || fail "the alert of $what stayed"
}
answer_missing_movie() {  # the keys given to the Insert Movie dialog after the alert
  local dialog
  answered_alert '2003 The file "gone.mov" could not be found.' "Space on the missing movie" keys space
  dialog=$(wait_window '^Insert Movie$' "$pid") || fail "no Insert Movie dialog offered a replacement"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key --clearmodifiers "$@"
}
answer_missing_movie Escape
wait_line '^movie opened code -1$' >/dev/null || fail "Cancel did not end the opening: $(grep '^movie' "$log" | tail -3)"
[ "$(count_of '^missing movie file gone.mov$')" = 1 ] && [ "$(count_of '^movie-dialog open$')" = 1 ] ||
  fail "Cancel: $(count_of '^missing movie file ') alerts and $(count_of '^movie-dialog open$') offers, not one each"
# A file the player does not open as a movie: alert 709 with its number,
# and nothing stored.
answer_missing_movie alt+n
sleep 0.3
xdotool type --delay 20 "$(winpath "$work/notes.txt")"
answered_alert '1067 The movie could not be inserted (error 709).' "a file that is not a movie" xdotool key Return
[ "$(count_of '^movie opened code -1$')" = 2 ] || wait_more '^movie opened code -1$' 1 ||
  fail "the refused file did not end the opening: $(grep '^movie' "$log" | tail -3)"
answer_missing_movie alt+n
sleep 0.3
xdotool type --delay 20 "$(winpath "$work/found.mov")"
xdotool key Return
wait_line '^movie started$' >/dev/null || fail "the replacement was not opened and started: $(grep -E '^(movie|insert movie)' "$log")"
[ "$(count_of '^missing movie file ')" = 3 ] || fail "the replacement was reported missing: $(grep '^missing movie' "$log")"
[ "$(count_of '^insert movie stored code ')" = 1 ] || fail "the file that is not a movie was stored: $(grep '^insert movie' "$log")"
last_log_line '^movie player present$' >/dev/null || fail "the stand-in player was not loaded"
# The movie is shown with its controller bar in the 16 pixels below the
# field (rows 150 to 165 of the layout): the stand-in draws the bar in
# #30C060 where it was placed, below the poster the player gave (#C86428).
last_log_line '^movie shown with controller bar ' >/dev/null || fail "the movie was shown without its bar: $(grep '^movie shown' "$log")"
bar_rows() {  # the rows of #30C060 in the column through the poster's middle, from layout row 140 to 179
  convert "$work/shot.png" -crop "1x40+$((x + 110))+$((y + 140))" +repage -fill black +opaque '#30C060' \
    -fill white -opaque '#30C060' -format '%[fx:round(mean*h)]' info:
}
for _ in $(seq 50); do
  shoot
  [ "$(bar_rows)" = 16 ] && [ "$(colour_at "$work/shot.png" $((x + 110)) $((y + 90)))" = C86428 ] && break
  sleep 0.2
done
[ "$(bar_rows)" = 16 ] && [ "$(colour_at "$work/shot.png" $((x + 110)) $((y + 150)))" = 30C060 ] &&
  [ "$(colour_at "$work/shot.png" $((x + 110)) $((y + 90)))" = C86428 ] &&
  [ "$(colour_at "$work/shot.png" $((x + 110)) $((y + 165)))" = 30C060 ] ||
  fail "the controller bar below the field: $(bar_rows) rows of it, $(colour_at "$work/shot.png" $((x + 110)) $((y + 150))) at its top," \
    "the poster $(colour_at "$work/shot.png" $((x + 110)) $((y + 90)))"
for state in stopped started; do
  changes=$(count_of "^movie $state$")
  keys space
  wait_more "^movie $state$" "$changes" || fail "Space did not leave the movie $state"
done
# The window's scroll bar (the body is taller than the window): its down
# arrow scrolls the content up a line of 12 pixels, and the movie's bar
# goes with it to layout rows 138 to 153, the container's grey outline
# (2 pixels outside its frame) from row 28 to row 16; the up arrow brings
# them back to rows 150 to 165 and 28.
wait_line '^browse scroll bar 0 of [1-9][0-9]* page ' >/dev/null || fail "the movie's window has no scroll range"
read -r client_x client_y _ _ < <(grep -m1 '^open ' "$log" | awk '{ print $4, $5, $6, $7 }')
read -r vtop vleft vbottom _ < <(last_log_line '^window controls vertical ' | awk '{ print $4, $5, $6, $7 }') ||
  fail "the movie's window has no scroll bar"
bar_at() {  # $1: the layout row the bar's top is expected at
  local moved top=$1
  moved=$(count_of '^movie moved bar ')
  click "$2" "$3"
  wait_more '^movie moved bar ' "$moved" || fail "the movie's bar did not follow the content to row $top"
  for _ in $(seq 50); do
    shoot
    [ "$(colour_at "$work/shot.png" $((x + 110)) $((y + top)))" = 30C060 ] &&
      [ "$(colour_at "$work/shot.png" $((x + 110)) $((y + top + 15)))" = 30C060 ] &&
      [ "$(colour_at "$work/shot.png" $((x + 110)) $((y + top + 16)))" != 30C060 ] &&
      [ "$(colour_at "$work/shot.png" $((x + 110)) $((y + top - 1)))" != 30C060 ] &&
      [ "$(colour_at "$work/shot.png" $((x + 110)) $((y + top - 122)))" = 808080 ] &&
      [ "$(colour_at "$work/shot.png" $((x + 110)) $((y + top - 121)))" != 808080 ] && return 0
    sleep 0.2
  done
  fail "the movie's bar is not at rows $top to $((top + 15)): $(colour_at "$work/shot.png" $((x + 110)) $((y + top)))" \
    "at its top, $(colour_at "$work/shot.png" $((x + 110)) $((y + top + 16))) below it ($(last_log_line '^movie moved bar '))," \
    "the outline's row $((top - 122)) $(colour_at "$work/shot.png" $((x + 110)) $((y + top - 122)))"
}
bar_at 138 $((client_x + vleft + 8)) $((client_y + vbottom - 8))
bar_at 150 $((client_x + vleft + 8)) $((client_y + vtop + 8))
[ "$(bar_rows)" = 16 ] || fail "back at the top the bar has $(bar_rows) rows"
# Other keys go to the controller first (the stand-in's passes them on).
keys k
wait_line '^movie key 107 passed$' >/dev/null || fail "a key on the movie did not reach its controller: $(grep '^movie' "$log" | tail -2)"
# Insert > Picture of the EPS file into Art stores its preview as a
# metafile and its PostScript code, and draws the preview's two halves.
# Selecting Art closes the movie, keeping its volume (the stand-in's has no
# sound: 256), and gives the bar's rows back to the window.
click $((x + 310)) $((y + 90))
wait_line '^movie closed volume 256$' >/dev/null || fail "selecting another container did not close the movie"
keys --delay 150 alt+i p
dialog=$(wait_window '^Insert Picture$' "$pid") || fail "Insert > Picture shows no Insert Picture dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key --clearmodifiers alt+n
sleep 0.3
xdotool type --delay 20 "$(winpath "$work/halves.eps")"
xdotool key Return
wait_line '^insert picture ' >/dev/null || fail "the EPS file's insert did not end"
[ "$(last_log_line '^insert picture ')" = 'insert picture embedded code 0 items META EPS ' ] ||
  fail "inserting the EPS file: $(last_log_line '^insert picture ')"
drawn=$(count_of '^browse drawn record 1 ')
click $((x + 300)) $((y + 190))
wait_more '^browse drawn record 1 ' "$drawn" || fail "the window was not drawn after the insert"
shoot
[ "$(bar_rows)" = 0 ] || fail "the closed movie's bar is still drawn: $(bar_rows) rows"
for colour in C82828 2848C8; do
  pixels=$(convert "$work/shot.png" -crop "180x120+$((x + 220))+$((y + 30))" +repage -fill black +opaque "#$colour" \
    -fill white -opaque "#$colour" -format '%[fx:round(mean*w*h)]' info:)
  [ "$pixels" -ge 1100 ] || fail "the EPS preview's half #$colour covers $pixels pixels of Art, not 30 x 40"
done
quit_program
mkdir -p "$work/art"
held=$(tqdb items "$(winpath "$work/Movies.TQ5")" 1 Art "$(winpath "$work/art")" | awk '{ print $1 }' | paste -sd' ')
[ "$held" = "META EPS" ] || fail "Art holds: $held"
cmp -s "$work/art/EPS_" "$here/halves.eps" ||
  fail "the stored PostScript code is not the picture's"
mkdir -p "$work/clip"
held=$(tqdb items "$(winpath "$work/Movies.TQ5")" 1 Clip "$(winpath "$work/clip")" | awk '{ print $1 }' | paste -sd' ')
[ "$held" = "PICT FPTH PATH" ] || fail "the replacement stored: $held"
[ "$(cat "$work/clip/FPTH")" = "$(winpath "$work/found.mov")" ] && [ "$(od -An -tx1 "$work/clip/PATH" | tr -d ' \n')" = 00000000 ] ||
  fail "the stored reference: $(cat "$work/clip/FPTH"), $(od -An -tx1 "$work/clip/PATH")"
rm -f "$movie_player"
echo "$test_name: passed"
