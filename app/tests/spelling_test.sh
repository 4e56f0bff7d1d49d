#!/usr/bin/env bash
# File > Spelling > Check All Records under Wine on the display, against
# Python reading the same word list (Debian's wamerican, the program's main
# dictionary) and against `hunspell -l` on the same texts: a seeded file
# (`tqdb build`) of three records whose Notes, and a portal of Notes over
# their related records, hold questionable words. The speller's dialog
# offers each word Python finds, in the order of the walk (record by
# record; in each, the layout's fields, then the portal's rows), each
# selected in its field and row where Python finds it; tesseract
# reads the first word's context and "the" among its suggestions. Replace
# takes the first suggestion, Learn writes the word to the user dictionary
# named in the registry (read back from the file), Ignore leaves it. With
# beeping chosen on the document's Spelling page, "teh " typed beeps and
# "cat " does not; Edit > Check Spelling offers the word just typed,
# selected, and leaves the caret after it; Check Selection then replaces
# "teh" in the field's text and selects the selection again.
# A speller library in the current folder is not loaded. The file's own
# spelling settings: dictionaries of refused kinds give way to the
# program's, a dialog place off the screen is forgotten, the dialog's place
# and the checking chosen are stored (read back with Python), and opened
# again the file beeps on a questionable word as it chose, also for the
# last word when the field is left; a word the
# speller cannot learn shows its message in the program's alert.
# After File > Exit `tqdb records` holds every "teh" replaced by "the",
# including the one checked through the portal row, and the learned and
# ignored words as they were.
# usage: spelling_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4
test_name=spelling_test
source "$here/browse_helpers.sh"
source "$here/status_test_helpers.sh"
words=/usr/share/dict/american-english
[ -f "$words" ] || fail "no word list at $words (tools/setup installs wamerican)"

python3 - "$work/spelling.txt" <<'PY'
import sys
lines = ["field Name text", "field Notes text", "field Parent text", "relate Kids Name - Parent",
         "record Ada|teh quick fox|", "record Boris|frobnic and teh dog|Ada", "record Cyril|a mispeled word dont|Ada",
         "layout Notes", "part body 200",
         "field Name 10 10 30 200 border tlbr", "field Notes 40 10 60 300 border tlbr",
         "portal 80 10 144 300 rows 3 relation Kids", "field Notes 81 12 100 280 portal 2 relation Kids border b"]
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PY
file=$work/Notes.TQ5
tqdb build "$(winpath "$file")" "$(winpath "$work/spelling.txt")" >/dev/null || fail "tqdb build failed"
# The formats a new file gets; related lists sort their match index by them.
tqdb put "$(winpath "$file")" 02/0D "$(python3 "$here/choice_fields_test.py" formats)" >/dev/null
tqdb records "$(winpath "$file")" >"$work/before.txt"
# The words the dialog should offer, in order, and what each is answered
# with: Python walks the records as the program does with the same list.
python3 - "$words" "$work/before.txt" "$here" >"$work/expected.txt" <<'PY' || fail "no expected words"
import re, sys
sys.path.insert(0, sys.argv[3])
from choice_fields_test import records
known = set()
for line in open(sys.argv[1], encoding="utf-8"):
    known.add(line.rstrip("\n"))
def is_known(w, learned):
    if w.isdigit() or w in known or w in learned:
        return True
    low = w.lower()
    return (w[:1].isupper() and w[1:].islower() or w.isupper()) and (low in known or low in learned)
recs = [fields for _, fields in sorted(records(sys.argv[2]).items())]
# Each record: Name, Notes, then the Notes of the records whose Parent is its Name.
answers = {"teh": "replace", "frobnic": "learn", "dont": "quote"}
learned = set()
for r in recs:
    kids = [k for k in recs if k.get("Parent") == r.get("Name")]
    places = [(r, "Name", 0), (r, "Notes", 0)] + [(k, "Notes", row) for row, k in enumerate(kids, 1)]
    for rec, field, row in places:
        text = rec.get(field, "")
        for found in re.finditer(r"[A-Za-z0-9]+(?:'[A-Za-z0-9]+)*", text):
            word = found.group()
            if is_known(word, learned):
                continue
            action = answers.get(word, "ignore")
            # Where the word lies: its offset in the field's text and its portal row.
            print(word, action, found.start(), row)
            if action == "learn":
                learned.add(word)
        rec[field] = re.sub(r"\bdont\b", "don't", re.sub(r"\bteh\b", "the", text))
