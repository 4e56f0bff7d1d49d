#!/usr/bin/env bash
# File > Spelling > Check All Records under Wine on the display, against
# Python reading the same word list (Debian's wamerican, the program's main
# dictionary) and against `hunspell -l` on the same texts: a seeded file
# (`tqdb build`) of three records whose Notes, and a portal of Notes over
# their related records, hold questionable words. The speller's dialog
# offers each word Python finds, in the order of the walk (record by
# record; in each, the layout's fields, then the portal's rows); tesseract
# reads the first word's context and "the" among its suggestions. Replace
# takes the first suggestion, Learn writes the word to the user dictionary
# named in the registry (read back from the file), Ignore leaves it. With
# beeping chosen on the document's Spelling page, "teh " typed beeps and
# "cat " does not; Check Selection then replaces "teh" in the field's text.
# A speller library in the current folder is not loaded.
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

"$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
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
    places = [(r, "Name"), (r, "Notes")] + [(k, "Notes") for k in kids]
    for rec, field in places:
        text = rec.get(field, "")
        for word in re.findall(r"[A-Za-z0-9]+(?:'[A-Za-z0-9]+)*", text):
            if is_known(word, learned):
                continue
            action = answers.get(word, "ignore")
            print(word, action)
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
last_log_line '^browse drawn record 1 ' >/dev/null || fail "record 1 was not drawn"
# Smart quotes on (the General page of File > Preferences > Document).
frame=$(program_window frame) || fail "no frame"
keys_to "$frame" alt+f
xdotool key --clearmodifiers e d
sheet=$(wait_window '^Document Preferences$' "$pid") || fail "File > Preferences > Document showed no sheet"
xdotool key --clearmodifiers alt+m Return
wait_gone "$sheet" || fail "the sheet stayed open after OK"
settings=$(wait_line '^doc-settings [0-9a-f]{4}$') || fail "the settings were not stored"
(( 0x${settings#doc-settings } & 0x08 )) || fail "smart quotes are not on: $settings"
keys alt+f
sleep 0.3
xdotool key l a
last_log_line '^spelling dialog open$' >/dev/null || fail "Check All Records opened no dialog"
dialog=$(wait_window '^Spelling$' "$pid") || fail "no spelling dialog showed"

n=0
while read -r word action; do
  n=$((n + 1))
  wait_count '^spelling word \[' "$n" || fail "the dialog was not given word $n ($word)"
  given=$(grep -E '^spelling word \[' "$log" | sed -n "${n}p")
  [ "$given" = "spelling word [$word]" ] || fail "word $n: $given, Python: $word"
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
             wait_count '^spelling replace \[the\] code 0$' "$(grep -c ' replace$' <(head -n "$n" "$work/expected.txt"))" ||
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
keys_to "$dialog" Escape
last_log_line '^spelling dialog closed 1$' >/dev/null || fail "Done did not close the finished dialog"

# Checking as one types: "Beep on questionable spelling" on the Spelling
# page of File > Preferences > Document (its tab by a click), then a
# questionable word ended by a space beeps, a known one does not.
frame=$(program_window frame) || fail "no frame"
keys_to "$frame" alt+f
xdotool key --clearmodifiers e d
sheet=$(wait_window '^Document Preferences$' "$pid") || fail "File > Preferences > Document showed no sheet"
eval "$(xdotool getwindowgeometry --shell "$sheet")"
xdotool mousemove --sync $((X + 90)) $((Y + 37)) click 1
wait_line '^doc-preferences page spelling$' >/dev/null || fail "the Spelling tab did not show its page"
xdotool key --clearmodifiers alt+b Return
wait_gone "$sheet" || fail "the sheet stayed open after OK"
wait_line '^doc-preferences spelling 6 ' >/dev/null || fail "beeping was not chosen: $(grep 'doc-preferences spelling' "$log")"
keys_to "$frame" Tab
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "Tab entered no field"
xdotool type --delay 80 "teh "
wait_line '^spelling typed word \[teh\]$' >/dev/null || fail "the typed \"teh\" was not found questionable"
wait_count '^spelling signal beep$' 1 || fail "the questionable word did not beep"
# "cat " beeps not: the next beep is that of the word after it.
xdotool type --delay 80 "cat mispeled "
wait_count '^spelling signal beep$' 2 || fail "the second questionable word did not beep"
[ "$(grep -E '^spelling typed word ' "$log" | tail -1)" = "spelling typed word [mispeled]" ] ||
  fail "typed words found: $(grep -E '^spelling typed word ' "$log" | tr '\n' ' ')"
[ "$(count_of '^spelling typed word ')" = 2 ] || fail "a known word was signalled: $(grep '^spelling typed' "$log")"
# Check Selection over the field's whole text: "teh" replaced, "mispeled" ignored.
words_before=$(count_of '^spelling word \[')
keys_to "$frame" ctrl+a
keys_to "$frame" alt+f
sleep 0.3
xdotool key l s
wait_count '^spelling dialog open$' 2 || fail "Check Selection opened no dialog"
dialog=$(wait_window '^Spelling$' "$pid") || fail "no spelling dialog showed for the selection"
wait_count '^spelling word \[' $((words_before + 1)) || fail "the selection's first word was not given"
[ "$(grep -E '^spelling word \[' "$log" | tail -1)" = "spelling word [teh]" ] || fail "the selection's first word is not teh"
keys_to "$dialog" Return
wait_count '^spelling word \[' $((words_before + 2)) || fail "the selection's second word was not given"
[ "$(grep -E '^spelling word \[' "$log" | tail -1)" = "spelling word [mispeled]" ] || fail "the selection's second word is not mispeled"
keys_to "$dialog" alt+i
last_log_line '^spelling finished words 3 questionable 2$' >/dev/null || fail "the selection's check did not finish"
keys_to "$dialog" Escape
wait_count '^spelling dialog closed 1$' 2 || fail "Done did not close the selection's dialog"
quit_program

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
if names[-1].rstrip() != "the cat mispeled":
    sys.exit(f"the checked selection stored {names[-1]!r}")
PY
echo "$test_name: passed"
