#!/usr/bin/env bash
# Two copies of the program edit one record of a shared file, each in a Wine
# prefix of its own over the TCP/IP module: A (user Ada) offers a copy of the
# sample through File > Sharing, B (user Beatrice) opens it as A's guest.
#  1. A clicks into record 1's Notes and types: B clicking into the same
#     Notes is refused, its trace names A's node as the holder, and its alert
#     reads "The record is being changed by" A's node (tesseract); OK ends it
#     and B's field is not entered;
#  2. A's Enter commits: B clicks again, is let in and finds A's text in the
#     field (its trace of the field's text length), types after it and
#     commits while A, clicking into the record, is refused in turn with
#     Beatrice named (trace and tesseract);
#  3. B's commit lets A in again;
#  4. the sample's form has a portal in place of its shapes, of the records
#     of the same City (London: records 1 and 2): A on record 1 types into
#     the portal's second row (record 2's Notes, by the text's length in the
#     trace); B on record 2 clicking into its Notes is refused with A's node
#     named; A's Enter lets B in, and B types after A's text;
#  5. after both programs end `tqdb records` reads records 1's and 2's Notes
#     as the sample's with A's text and then B's after it (Python joins
#     them): neither store overwrote the other's.
# usage: record_lock_two_programs_test.sh <wine-run> <QVPRO50.exe> <Sample.txt> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 description=$4 tqdb_exe=$5
test_name=record_lock_two_programs_test
source "$here/browse_helpers.sh"
shared=$work/Shared.TQ5
# The portal of the records of the same City, and its Notes, where the
# form's shapes were (its object number: the objects of the form before it).
awk '/^layout /{ n++ } n == 1 && /^(roundrect|oval|rising|falling) / { next }
     /^layout / && !related { print "relate Same City - City"; related = 1 }
     n == 1 && /^text 116 232 / && !done {
       print "portal 240 16 300 400 rows 2 relation Same"
       print "field Notes 242 18 268 390 portal " objects " relation Same border b"
       done = 1
     }
     n == 1 && /^(text|field|rect|portal) / { objects++ }
     { print }' "$description" >"$work/shared.txt"
tqdb build "$(winpath "$shared")" "$(winpath "$work/shared.txt")" || fail "the sample with a portal was not built"
source "$here/two_programs_helpers.sh"
# Record $2's Notes as `tqdb records` reads the file $1.
notes_of() {
  tqdb records "$(winpath "$1")" | tr -d '\r' |
    awk -v r="$2" '/^record / { n = $2 } n == r && index($0, "  Notes = ") == 1 { print substr($0, 11) }'
}
before=$(notes_of "$shared" 1) second=$(notes_of "$shared" 2)
[ -n "$before" ] && [ -n "$second" ] || fail "the sample's records 1 and 2 have no Notes"
# The sample's form: the Notes box (top left bottom right at 100 %).
notes_box="190 120 230 400"
read -r n_top n_left n_bottom n_right <<<"$notes_box"
# A click into Notes of the window with frame $1 whose trace is read by the
# function $2 (first_log_line or b_line): past the end of its text; on
# record $3 (1 unless given), $4 points lower (the portal's second row).
click_notes() {
  local at cx cy
  activate "$1"
  at=$("$2" "^browse drawn record ${3:-1} ") || fail "record ${3:-1} was not drawn in $1"
  read -r cx cy <<<"$(echo "$at" | awk '{ print $(NF-4), $(NF-3) }')"
  click $((cx + n_right - 20)) $((cy + (n_top + n_bottom) / 2 + ${4:-0}))
}
# The alert of process $1 (a window named as the program that is not a frame) reads $2.
alert_reads() {
  local alert
  alert=$(program_window alert) || fail "no alert on the screen for $1"
  window_reads "$alert" "$2" "alert-$1" || fail "tesseract does not read '$2' in $1's alert: $(tr '\n' ' ' <"$work/alert-$1.txt")"
  frame_keys "$alert" Return
  wait_gone "$alert" || fail "OK did not end $1's alert"
}
# The Notes' text after the last typed key of a field, by the trace of $1.
typed_length() { grep '^browse text key ' "$1" | tail -1 | tr -d '\r' | awk '{ print $6 }'; }
two_prefixes
a_offers
b_opens
echo "ok   A ($node) offers Shared.TQ5 and B opens it as its guest"

# 1. A holds record 1 while it types; B is refused.
click_notes "$a_frame" first_log_line
first_log_line '^browse field [0-9]+ repetition 1 entered$' >/dev/null || fail "A did not enter Notes"
xdotool type --delay 60 " Ada1"
wait_count '^browse text key 0x31 ' 1 || fail "A's typing did not reach Notes"
click_notes "$b_frame" b_line
refused=$(b_line '^browse record refused ') || fail "B entered the record A edits: $(tail -3 "$b_log")"
[ "$refused" = "browse record refused 301 by $node" ] || fail "B's refusal: $refused"
alert_reads B "being changed by $node"
grep -qE '^browse field [0-9]+ repetition 1 entered' "$b_log" && fail "B's field was entered after all"
echo "ok   B is refused record 1 while A types into it: alert 301 reads 'being changed by $node'"