PY
[ "$(wc -l <"$work/expected.txt")" -ge 4 ] || fail "Python expects too few words: $(cat "$work/expected.txt")"
# Hunspell's English dictionary finds the same questionable words in the same texts.
grep -E '^ *(Name|Notes) = ' "$work/before.txt" | sed 's/^[^=]*= //' | hunspell -d en_US -l | sort -u >"$work/hunspell.txt"
[ "$(cut -d' ' -f1 "$work/expected.txt" | sort -u)" = "$(cat "$work/hunspell.txt")" ] ||
  fail "hunspell -l finds $(tr '\n' ' ' <"$work/hunspell.txt"), Python $(cut -d' ' -f1 "$work/expected.txt" | tr '\n' ' ')"
user_dictionary=$work/user.dic
: >"$user_dictionary"
"$wine_run" reg add "$root\\Preferences" /v "User Dictionary" /d "$(winpath "$user_dictionary")" /f >/dev/null 2>&1 ||
  fail "cannot name the user dictionary"

# The file's own spelling settings: a dialog place off the screen, the
# dialog's place kept with the file (dialog mode 10), checking as one types
# off, and dictionaries of the refused kinds, in a folder of their own,
# which give way to the application's.
python3 - "$work/spell-settings.bin" <<'PY'
import struct, sys
v = bytearray(1570)
v[0:12] = struct.pack(">4hhh", 3000, 4000, 3200, 4300, 8, 10)
def put(folder_at, name_at, folder, name):
    v[folder_at:folder_at + len(folder)] = folder
    v[name_at:name_at + 1 + len(name)] = bytes([len(name)]) + name
put(538, 798, b"C:\\Elsewhere\\", b"Old.msp")
put(1054, 1314, b"C:\\Elsewhere\\", b"Mine.USP")
open(sys.argv[1], "wb").write(v)
PY
tqdb putfile "$(winpath "$file")" 02/0B "$(winpath "$work/spell-settings.bin")" || fail "tqdb putfile failed"

# A speller library planted in the folder the program starts in is never
# loaded (it is a library without the speller's entries: start-up would stop).
cp "$(dirname "$program")/QVBMP32.FLT" "$work/QVSPELL.DLL"
cd "$work" || fail "no work folder"
start_program "$(winpath "$file")"
maps=$(program_maps) || fail "the program's maps were not found"
grep -qi "$(dirname "$program")/QVSPELL.dll" <<<"$maps" || fail "the program's own speller is not mapped"
! grep -qi "$work/QVSPELL.DLL" <<<"$maps" || fail "the speller planted in the current folder was loaded"
last_log_line '^spelling dictionaries main \[.*English\.dic\] user \[.*user\.dic\]$' >/dev/null ||
  fail "the dictionaries were not found: $(grep '^spelling dictionaries' "$log")"
last_log_line '^spelling settings of the file check 8 dialog 10 main \[.*\\Dictionaries\\English\.dic\] user \[.*\\user\.dic\]$' \
  >/dev/null || fail "the file's dictionaries were not replaced: $(grep '^spelling settings' "$log")"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "record 1 was not drawn"
