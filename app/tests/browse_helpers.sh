# What the browse tests under Wine on the display share beyond the program
# tests' helpers: the program's trace (TABULO_EVENT_LOG) and the waits on it,
# starting the program on a file and ending it, keys and clicks through
# xdotool, and reading colours and text off screenshots.
# Sourced after `wine_run`, `program`, `tqdb_exe` and `test_name` are set.
source "$(dirname "${BASH_SOURCE[0]}")/program_test_helpers.sh"
log=$work/events.txt
export TABULO_EVENT_LOG=$log
cleanup_more() { forget_program_settings; }
tqdb() { wine_tool_quiet "$tqdb_exe" "$@"; }
# Browse tests wait on their one trace: the last line matching $1.
wait_line() { last_log_line "$1"; }
# The first trace line matching $1, once there is one.
first_log_line() {
  for _ in $(seq 300); do
    local line
    line=$(grep -E -m1 "$1" "$log" 2>/dev/null) && { echo "$line"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# Waits until the trace holds at least $2 lines matching $1.
wait_count() {
  for _ in $(seq 300); do
    [ "$(grep -cE "$1" "$log" 2>/dev/null)" -ge "$2" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
frame_window() { xdotool search --onlyvisible --name '^Tabulo Pro' 2>/dev/null | head -1; }
start_program() {
  : >"$log"
  "$wine_run" "$program" "$@" &
  pid=$!
  # While the program runs, for up to three minutes (a start on two busy
  # cores has taken more than one).
  for _ in $(seq 900); do
    frame=$(frame_window)
    [ -n "$frame" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  fail "no frame appeared"
}
# Waits for the program to end by itself; its exit code is returned.
wait_end() {
  for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; local code=$?; pid=""; return "$code"; }
    sleep 0.2
  done
  return 124
}
# The program's visible windows, each with its size and title, for a
# failure's message.
describe_windows() {
  local id
  for id in $(visible_windows); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
    echo "  window $id ${WIDTH:-?}x${HEIGHT:-?} '$(xdotool getwindowname "$id" 2>/dev/null)'"
  done
}
# The program dumps its menu bar (TABULO_MENU_DUMP) each time a pop-up of
# the bar is opened; a test reading menu items calls dump_menus before it
# starts the program.
menu_dump=$work/menus.txt
dump_menus() {
  : >"$menu_dump"
  export TABULO_MENU_DUMP
  TABULO_MENU_DUMP=$(winpath "$menu_dump")
}
# The number of dumps of opened pop-ups written to their end.
opened_dumps() {
  tr -d '\r' <"$menu_dump" 2>/dev/null | awk '/^bar .* opened$/ { on = 1 } on && /^end$/ { n++; on = 0 } END { print n + 0 }'
}
# Opens a pop-up of the bar with keys $1, prints command $2 as the dump it
# makes has it (state in the menu and in a test update, mark, text: "EE -
# &Paste Text") and closes the menu.
menu_item() {
  local before after=0
  before=$(opened_dumps)
  # A key press can be lost while the display is busy: after 10 s without a
  # dump the menu is closed and the key pressed again, three times at most.
  for _ in 1 2 3; do
    xdotool key --clearmodifiers "$1"
    for _ in $(seq 50); do
      after=$(opened_dumps)
      [ "$after" -gt "$before" ] && break 2
      sleep 0.2
    done
    xdotool key Escape Escape
  done
  xdotool key Escape Escape
  [ "$after" -gt "$before" ] || return 1
  dumped_item "$2"
}
# Command $1 as the last dump of an opened pop-up has it. The whole dump is
# read: an awk that left early would end `tr` by a broken pipe while it still
# wrote, a failure under pipefail whenever the writer lagged behind.
dumped_item() {
  tr -d '\r' <"$menu_dump" | awk -v want="$(opened_dumps)" -v command="$1" '
    /^bar .* opened$/ { n++ }
    n == want && $2 == command && !found { sub(/^[0-9]+ [0-9]+ /, ""); print; found = 1 }'
}
# Puts $1 on the clipboard with xclip, kept in the foreground (-quiet) so
# that it can be ended by its id, $clip_pid; waits until xclip reads it.
put_clipboard() {
  printf '%s' "$1" | xclip -i -quiet -selection clipboard >/dev/null 2>&1 &
  clip_pid=$!
  for _ in $(seq 50); do
    [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# A pointer already at the place is clicked where it is: xdotool's --sync
# waits for a movement, which a move onto the same place never makes (it
# gives up after 15 seconds).
click() {
  case "$(xdotool getmouselocation 2>/dev/null)" in
    "x:$1 y:$2 "*) xdotool click 1 ;;
    *) xdotool mousemove --sync "$1" "$2" click 1 ;;
  esac
}
# View > Layout in the frame $frame: lx and ly become the screen place of
# the layout's point (0, 0) (the content's corner plus the printable area's).
enter_layout_mode() {
  xdotool windowfocus --sync "$frame" 2>/dev/null
  open_popup alt+v || fail "the View menu did not open"
  xdotool key l
  layout_corner || fail "View > Layout did not draw the layout"
}
# The Layouts menu's item of key $1 (named $2) chosen in the frame $frame,
# and the layout drawn again.
toggle_layout_option() {
  local drawn
  drawn=$(grep -c '^layout drawn flags ' "$log")
  frame_menu alt+l "$1"
  wait_count '^layout drawn flags ' $((drawn + 1)) || fail "$2 did not draw the layout again"
}
# View > Browse in the frame $frame commits layout mode's changes; then
# File > Exit ends the program.
commit_layout_and_quit() {
  xdotool windowfocus --sync "$frame" 2>/dev/null
  open_popup alt+v || fail "the View menu did not open in layout mode"
  xdotool key b
  wait_line '^layout committed 0 ' >/dev/null || fail "View > Browse did not commit the layout"
  quit_program
}
# lx and ly from the last drawing of the layout's page (rulers or page
# margins shown move it); false when none was drawn.
layout_corner() {
  local top left ox oy
  read -r top left ox oy < <(wait_line '^page-background mode 2 ' |
    awk '{ for (i = 1; i <= NF; i++) if ($i == "printable") print $(i+1), $(i+2); else if ($i == "at") print $(i+1), $(i+2) }' |
    paste -sd' ') || return 1
  lx=$((ox + left)) ly=$((oy + top))
}
# The centre on the screen of a rectangle of layout mode's status strip: R0
# to R36 of the geometry resource $geometry_rc (status_resources.rc), then
# the tools T1 to T8 as 37 to 44, at the strip's scale $scale, the strip
# drawn at $wx $wy (the trace's "status palettes" and "status drawn" lines).
strip_centre() {
  python3 - "$geometry_rc" "$scale" "$1" "$wx" "$wy" <<'EOF'
import re, sys
rc, scale, index, wx, wy = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
block = re.search(r"300 FILLRECTDATA\s+BEGIN(.*?)END", open(rc).read(), re.S).group(1)
numbers = [int(n) for n in re.findall(r"-?\d+", re.sub(r"//[^\n]*", "", block))]
top, left, bottom, right = [int((2 * v * scale + 1) // 2) for v in numbers[index * 4:index * 4 + 4]]
print(wx + (left + right) // 2, wy + (top + bottom) // 2)
EOF
}
# The file $1 typed into the Insert Picture dialog once it shows, and
# opened; false when no dialog showed.
choose_picture_file() {
  local dialog
  dialog=$(wait_window '^Insert Picture$' "$pid") || return 1
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key --clearmodifiers alt+n
  sleep 0.3
  xdotool type --delay 20 "$(winpath "$1")"
  xdotool key Return
}
# A drag of the left button from ($1, $2) to ($3, $4) through the middle.
mouse_drag() {
  xdotool mousemove --sync "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
  sleep 0.2
  xdotool mousemove "$3" "$4"
  sleep 0.2
  xdotool mouseup 1
}
colour_at() { convert "$1" -crop "1x1+$2+$3" +repage -format '%[hex:p{0,0}]' info:- | cut -c1-6; }
# The drawn content: "x y width height" of the last drawing of record $1.
content_at() { wait_line "^browse drawn record $1 " | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }'; }
# Text tesseract reads in a region "width height x y" of screenshot $1, enlarged ($3 percent, 400 unless given).
read_region() {
  local width height left top
  read -r width height left top <<<"$2"
  convert "$1" -crop "${width}x${height}+${left}+${top}" +repage -colorspace Gray -resize "${3:-400}%" \
    -bordercolor white -border 20 "$work/region.png"
  tesseract "$work/region.png" "$work/region" --psm 6 >/dev/null 2>&1 && cat "$work/region.txt"
}
# OCR of the field at layout box "top left bottom right" (pixels at 100%) of screenshot $1, inside its border, enlarged;
# the content's corner is at $x $y.
read_box() {
  local top left bottom right
  read -r top left bottom right <<<"$2"
  convert "$1" -crop "$((right - left - 4))x$((bottom - top - 4))+$((x + left + 2))+$((y + top + 2))" +repage \
    -colorspace Gray -resize 400% -bordercolor white -border 20 "$work/field.png"
  tesseract "$work/field.png" "$work/field" --psm 6 >/dev/null 2>&1 && cat "$work/field.txt"
}
# Waits until the X server shows the cursor named $1 ("left_ptr" the arrow,
# "xterm" the I-beam: the theme's names Wine shows the system cursors by),
# read with XFixes (x_cursor.py); false with the last one seen printed.
wait_x_cursor() {
  local shown=""
  for _ in $(seq 50); do
    shown=$(python3 "$(dirname "${BASH_SOURCE[0]}")/x_cursor.py") || break
    [ "${shown%% *}" = "$1" ] && return 0
    sleep 0.1
  done
  echo "the X server shows the cursor [$shown], not $1" >&2
  return 1
}

# On the assistant's envelope or label contents page ($sheet): Customer
# put in by Move, a new line typed at the text's end, City put in.
merge_customer_over_city() {
  keys_to "$sheet" alt+f Tab Home alt+m
  wait_count '^assistant merge field <<Customer>>$' 1 || fail "Move did not put Customer in"
  keys_to "$sheet" alt+t ctrl+End Return alt+f Tab Down alt+m
  wait_count '^assistant merge field <<City>>$' 1 || fail "Move did not put City in"
}

# On the assistant's first page ($sheet): the report row chosen, Next to
# the report kind page.
report_row_next() {
  local left top right bottom row_height
  read -r left top right bottom row_height < <(wait_line '^assistant kind list at ' | awk '{ print $5, $6, $7, $8, $10 }')
  click $((left + 30)) $((top + 2 + row_height + row_height / 2))
  wait_line '^assistant page first kind 2 buttons 1$' >/dev/null || fail "the report row offers no Next: $(grep '^assistant page' "$log" | tail -1)"
  keys_to "$sheet" Return
  wait_line '^assistant page report-layout kind 8 buttons 3$' >/dev/null || fail "Next did not show the report kind page"
}

# On the report kind page of report kind $1: Next, Customer, City and
# Amount chosen on the field page, Next, City chosen as the group.
customer_city_amount_by_city() {
  keys_to "$sheet" Return
  wait_line "^assistant page fields kind $1 buttons 3\$" >/dev/null || fail "Next did not show the field page"
  keys_to "$sheet" alt+f Tab Home shift+Down shift+Down alt+m
  wait_line '^assistant fields \[Customer[|]City[|]Amount\]$' >/dev/null || fail "the fields: $(grep '^assistant fields' "$log" | tail -1)"
  keys_to "$sheet" alt+f Return
  wait_line "^assistant page group kind $1 buttons 3\$" >/dev/null || fail "Next did not show the grouping page"
  keys_to "$sheet" alt+l Home Down alt+m
  wait_line '^assistant groups \[City\]$' >/dev/null || fail "the groups: $(grep '^assistant groups' "$log" | tail -1)"
}

# The program started on the file $1, in layout mode, Layouts > New Layout
# opened: the assistant's sheet in $sheet.
new_layout_on() {
  start_program "$(winpath "$1")"
  content_at 1 >/dev/null || fail "the file was not drawn"
  enter_layout_mode
  frame_menu alt+l n
  sheet=$(wait_window '^New Layout$' "$pid") || fail "Layouts > New Layout showed no assistant: $(describe_windows)"
}

# On the assistant's first page: Standard form, Next to the field page.
standard_form_next() {
  wait_count '^assistant page first kind 1 buttons 1$' 1 || fail "the first page did not offer Next for a form"
  keys_to "$sheet" alt+t Return
  wait_line '^assistant page fields kind 1 buttons 3$' >/dev/null || fail "Next did not show the field page"
}
# Format > Text Format... on the text edited in browse mode: waits for the
# dialog's next opening in the trace (counted in text_format_runs) and its
# window (in $dialog), moved to a place of its own.
text_format_runs=0
text_format_dialog() {
  open_popup alt+o || fail "the Format menu did not open"
  xdotool key x
  text_format_runs=$((text_format_runs + 1))
  wait_count '^text-format-dialog open ' "$text_format_runs" || fail "Format > Text Format... did not open its dialog"
  # The title says what is formatted: in browse mode, the text edited.
  dialog=$(wait_window '^Text Format: Selected Text$' "$pid") || fail "no Text Format window showed"
  xdotool windowmove --sync "$dialog" 420 300 2>/dev/null
}
