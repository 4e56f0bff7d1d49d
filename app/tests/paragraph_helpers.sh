# What the tests of the paragraph and tab stops dialogs share: the ink of
# the sample's Customer field measured on screenshots, the paragraph dialog
# opened through Format > Line Spacing > Other... with the Format menu's
# marks read from the menu dump, and typing into a dialog's edits.
# Sourced after browse_helpers.sh; the program's window corner is $x $y.
# The Customer field lies at 60 120 80 400 in layout points (pixels at 100%).
field_top=60 field_left=120 field_bottom=80 field_right=400
# The box around the dark pixels inside the field's border from its column
# $1 on: "left right" relative to the field, or nothing when none shows.
ink_columns_from() {
  import -window root "$work/screen.png" 2>/dev/null || return 1
  convert "$work/screen.png" \
    -crop "$((field_right - field_left - 2 - $1))x$((field_bottom - field_top - 4))+$((x + field_left + $1))+$((y + field_top + 2))" \
    +repage -colorspace Gray -threshold 50% -negate -format '%@' info:- 2>/dev/null |
    awk -F'[x+]' -v from="$1" '$1 > 0 { print $3 + from, $3 + from + $1 - 1 }'
}
ink_columns() { ink_columns_from 2; }
# Waits until the ink's column $1 (1 left, 2 right) is $2, within a pixel
# for rounding; the columns last seen are in $seen.
seen=""
wait_ink() {
  # Up to a minute, as every wait here: a loaded machine repaints late.
  local until=$((SECONDS + 60)) at
  while [ "$SECONDS" -lt "$until" ]; do
    seen=$(ink_columns)
    at=$(echo "$seen" | cut -d' ' -f"$1")
    [ -n "$at" ] && [ $((at - $2)) -ge -1 ] && [ $((at - $2)) -le 1 ] && return 0
    sleep 0.1
  done
  return 1
}
dump=$work/menus.txt
export TABULO_MENU_DUMP
TABULO_MENU_DUMP=$(winpath "$dump")
# The marks of the items numbered $@ in the last dump of an opened menu:
# "number+mark" each ("R" radio, "C" check, "-" none).
item_marks() {
  python3 - "$dump" "$@" <<'PY'
import sys
blocks = [b for b in open(sys.argv[1]).read().split("\nbar ") if b.split("\n", 1)[0].endswith(" opened")]
wanted, marks = sys.argv[2:], {}
for line in (blocks[-1].splitlines()[1:] if blocks else []):
    parts = line.split()
    if len(parts) >= 4 and parts[1] in wanted:
        marks[parts[1]] = parts[3]
print(" ".join(n + marks.get(n, "?") for n in wanted))
PY
}
# Align Text (left, centre, right, full), Line Spacing (single, double,
# other) and the size 12 the sample's fields have.
marked_items="49212 49213 49214 49215 49219 49220 49221 49188"
paragraph_runs=0
marks=""
paragraph_dialog() {
  open_popup alt+o || fail "the Format menu did not open"
  marks=$(item_marks $marked_items)
  open_popup p || fail "the Line Spacing submenu did not open"
  xdotool key o
  paragraph_runs=$((paragraph_runs + 1))
  wait_count '^paragraph-dialog open ' "$paragraph_runs" || fail "Line Spacing > Other... did not open the paragraph dialog"
  dialog=$(wait_window '^Paragraph$' "$pid") || fail "no Paragraph window showed"
  # Out of the field's way, so that Apply's result can be seen.
  xdotool windowmove --sync "$dialog" 520 300 2>/dev/null
  focus_dialog Paragraph || fail "the paragraph dialog did not take the focus"
}
# Waits until tesseract reads $1 in the focused window (the whole screen
# when none has the focus), enlarged twice; what it read last is in $alert.
alert=""
screen_reads() {
  for _ in $(seq 30); do
    import -window root "$work/screen.png" 2>/dev/null
    local focus region=""
    focus=$(xdotool getwindowfocus 2>/dev/null)
    if [ -n "$focus" ] && eval "$(xdotool getwindowgeometry --shell "$focus" 2>/dev/null)" && [ "${WIDTH:-0}" -gt 50 ]; then
      region="${WIDTH}x${HEIGHT}+${X}+${Y}"
    fi
    alert=$(convert "$work/screen.png" ${region:+-crop "$region" +repage} -colorspace Gray -resize 200% "$work/big.png" &&
      tesseract "$work/big.png" - --psm 3 2>/dev/null | tr '\n' ' ')
    case "$alert" in *"$1"*) return 0 ;; esac
    sleep 0.2
  done
  return 1
}
# Gives the dialog titled $1 the X focus (Wine's own request for it can go
# unanswered on a loaded machine) and waits until it has it.
focus_dialog() {
  local dialog
  dialog=$(wait_window "^$1\$" "$pid") || return 1
  focus_window "$dialog"
  dialog_focused "$1"
}
# Waits until the window named $1 has the focus.
dialog_focused() {
  # As long as the other waits: on a loaded machine Wine can take seconds to focus a new window.
  for _ in $(seq 300); do
    [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# Types $2 into the edit its label's key $1 reaches, over the edit's text.
type_into() {
  xdotool key --clearmodifiers "$1" Home shift+End
  xdotool type --delay 60 -- "$2"
}

# Opens a copy of the sample named $1 in $work and enters record 1's
# Customer field: its text is in $customer, its ink's columns in $left0
# and $right0.
enter_customer_field() {
  cp "$sample" "$work/$1" || fail "no sample database"
  customer=$(tqdb records "$(winpath "$work/$1")" | grep -A3 '^record 1 ' | grep '^  Customer = ')
  customer=${customer#  Customer = }
  [ -n "$customer" ] || fail "the sample's first record has no Customer"
  : >"$log"
  "$wine_run" "$program" "$(winpath "$work/$1")" &
  pid=$!
  read -r x y _ _ < <(wait_line '^browse drawn record 1 ' | awk '{ print $(NF-4), $(NF-3), $(NF-1), $NF }') ||
    fail "the sample was not drawn"
  click $((x + 200)) $((y + 70))
  wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "the Customer field was not entered"
  # The caret stands in the text or at one of its ends, so the ink's box is
  # the text's.
  for _ in $(seq 30); do
    seen=$(ink_columns)
    [ -n "$seen" ] && break
    sleep 0.1
  done
  read -r left0 right0 <<<"$seen"
  [ -n "${left0:-}" ] || fail "no text shows in the Customer field"
}
# The paragraph styles stored with the value $2 of file $1 in $work, once
# the program has ended: written to $work/para.bin, with the value's key
# in $value_key and its style descriptor (hex) in $descriptor.
stored_paragraph() {
  local file
  file=$(winpath "$work/$1")
  tqdb walk "$file" >"$work/walk.txt" || fail "tqdb walk failed"
  value_key=$(python3 - "$work/walk.txt" "$2" <<'PY'
import sys
walk, text = sys.argv[1], sys.argv[2].encode()
entries = dict(line.split(" ", 1) if " " in line else (line, "") for line in open(walk).read().splitlines())
keys = [k[: -len("/01")] for k, v in entries.items() if k.endswith("/01") and bytes.fromhex(v) == text]
styled = [k for k in keys if any(e.startswith(k + "/FF01") for e in entries)]
print(styled[0] if len(styled) == 1 else "")
PY
)
  [ -n "$value_key" ] || fail "no value holding the text has paragraph styles"
  descriptor=$(grep "^$value_key/FF00/00 " "$work/walk.txt" | cut -d' ' -f2)
  tqdb getfile "$file" "$value_key/FF01" "$(winpath "$work/para.bin")" || fail "tqdb did not give the paragraph styles"
}