# 2. A commits; B is let in, finds A's text and types after it; A is refused.
frame_keys "$a_frame" KP_Enter
first_log_line '^browse field committed$' >/dev/null || fail "A's Enter did not commit"
click_notes "$b_frame" b_line
b_line '^browse field [0-9]+ repetition 1 entered$' >/dev/null || fail "B was not let in once A committed"
xdotool type --delay 60 " Bea2"
b_line '^browse text key 0x32 ' >/dev/null || fail "B's typing did not reach Notes"
expected_length=$(python3 -c 'import sys; print(len(sys.argv[1]) + len(" Ada1 Bea2"))' "$before")
[ "$(typed_length "$b_log")" = "$expected_length" ] || fail "B's Notes after its typing: $(typed_length "$b_log") characters, not $expected_length"
click_notes "$a_frame" first_log_line
refused=$(first_log_line '^browse record refused ') || fail "A entered the record B edits"
[ "$refused" = "browse record refused 301 by Beatrice" ] || fail "A's refusal: $refused"
alert_reads A "being changed by Beatrice"
echo "ok   A's commit lets B in with A's text in the field; A is refused while B edits (Beatrice named)"

# 3. B commits; A may edit again; the file keeps both texts.
frame_keys "$b_frame" KP_Enter
b_line '^browse field committed$' >/dev/null || fail "B's Enter did not commit"
click_notes "$a_frame" first_log_line
wait_count '^browse field [0-9]+ repetition 1 entered$' 2 || fail "A was not let in once B committed"
frame_keys "$a_frame" KP_Enter
wait_count '^browse field committed$' 2 || fail "A's second Enter did not commit"
echo "ok   B's commit lets A in again"

# 4. A types into the portal's second row (record 2); B on record 2 is refused.
# The portal's Notes (242 to 268) lie 62 points below the form's (190 to
# 230, clicked at 210), its second row a row of 29 points (58 of the portal's
# 60 less its pen, in two) further.
click_notes "$a_frame" first_log_line 1 $((252 - 210 + 29))
first_log_line '^browse field [0-9]+ repetition 1 entered in row 2$' >/dev/null || fail "A did not enter the portal's second row"
xdotool type --delay 60 " Ada3"
wait_count '^browse text key 0x33 ' 1 || fail "A's typing did not reach the portal's row"
row_length=$(python3 -c 'import sys; print(len(sys.argv[1]) + len(" Ada3"))' "$second")
[ "$(typed_length "$log")" = "$row_length" ] || fail "the portal's second row is not record 2's Notes: $(typed_length "$log") characters"
frame_keys "$b_frame" ctrl+Down
b_line '^browse record 2 of ' >/dev/null || fail "Ctrl+Down did not take B to record 2"
click_notes "$b_frame" b_line 2
b_count '^browse record refused 301 by ' 2 || fail "B entered record 2 while A edits it in the portal"
[ "$(grep '^browse record refused ' "$b_log" | tail -1 | tr -d '\r')" = "browse record refused 301 by $node" ] ||
  fail "B's refusal on record 2: $(grep '^browse record refused ' "$b_log" | tail -1)"
alert_reads B "being changed by $node"
frame_keys "$a_frame" KP_Enter
wait_count '^browse field committed$' 3 || fail "A's Enter in the portal did not commit"
click_notes "$b_frame" b_line 2
b_count '^browse field [0-9]+ repetition 1 entered$' 2 || fail "B was not let into record 2 once A committed"
xdotool type --delay 60 " Bea4"
b_line '^browse text key 0x34 ' >/dev/null || fail "B's typing did not reach record 2's Notes"
frame_keys "$b_frame" KP_Enter
b_count '^browse field committed$' 2 || fail "B's Enter on record 2 did not commit"
echo "ok   A's portal row holds record 2: B on record 2 is refused until A's Enter, then types after A's text"

# 5. Both end; the file keeps every text in order.
quit "$b_frame" "$b_pid"
b_pid=""
quit "$a_frame" "$pid"
pid=""
for check in "1|$before| Ada1 Bea2" "2|$second| Ada3 Bea4"; do
  IFS='|' read -r record was typed <<<"$check"
  want=$(python3 -c 'import sys; print(sys.argv[1] + sys.argv[2])' "$was" "$typed")
  after=$(notes_of "$shared" "$record")
  [ "$after" = "$want" ] || fail "record $record's Notes: [$after], not [$want]"
done
echo "ok   the file keeps A's text and B's after it in records 1 and 2"
echo "0 failure(s)"