# Smart quotes on (the General page of File > Preferences > Document).
frame=$(program_window frame) || fail "no frame"
keys_to "$frame" alt+f
xdotool key --clearmodifiers f d
sheet=$(wait_window '^Document Preferences$' "$pid") || fail "File > Preferences > Document showed no sheet"
xdotool key --clearmodifiers alt+m Return
wait_gone "$sheet" || fail "the sheet stayed open after OK"
settings=$(wait_line '^doc-settings [0-9a-f]{4}$') || fail "the settings were not stored"
(( 0x${settings#doc-settings } & 0x08 )) || fail "smart quotes are not on: $settings"
frame_menu alt+f l a
last_log_line '^spelling dialog open ' >/dev/null || fail "Check All Records opened no dialog"
dialog=$(wait_window '^Spelling$' "$pid") || fail "no spelling dialog showed"
# The stored place lies off the screen: forgotten, the speller places it.
last_log_line '^spelling dialog open at -1 -1$' >/dev/null || fail "an off-screen place was used: $(grep 'dialog open' "$log")"

# The X window wait_window finds can be the dialog's client area inside the
# frame Wine gives it; its place is the frame's, the top-level X window.
frame_geometry() {
  local id=$1 parent
  while parent=$(xwininfo -id "$id" -tree | awk '/Parent window id:/ {print $4; exit}') &&
        ! xwininfo -id "$id" -tree | grep -q 'Parent window id: .*(the root window)'; do
    id=$parent
  done
  xdotool getwindowgeometry --shell "$id"
}

n=0
while read -r word action offset row; do
  n=$((n + 1))
  wait_count '^spelling word \[' "$n" || fail "the dialog was not given word $n ($word)"
  given=$(grep -E '^spelling word \[' "$log" | sed -n "${n}p")
  [ "$given" = "spelling word [$word]" ] || fail "word $n: $given, Python: $word"
  # Each word is selected in its field (in its portal row) in the window,
  # where Python finds it.
  selected=$(grep -E '^browse text selected ' "$log" | sed -n "${n}p")
  [[ "$selected" =~ \ row\ $row\ from\ $offset\ to\ $((offset + ${#word}))$ ]] ||
    fail "word $n ($word) was not selected at $offset in row $row: ${selected:-nothing selected}"
  if [ "$n" = 1 ]; then
    sleep 0.5  # the dialog paints after taking the word
    import -window "$dialog" "$work/dialog.png" || fail "no screenshot of the dialog"
    convert "$work/dialog.png" -colorspace Gray -resize 300% "$work/dialog-big.png"
    tesseract "$work/dialog-big.png" "$work/dialog" --psm 6 >/dev/null 2>&1 || fail "tesseract failed"
    grep -q "teh quick fox" "$work/dialog.txt" || fail "the context is not read: $(cat "$work/dialog.txt")"
    grep -qw "the" "$work/dialog.txt" || fail "no suggestion \"the\" is read: $(cat "$work/dialog.txt")"
    grep -q "Not in dictionary" "$work/dialog.txt" || fail "the dialog's label is not read"
  fi
  case $action in
    replace) keys_to "$dialog" Return
             wait_count '^spelling replace \[the\] code 0$' "$(grep -c ' replace ' <(head -n "$n" "$work/expected.txt"))" ||
               fail "word $n was not replaced" ;;
    learn) keys_to "$dialog" alt+l ;;
    # The word typed over the one offered, with a straight apostrophe.
    quote) keys_to "$dialog" alt+n
           xdotool type --delay 80 "don't"
           xdotool key Return
           wait_count "^spelling replace \\[don't\\] code 0$" 1 || fail "word $n was not replaced by don't" ;;
    *) keys_to "$dialog" alt+i ;;
  esac
done <"$work/expected.txt"
last_log_line "^spelling finished words [0-9]+ questionable $n$" >/dev/null ||
  fail "the run did not finish after $n words: $(tail -3 "$log")"
eval "$(frame_geometry "$dialog")"
first_place="$X $Y $((X + WIDTH)) $((Y + HEIGHT))"
keys_to "$dialog" Escape
last_log_line "^spelling dialog closed 1 at $first_place\$" >/dev/null ||
  fail "Done did not close the finished dialog at $first_place: $(grep 'dialog closed' "$log")"
last_log_line '^spelling settings stored$' >/dev/null || fail "the dialog's place was not stored with the file"

# Checking as one types: "Beep on questionable spelling" on the Spelling
# page of File > Preferences > Document (its tab by a click), then a
# questionable word ended by a space beeps, a known one does not.
frame=$(program_window frame) || fail "no frame"
keys_to "$frame" alt+f
xdotool key --clearmodifiers f d
sheet=$(wait_window '^Document Preferences$' "$pid") || fail "File > Preferences > Document showed no sheet"
eval "$(xdotool getwindowgeometry --shell "$sheet")"
xdotool mousemove --sync $((X + 90)) $((Y + 37)) click 1
wait_line '^doc-preferences page spelling$' >/dev/null || fail "the Spelling tab did not show its page"
xdotool key --clearmodifiers alt+b Return
wait_gone "$sheet" || fail "the sheet stayed open after OK"
wait_line '^doc-preferences spelling 6 ' >/dev/null || fail "beeping was not chosen: $(grep 'doc-preferences spelling' "$log")"
entered=$(count_of '^browse field [0-9]+ repetition 1 entered')
keys_to "$frame" Tab
wait_count '^browse field [0-9]+ repetition 1 entered' $((entered + 1)) || fail "Tab entered no field"
field=$(grep -E '^browse field [0-9]+ repetition 1 entered' "$log" | tail -1 | awk '{ print $3 }')
xdotool type --delay 80 "teh "
wait_line '^spelling typed word \[teh\]$' >/dev/null || fail "the typed \"teh\" was not found questionable"
wait_count '^spelling signal beep$' 1 || fail "the questionable word did not beep"
# "cat " beeps not: the next beep is that of the word after it; "wow"
# typed after it leaves the caret past the questionable word.
xdotool type --delay 80 "cat mispeled wow"
wait_count '^spelling signal beep$' 2 || fail "the second questionable word did not beep"
[ "$(grep -E '^spelling typed word ' "$log" | tail -1)" = "spelling typed word [mispeled]" ] ||
  fail "typed words found: $(grep -E '^spelling typed word ' "$log" | tr '\n' ' ')"
[ "$(count_of '^spelling typed word ')" = 2 ] || fail "a known word was signalled: $(grep '^spelling typed' "$log")"
# Edit > Check Spelling offers the word just found questionable, under
# its own title; ignored, the check of that one word is finished.
frame_menu alt+e s
wait_count '^spelling dialog open ' 2 || fail "Edit > Check Spelling opened no dialog"
dialog=$(wait_window '^Spelling$' "$pid") || fail "no spelling dialog showed for the word just typed"
last_log_line '^spelling word \[mispeled\]$' >/dev/null || fail "the word just typed was not offered"
sleep 0.5  # the dialog paints after taking the word
import -window "$dialog" "$work/typed.png" || fail "no screenshot of the dialog"
convert "$work/typed.png" -colorspace Gray -resize 300% "$work/typed-big.png"
tesseract "$work/typed-big.png" "$work/typed" --psm 6 >/dev/null 2>&1 || fail "tesseract failed"
grep -q "Check the word just typed" "$work/typed.txt" || fail "the dialog's title is not read: $(cat "$work/typed.txt")"
# The word is selected in the field: "teh cat " before it.
[ "$(grep -E '^browse text selected ' "$log" | tail -1)" = "browse text selected field $field repetition 1 row 0 from 8 to 16" ] ||
  fail "the word just typed was not selected: $(grep -E '^browse text selected ' "$log" | tail -1)"
keys_to "$dialog" alt+i
wait_line '^spelling finished words 1 questionable 1$' >/dev/null || fail "the word just typed was not the only one checked"
keys_to "$dialog" Escape
wait_count '^spelling dialog closed 1 ' 2 || fail "Done did not close the dialog of the word just typed"
# Afterwards the caret stands one character past the checked word.
wait_line "^browse text selected field $field repetition 1 row 0 from 17 to 17\$" >/dev/null ||
  fail "the caret is not after the checked word: $(grep -E '^browse text selected ' "$log" | tail -1)"
# Check Selection over the field's whole text: "teh" replaced, "mispeled" ignored.
words_before=$(count_of '^spelling word \[')
keys_to "$frame" ctrl+a
frame_menu alt+f l s
wait_count '^spelling dialog open ' 3 || fail "Check Selection opened no dialog"
dialog=$(wait_window '^Spelling$' "$pid") || fail "no spelling dialog showed for the selection"
last_log_line "^spelling dialog open at ${first_place% * *}\$" >/dev/null ||
  fail "the second dialog did not come back at ${first_place% * *}: $(grep 'dialog open' "$log")"
eval "$(frame_geometry "$dialog")"
[ "$X $Y" = "${first_place% * *}" ] || fail "the second dialog shows at $X $Y, not ${first_place% * *}"
wait_count '^spelling word \[' $((words_before + 1)) || fail "the selection's first word was not given"
[ "$(grep -E '^spelling word \[' "$log" | tail -1)" = "spelling word [teh]" ] || fail "the selection's first word is not teh"
keys_to "$dialog" Return
wait_count '^spelling word \[' $((words_before + 2)) || fail "the selection's second word was not given"
[ "$(grep -E '^spelling word \[' "$log" | tail -1)" = "spelling word [mispeled]" ] || fail "the selection's second word is not mispeled"
keys_to "$dialog" alt+i
last_log_line '^spelling finished words 4 questionable 2$' >/dev/null || fail "the selection's check did not finish"
keys_to "$dialog" Escape
wait_count "^spelling dialog closed 1 at $first_place\$" 3 || fail "Done did not close the selection's dialog"
# The checked selection is selected again, "teh" replaced by "the".
wait_line "^browse text selected field $field repetition 1 row 0 from 0 to 20\$" >/dev/null ||
  fail "the selection was not selected again: $(grep -E '^browse text selected ' "$log" | tail -1)"
quit_program

# The file keeps what was chosen: Python reads the stored settings.
tqdb getfile "$(winpath "$file")" 02/0B "$(winpath "$work/spell-after.bin")" || fail "tqdb getfile failed"
python3 - "$work/spell-after.bin" "$first_place" "$(winpath "$work")" <<'PY' || fail "the stored spelling settings differ"
import struct, sys
v = open(sys.argv[1], "rb").read()
if len(v) != 1570:
    sys.exit(f"{len(v)} bytes stored")
top, left, bottom, right, check, mode = struct.unpack(">4hhh", v[:12])
want = [int(n) for n in sys.argv[2].split()]
if [left, top, right, bottom] != want or check != 6 or mode != 10:
    sys.exit(f"stored {left} {top} {right} {bottom} check {check} mode {mode}, want {want} 6 10")
def ref(folder_at, name_at):
    folder = v[folder_at:folder_at + 260].split(b"\0")[0].decode("latin-1")
    return folder, v[name_at + 1:name_at + 1 + v[name_at]].decode("latin-1")
main, user = ref(538, 798), ref(1054, 1314)
if main[1] != "English.dic" or not main[0].endswith("\\Dictionaries\\"):
    sys.exit(f"main dictionary {main}")
if user != (sys.argv[3].rstrip("\\") + "\\", "user.dic"):
    sys.exit(f"user dictionary {user}, want {sys.argv[3]}\\user.dic")
PY


tr -d '\r' <"$user_dictionary" | grep -qx frobnic || fail "the user dictionary holds: $(cat "$user_dictionary")"
[ "$(grep -c . "$user_dictionary")" = 1 ] || fail "the user dictionary holds more than the learned word"
tqdb records "$(winpath "$file")" >"$work/after.txt"
python3 - "$work/before.txt" "$work/after.txt" <<'PY' || fail "the stored notes differ from Python's"
import re, sys
def notes(path):
    out = []
    for line in open(path, encoding="latin-1"):
        line = line.strip()
        if line.startswith("Notes = "):
            out.append(line[len("Notes = "):])
    return out
before, after = notes(sys.argv[1]), notes(sys.argv[2])
# The typed apostrophe is stored as the typographic one, 213 in the
# Macintosh set (which tqdb prints as "\xD5").
want = [re.sub(r"\bdont\b", r"don\\xD5t", re.sub(r"\bteh\b", "the", n)) for n in before]
if after != want or before == after:
    sys.exit(f"before {before!r} after {after!r} want {want!r}")
names = [line.strip()[len("Name = "):] for line in open(sys.argv[2], encoding="latin-1") if line.strip().startswith("Name = ")]
if names[-1] != "the cat mispeled wow":
    sys.exit(f"the checked selection stored {names[-1]!r}")
PY

# Opened again, the file's own setting beeps on a questionable word
# without the Spelling page being visited.
start_program "$(winpath "$file")"
last_log_line '^spelling settings of the file check 6 dialog 10 ' >/dev/null ||
  fail "the file's settings were not read: $(grep '^spelling settings' "$log")"
last_log_line '^browse drawn record 1 ' >/dev/null || fail "record 1 was not drawn again"
frame=$(program_window frame) || fail "no frame"
keys_to "$frame" Tab
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "Tab entered no field after reopening"
xdotool type --delay 80 "teh "
wait_count '^spelling signal beep$' 1 || fail "the reopened file's setting did not beep"
# A word ended by leaving the field is checked when the field is stored.
xdotool type --delay 80 "mispeled"
keys_to "$frame" Tab
wait_line '^spelling committed word \[mispeled\]$' >/dev/null || fail "the word before Tab was not checked on commit"
wait_count '^spelling signal beep$' 2 || fail "the word checked on commit did not beep"
# A word the speller cannot learn (its user dictionary has become a
# folder) brings the speller's message up as the program's alert.
rm -f "$user_dictionary" && mkdir "$user_dictionary" || fail "cannot replace the user dictionary by a folder"
frame_menu alt+f l a
dialog=$(wait_window '^Spelling$' "$pid") || fail "no spelling dialog showed after reopening"
wait_count '^spelling word \[' 1 || fail "no word was given after reopening"
keys_to "$dialog" alt+l
wait_line '^spelling message \[The word could not be added to the user dictionary\.\] 0$' >/dev/null ||
  fail "the speller's message did not reach the program: $(grep '^spelling message' "$log")"
alert=$(program_window alert) || fail "no alert showed the speller's message"
import -window "$alert" "$work/message.png" || fail "no screenshot of the alert"
read_message=""
for scale in 300 400; do
  convert "$work/message.png" -colorspace Gray -resize "$scale%" "$work/message-big.png"
  tesseract "$work/message-big.png" "$work/message" --psm 6 >/dev/null 2>&1 || fail "tesseract failed"
  grep -q "could not be added to the user dictionary" "$work/message.txt" && { read_message=yes; break; }
done
[ -n "$read_message" ] || fail "the alert's text is not read: $(cat "$work/message.txt")"
keys_to "$alert" Return
wait_gone "$alert" || fail "the alert stayed open"
keys_to "$dialog" Escape
wait_count '^spelling dialog closed ' 1 || fail "Done did not close the dialog after reopening"
quit_program
echo "$test_name: passed"
