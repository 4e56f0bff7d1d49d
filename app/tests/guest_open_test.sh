#!/usr/bin/env bash
# A file another copy hosts, opened in the program as a guest of that copy,
# on the display with xdotool. `tqdb host` (the Windows build, in a Wine
# prefix of its own) hosts a copy of the sample over the TCP/IP module
# QVTCP32.NET; the program, with that module chosen in its preferences:
#  - opens a local file with the network started: progress window 1600
#    says the file is offered to other users (its text as drawn);
#  - File > Open, the Hosts button: the hosts dialog lists the host's node
#    and Shared.TQ5 under it; OK opens the file through the host (progress
#    window 1528 naming the node) once Reader's password is typed into the
#    password dialog, and the window shows record 1 of the
#    host's file: the record count and each field of the form read with
#    tesseract against `tqdb records` of the host's file (browse_expected.py);
#  - the recent files then hold "Shared.TQ5::<zone>";
#  - a message the host sends (`tqdb host`'s say file) shows in the
#    guest's dialog 2560 with the host's name and text, counting down; OK
#    ends it and marks nothing;
#  - closing the window closes the session to the host; the host's file
#    passes `tqdb check` afterwards and its records are as before;
#  - while hosted, the file's sharing block (Python struct) names the file
#    and the host's zone entry (its address, kind 2 for TCP/IP);
#  - a document address "QVP5://owner@<host address>/Shared.TQ5" on the
#    command line opens the file through the host too, with Owner's password;
#  - each of the two opens tells the host its access note (request 22): the
#    host traces the guest and the byte, 1 for Reader (the guest bit 0x2000
#    without the entire file, 0x0010), 0 for Owner, as Python reads the
#    passwords' words from the file's list (hashlib's PBKDF2 finding each);
#  - there, while `tqdb guest` Bob holds the value lists' lock on the host,
#    File > Define > Value Lists is refused with alert 305 naming Bob (its
#    text traced and read with tesseract); once Bob let go, a list made in
#    the dialog and Done reach Bob as the catalog's change notice, and the
#    host's stored order, read by Bob, names the list's id as `tqdb
#    valuelists` of the host's file lists it afterwards;
#  - there, while Bob holds the first layout as a window editing it does, a
#    nudge in layout mode is refused with alert 3401; once he let go, a
#    nudge of Customer and View > Browse publish the layout to the host
#    (counter 4000) and Bob is told (notice 9); Bob's move of the layout's
#    objects 5 points to the right is told to the program, which loads the
#    layout again; after the host ended its file holds Customer 6 points to
#    the right and the counter 4001;
#  - closing a hosted window with a guest in it shows the countdown first:
#    Cancel keeps it, "Ask to Close" lets the guest go and the window close;
#  - Define Fields with Alt held lists the other guest (`tqdb guest` Bob)
#    in dialog 1540; the message button asks for a password: three wrong
#    ones give alert 10001 (texts 6, 6, 14), Owner's opens the message
#    dialog, and Bob gets the message, then the request to close; once he
#    has gone Define Fields opens; its Done calls the request off;
#  - Define Fields on a file the program hosts asks its guest (Dan) in
#    the countdown first; Cancel opens nothing and keeps him;
#  - the host's request to close the file shows in the guest's dialog
#    2558 listing Shared.TQ5; OK marks the window, which closes at the next
#    idle pass and ends the session;
#  - the guest asks the host for the file's opening information (request
#    23): the orderly-close value the host took away at its own open and
#    the number of layouts `tqdb layouts` lists;
#  - a local file whose relationship names the host's file by name and zone
#    (`tqdb relate --zone`), the file not beside it: drawing its record
#    resolves the reference to the host's node, opens the file there as a
#    guest in the background, minimised, and the related City of the
#    host's record 1 is read with tesseract in the referring window;
#  - once the host has ended, the sharing block is all zero again;
#  - a local file that another copy holds: `tqdb host` in the program's own
#    Wine prefix (one wineserver, so the host's open keeps the program
#    out of the file) hosts Held.TQ5, and the program given its path finds
#    it held (-54), reads the host's zone from the file's sharing block and
#    opens it as a guest of that copy (1528);
#  - on Held.TQ5 so opened, while `tqdb guest` Lee holds record 2,
#    Records > Replace of Customer gives alert 2561 with 1 (traced, and
#    read with tesseract); the file Lee then copies through the host holds
#    record 1's Customer in every record but 2, as Python works it out from
#    `tqdb records`;
#  - the program hosts a local file it opens with the network running:
#    `tqdb guest` finds the file in "Local Hosts", gets the program's
#    opening information and reads the whole file through it (its records
#    equal `tqdb records` of the file); its access note reaches the program,
#    which traces the guest and the byte; the file's sharing block names the
#    program's address while open and is cleared by the close;
#  - a host killed under the guest: its next read shows the storage alert
#    "The host is not available." once (tesseract), the document window
#    closes after OK and the program keeps running.
# usage: guest_open_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb_exe=$5
test_name=guest_open_test
source "$here/browse_helpers.sh"
source "$here/other_users_helpers.sh"
host_side=$work/hostside
mkdir -p "$host_side"
host_pid="" bob_pid="" carl_pid="" lee_pid=""
# The host's Wine session goes with the test.
cleanup_more() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
  [ -n "$bob_pid" ] && kill "$bob_pid" 2>/dev/null
  [ -n "$carl_pid" ] && kill "$carl_pid" 2>/dev/null
  [ -n "$lee_pid" ] && kill "$lee_pid" 2>/dev/null
  WINEPREFIX=$host_side/wineprefix wineserver -k 2>/dev/null
  forget_program_settings
}
host_tqdb() { TABULO_WINE_BUILD_DIR=$host_side "$wine_run" "$tqdb_exe" "$@" 2>/dev/null | tr -d '\r'; }
keys() { keys_to "$(frame_window)" "$@"; }
# File > Exit; the program's exit code.
exit_program() {
  # The File menu is waited for: an Alt+F the program takes while it is
  # still busy drawing would send the "x" to the record instead.
  # A menu taken for another window's would leave the "x" unheard: the
  # program still running after the wait is asked once more, or, its windows
  # gone while it ends, given a second wait. The windows it shows then go
  # into the failure's message.
  local frame attempt code
  for attempt in 1 2; do
    frame=$(frame_window)
    if [ -n "$frame" ]; then
      xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
      if open_popup alt+f || { xdotool key Escape; open_popup alt+f; }; then
        xdotool key x
      fi
    fi
    code=0
    wait_end || code=$?
    # wait_end forgets the pid once the program has ended.
    [ -z "$pid" ] && return "$code"
    echo "File > Exit, try $attempt: the program still runs with these windows:" >&2
    describe_windows >&2
    xdotool key Escape
  done
  return 1
}
dismiss_alerts() {
  for id in $(xdotool search --onlyvisible --name '^Tabulo Pro$'); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" -lt 600 ] && keys_to "$id" Return
  done
}

shared=$host_side/Shared.TQ5
cp "$sample" "$shared" || fail "no sample"
cp "$sample" "$work/Local.TQ5"
# The local file is not kept exclusive (bit 0 of the flags in its window
# record, [2][6], is clear) and was closed in order ([2][4]), so with the
# network running it opens to be offered to others.
window_record=$(python3 -c "import struct
print(struct.pack('>3B4h4hI2BH2h2B', 0, 0, 0, 20, 20, 420, 620, 20, 20, 420, 620, 0x02010282, 0, 2, 6, 40, 50, 0, 0).hex())")
tqdb put "$(winpath "$work/Local.TQ5")" 02/06 "$window_record" >/dev/null
tqdb put "$(winpath "$work/Local.TQ5")" 02/04 00000000 >/dev/null
# The host's prefix starts as a copy of the test prefix the tqdb calls
# above made sure of: a prefix and wineserver of its own, without the half
# minute Wine takes to set up a new one.
cp -a "$WINEPREFIX" "$host_side/wineprefix" || fail "the host's prefix was not copied"
# The host's record 1 differs from the local copy's, so that what the
# guest's window shows can only come from the host.
host_tqdb set "$(winpath "$shared")" 1 Customer "Grace Hopper" >/dev/null
host_tqdb records "$(winpath "$shared")" >"$work/records.txt"
grep -q '^25 records' "$work/records.txt" || fail "tqdb records of the host's file: $(tail -1 "$work/records.txt")"
tqdb layouts "$(winpath "$sample")" >"$work/layouts.txt"
# Reader's word carries the guest bit without the entire file, Owner's is
# the full-access word. Python finds each password's record by its hash
# and reads its word: the byte each open must tell the host follows.
host_tqdb passwords "$(winpath "$shared")" reader=2007 owner=27FF >/dev/null || fail "tqdb passwords failed"
words=$(TABULO_WINE_BUILD_DIR=$host_side python3 - "$here/../passwords/tests" "$wine_run" "$tqdb_exe" \
  "$(winpath "$shared")" <<'PY'
import hashlib, sys
sys.path.insert(0, sys.argv[1])
from access_file_checks import walk, password_records
records = password_records(walk([sys.argv[2], sys.argv[3], "walk", sys.argv[4]]))
for name in ("reader", "owner"):
    for _, value in records:
        if hashlib.pbkdf2_hmac("sha256", name.upper().encode(), value[4:20], 20000) == value[20:52]:
            print(name, "%04x" % (value[1] << 8 | value[2]))
PY
)
reader_word=$(echo "$words" | sed -n 's/^reader //p') owner_word=$(echo "$words" | sed -n 's/^owner //p')
[ -n "$reader_word" ] && [ -n "$owner_word" ] || fail "Python finds no record of reader or owner: $words"
# The note's byte: 1 when the entire file is missing; no note without the guest bit.
note_of() { (( 16#$1 & 0x2000 )) && echo $(( (16#$1 & 0x0010) ? 0 : 1 )); }
reader_note=$(note_of "$reader_word") owner_note=$(note_of "$owner_word")
[ "$reader_note" = 1 ] && [ "$owner_note" = 0 ] || fail "the notes due for $reader_word and $owner_word"
# An orderly-close value the host will take away at its open and answer.
orderly_hex=0000002A orderly=42
host_tqdb put "$(winpath "$shared")" 02/04 "$orderly_hex" >/dev/null

# Waits for the file $1 that process $2 (its output in $3, named $4 in a
# failure) makes.
await_file() {
  for _ in $(seq 1200); do
    [ -f "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || fail "$4 ended: $(tr -d '\r' <"$3")"
    sleep 0.1
  done
  fail "$4 did not make $(basename "$1")"
}
# `tqdb host FILE` in the Wine prefix of build folder $1 (empty: the
# program's); its ready file names the host's address once the file is
# announced, and `address` gets it.
start_host() {
  local build=$1 file=$2
  ready=$(dirname "$file")/ready-$(basename "$file")
  TABULO_WINE_BUILD_DIR=$build "$wine_run" "$tqdb_exe" host "$(winpath "$file")" "$(winpath "$ready")" \
    >"$work/host.txt" 2>&1 &
  host_pid=$!
  await_file "$ready" "$host_pid" "$work/host.txt" "tqdb host of $file"
  address=$(tr -d '\r\n' <"$ready")
}
# The host ends once its ready file goes.
end_host() {
  rm -f "$ready"
  wait "$host_pid" 2>/dev/null
  host_pid=""
}

start_host "$host_side" "$shared"
echo "the host names its address $address"
sharing_block() {
  python3 - "$shared" <<'PY'
import struct, sys
with open(sys.argv[1], "rb") as f:
    f.seek(1024)
    block = f.read(460)
name = block[1:1 + block[0]].decode("latin-1")
zone = block[256:290]
print(repr(name), repr(zone[1:1 + zone[0]].decode("latin-1")), zone[33], block[290 + 33], sum(block))
PY
}
block=$(sharing_block)
[[ "$block" == "'Shared.TQ5' '$address' 2 0 "* ]] ||
  fail "the hosted file's sharing block: $block"
echo "ok   the hosted file's sharing block names Shared.TQ5 and zone $address (TCP/IP)"

forget_program_settings
reg add "$root\\Preferences" /v 'Network Module' /d QVTCP32.NET /f >/dev/null
reg add "$root\\Preferences" /v 'User Name' /d Ada /f >/dev/null

# 1. A local file first, with the network running.
start_program "$(winpath "$work/Local.TQ5")"
first_log_line '^network-started ' >/dev/null || fail "the network did not start"
content_at 1 >/dev/null || fail "the local file was not drawn"
line=$(first_log_line '^open-dialog ') || fail "no progress window for the local file"
grep -q '^open-dialog 1531 ' "$log" && fail "the local file was checked although it was closed in order"
# The read-only note (^2) is empty: the text ends in the space before it.
line=$(echo "$line" | tr -d '\r')
[ "$line" = 'open-dialog 1600 Opening "Local.TQ5" and offering it to other users ' ] ||
  fail "the local file's progress window: $line"
echo "ok   the local file opens with progress window 1600: ${line#open-dialog 1600 }"
# Where the host's copy holds the transport's port on this machine, the
# local file cannot be announced: the program says so once (alert 4005)
# and keeps the file to itself.
offer=$(first_log_line '^(hosting Local.TQ5 |announce-failed )') || fail "the local file was neither offered nor refused"
if [[ "$offer" == announce-failed* ]]; then
  first_log_line '^alert-text 2581 ' >/dev/null || fail "the failed announcement was not told: $offer"
  alert=$(program_window alert) || fail "the alert of the failed announcement is not shown"
  keys_to "$alert" Return
  first_log_line '^hosting-refused Local.TQ5 ' >/dev/null || fail "the local file was offered after all"
fi

# 2. File > Open, Hosts, the host's file chosen and opened as a guest.
dialog=$(key_until_window ctrl+o '^Open$' "$pid") || fail "File > Open shows no open dialog"
keys_to "$dialog" alt+h
hosts=$(wait_window '^Hosts$' "$pid") || fail "the Hosts button shows no hosts dialog"
rows=$(first_log_line '^hosts-dialog zone ') || fail "the hosts dialog traced no rows"
echo "$rows"
[[ "$rows" == *' file:Shared.TQ5'* ]] || fail "the hosts dialog does not list the host's file: $rows"
node=$(echo "$rows" | sed 's/.* node:\(.*\) file:Shared.TQ5.*/\1/')
echo "ok   the hosts dialog lists $node and Shared.TQ5"
keys_to "$hosts" Return
chosen=$(first_log_line '^hosts-chosen ') || fail "nothing chosen in the hosts dialog"
zone=${chosen##* }
[ "$chosen" = "hosts-chosen 1 Shared.TQ5 $node $zone" ] || fail "the chosen file: $chosen"
password=$(wait_window '^Password$' "$pid") || fail "no password dialog for the host's file"
xdotool windowfocus --sync "$password" 2>/dev/null || xdotool windowfocus "$password"
xdotool type --delay 20 reader
xdotool key Return
opened=$(first_log_line '^guest-opened ') || fail "the file was not opened as a guest"
[ "$opened" = "guest-opened Shared.TQ5 $node $zone records 25" ] || fail "the guest's open: $opened"
progress=$(grep '^open-progress ' "$log" | tail -1 | tr -d '\r')
[ "$progress" = "open-progress 1528 Shared.TQ5 $node" ] || fail "the guest's progress window: $progress"
echo "ok   the host's file opened as a guest of $node (1528), 25 records"
# Reader's password may not set up sharing: the guest keeps no plug-in marks.
marks=$(first_log_line '^plug-in-marks ') || fail "the guest's open did not take its plug-in marks"
[ "$marks" = "plug-in-marks Shared.TQ5 0 0" ] || fail "the guest's plug-in marks under Reader: $marks"
layouts=$(grep -c '^layout ' "$work/layouts.txt")
info=$(grep '^open-info Shared.TQ5 ' "$log" | tail -1 | tr -d '\r')
[ "$info" = "open-info Shared.TQ5 $orderly $layouts" ] ||
  fail "the host's opening information ($orderly, $layouts layouts): $info"
echo "ok   the host answers the opening information: orderly-close value $orderly, $layouts layouts"
# The access note each guest open tells the host, traced by both sides.
check_note() {
  local word=$1 note=$2 count=$3 line
  line=$(grep '^privileges Shared.TQ5 ' "$log" | tail -1 | tr -d '\r')
  [ "$line" = "privileges Shared.TQ5 $word" ] || fail "the guest's privileges ($word): $line"
  line=$(grep '^guest-access-note ' "$log" | tail -1 | tr -d '\r')
  [ "$line" = "guest-access-note Shared.TQ5 $note" ] || fail "the guest's access note ($note): $line"
  for _ in $(seq 100); do
    [ "$(grep -c '^access-note ' "$work/host.txt")" -ge "$count" ] && break
    sleep 0.1
  done
  line=$(grep '^access-note ' "$work/host.txt" | sed -n "${count}p" | tr -d '\r')
  [ "$line" = "access-note Shared.TQ5 Ada $note" ] || fail "the host's trace of note $count ($note): $line"
  echo "ok   password word $word: the host traces Ada's access note $note"
}
check_note "$reader_word" "$reader_note" 1

# Record 1 of the host's file in the guest's window. Its fields come from
# the host as they are drawn: a screenshot that does not show them all yet
# is taken again, for about ten seconds. (The pause lets the guest's window
# trace its drawing, whose place the last "browse drawn" line then gives.)
sleep 1
read -r x y w h < <(content_at 1) || fail "the guest's window was not drawn"
grep -q '^browse record 1 of 25 view form' "$log" || fail "the guest's window is not on record 1 of 25"
grep -q '  Customer = Grace Hopper$' "$work/records.txt" || fail "the host's record 1 was not changed"
shot=$work/guest.png
python3 "$here/browse_expected.py" 1 "$work/layouts.txt" <"$work/records.txt" >"$work/expected.txt" ||
  fail "no expected values"
[ "$(wc -l <"$work/expected.txt")" -ge 5 ] || fail "too few expected values: $(cat "$work/expected.txt")"
unread=""
for _ in $(seq 10); do
  import -window root "$shot" || fail "no screenshot"
  unread=""
  while IFS='|' read -r box value; do
    read_box "$shot" "$box" >/dev/null || fail "tesseract failed"
    grep -qF -- "$value" "$work/field.txt" || { unread="'$value' of the host's record 1 not read at $box: $(cat "$work/field.txt")"; break; }
  done <"$work/expected.txt"
  [ -z "$unread" ] && break
  sleep 1
done
[ -z "$unread" ] || fail "$unread"
echo "ok   tesseract reads record 1 of the host's file as tqdb records gives it"

# The host's message reaches the guest: dialog 2560 names the host and
# shows the text, counting down; OK ends it and closes nothing.
echo "Back in 5 minutes" >"$ready.say"
# The host reads its say file between serve passes, which a machine busy
# with other tests may stretch to many seconds: wait while it lives.
say_host() {
  for _ in $(seq 600); do
    grep -q "^$1" "$work/host.txt" && return 0
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "^$1" "$work/host.txt"
}
say_host "sent-message Back in 5 minutes" || fail "the host did not send its message: $(cat "$work/host.txt")"
said=$(first_log_line '^network-message-text 2560 ' | tr -d '\r') || fail "no message dialog on the guest"
[[ "$said" == "network-message-text 2560 "?*"|Back in 5 minutes" ]] || fail "the message dialog's text: $said"
first_log_line '^network-message-seconds (30|25)$' >/dev/null || fail "the message dialog does not count down from 30"
message=$(wait_window '^Network Message$' "$pid") || fail "no Network Message window"
xdotool windowfocus --sync "$message" 2>/dev/null || xdotool windowfocus "$message"
xdotool key Return
first_log_line '^network-message-dialog-ended 2560 1$' >/dev/null || fail "OK did not end the message dialog"
grep -q '^network-message-close-mark ' "$log" && fail "a plain message marked a window for closing"
echo "ok   the host's message shows in dialog 2560 (${said#network-message-text 2560 }), counting down from 30"

# Closing the window lets the host go.
keys ctrl+w
first_log_line '^host-session closed ' >/dev/null || fail "closing the guest's window kept the session"
echo "ok   the guest's close ends the session"
exit_program || fail "File > Exit did not end the program"
entry=$(reg query "$root\\Recent Files" | grep -m1 '^ *File1 ' | sed 's/.*REG_SZ *//')
[ "$entry" = "Shared.TQ5::$zone" ] || fail "the recent files' first entry: $entry"
echo "ok   the recent files remember Shared.TQ5::$zone"

# 3. A document address naming the host's address.
stop_wine
start_program "QVP5://owner@$address/Shared.TQ5"
opened=$(first_log_line '^guest-opened ') || fail "the address did not open the file as a guest"
[[ "$opened" == "guest-opened Shared.TQ5 "*" records 25" ]] || fail "the address's open: $opened"
content_at 1 >/dev/null || fail "the address's window was not drawn"
echo "ok   QVP5://owner@$address/Shared.TQ5 opens through the host"
# Owner's may: the guest takes the hosted file's marks.
marks=$(grep '^plug-in-marks ' "$log" | tail -1 | tr -d '\r')
[ "$marks" = "plug-in-marks Shared.TQ5 1 0" ] || fail "the guest's plug-in marks under Owner: $marks"
check_note "$owner_word" "$owner_note" 2

# The value lists ("21": their part of the catalog, "03" its ordered id
# list) held by another guest, Bob, until he is told to let go; he then
# waits for the catalog's notice and reads the order's entry after the
# lists the sample has.
bob_dir=$host_side/bob
mkdir -p "$bob_dir"
sample_lists=$(tqdb valuelists "$(winpath "$sample")" | grep -cE $'^[0-9]+\t')
next=$(printf '%08X' "$sample_lists")
TABULO_WINE_BUILD_DIR=$host_side "$wine_run" "$tqdb_exe" guest "$address" Bob Shared.TQ5 "$(winpath "$bob_dir")" \
  lock:21 signal:"$(winpath "$bob_dir/locked")" await:"$(winpath "$bob_dir/release")" unlock:21 \
  signal:"$(winpath "$bob_dir/unlocked")" catalog:21 get:21/03/$next >"$work/bob.txt" 2>&1 &
bob_pid=$!
# Waits for Bob's signal file $1.
bob_signal() { await_file "$bob_dir/$1" "$bob_pid" "$work/bob.txt" "tqdb guest Bob"; }
bob_signal locked
grep -q '^locked 21' "$work/bob.txt" || fail "Bob did not get the value lists' lock: $(cat "$work/bob.txt")"
define_value_lists() {
  local frame
  frame=$(frame_window)
  xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
  open_popup alt+f || { xdotool key Escape; open_popup alt+f; } || fail "no File menu"
  xdotool key --delay 200 d v
}
define_value_lists
alert=$(program_window alert) || fail "Define Value Lists asked nothing while Bob held them"
text=$(first_log_line '^alert-text 8201 ' | tr -d '\r') || fail "no alert 305 traced"
[ "$text" = "alert-text 8201 The file is in use by Bob." ] || fail "the refusal: $text"
xdotool search --onlyvisible --name '^Define Value Lists for' >/dev/null 2>&1 &&
  fail "the Define Value Lists dialog opened although Bob held the lists"
import -window "$alert" "$work/alert.png" || fail "no screenshot of the alert"
read_alert() {
  convert "$work/alert.png" -colorspace Gray -resize "$1" "$work/alert-big.png"
  tesseract "$work/alert-big.png" "$work/alert" --psm 6 >/dev/null 2>&1 && tr '\n' ' ' <"$work/alert.txt"
}
ocr=""
for scale in 300% 400% 250%; do
  ocr=$(read_alert "$scale")
  [[ "$ocr" == *"in use by Bob"* ]] && break
done
[[ "$ocr" == *"in use by Bob"* ]] || fail "tesseract does not read the holder in the alert: $ocr"
echo "ok   while Bob holds the value lists, Define Value Lists shows 305: $ocr"
keys_to "$alert" Return
wait_gone "$alert" || fail "the alert stayed"
touch "$bob_dir/release"
bob_signal unlocked
# Now the lists are free: a custom list made and Done.
define_value_lists
lists=$(wait_window '^Define Value Lists for' "$pid") || fail "Define Value Lists did not open once Bob let go"
keys_to "$lists" alt+n
edit=$(wait_window '^Edit Value List$' "$pid") || fail "New did not open Edit Value List"
keys_to "$edit" ctrl+a
xdotool type --delay 60 Sizes
xdotool key --delay 120 alt+c Tab
xdotool type --delay 60 Small
xdotool key Return
xdotool type --delay 60 Large
xdotool key --delay 120 Tab Return
wait_gone "$edit" || fail "OK did not close Edit Value List"
keys_to "$lists" Escape
wait_gone "$lists" || fail "Done did not close Define Value Lists"
wait "$bob_pid" || fail "tqdb guest Bob failed: $(tr -d '\r' <"$work/bob.txt")"
bob_pid=""
tr -d '\r' <"$work/bob.txt" >"$work/bob-out.txt"
grep -qx 'notice 21 12' "$work/bob-out.txt" || fail "Bob had no catalog notice: $(cat "$work/bob-out.txt")"
sizes_id=$(sed -n "s/^value 21\/03\/$next //p" "$work/bob-out.txt")
[ -n "$sizes_id" ] || fail "the host's order has no entry $next: $(cat "$work/bob-out.txt")"
echo "ok   after Done Bob has the catalog notice, and the host's order entry $next is $sizes_id"

# Layout mode as a guest, on the host's first layout ("01"): while Bob
# holds it as a window editing it does, a nudge of the selected Customer is
# refused with 3401 and moves nothing; once he let go, a nudge moves it and
# View > Browse publishes the layout to the host (the trace's counter 4000),
# which Bob, waiting, is told of with the layout's notice.
TABULO_WINE_BUILD_DIR=$host_side "$wine_run" "$tqdb_exe" guest "$address" Bob Shared.TQ5 "$(winpath "$bob_dir")" \
  edit:01 signal:"$(winpath "$bob_dir/editing")" await:"$(winpath "$bob_dir/leave")" endedit:01 \
  signal:"$(winpath "$bob_dir/ended")" layoutnotice:01 >"$work/bob.txt" 2>&1 &
bob_pid=$!
bob_signal editing
grep -q '^editing 01' "$work/bob.txt" || fail "Bob does not hold the layout: $(cat "$work/bob.txt")"
frame=$(frame_window)
enter_layout_mode
click $((lx + 200)) $((ly + 70))
wait_line '^layout click selected 1 bounds 60 120 80 400 ' >/dev/null || fail "a click did not select Customer"
xdotool key --clearmodifiers Right
wait_line '^layout alert 3401$' >/dev/null || fail "a nudge while Bob edits the layout was not refused with 3401"
alert=$(program_window alert) || fail "no alert 3401 shown"
keys_to "$alert" Return
wait_gone "$alert" || fail "alert 3401 stayed"
grep -q '^layout nudge ' "$log" && fail "the refused nudge moved Customer"
touch "$bob_dir/leave"
bob_signal ended
xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
xdotool key --clearmodifiers Right
wait_line '^layout nudge selected 1 bounds 60 121 80 401 ' >/dev/null || fail "the nudge after Bob let go did not move Customer"
open_popup alt+v || fail "the View menu did not open in layout mode"
xdotool key b
wait_line '^layout committed 0 counter 4000$' >/dev/null || fail "View > Browse did not publish the layout to the host"
wait "$bob_pid" || fail "tqdb guest Bob failed: $(tr -d '\r' <"$work/bob.txt")"
bob_pid=""
tr -d '\r' <"$work/bob.txt" | grep -qx 'notice layout 01 9' || fail "Bob was not told of the layout: $(cat "$work/bob.txt")"
echo "ok   as a guest, 3401 while Bob edits the layout; a nudge once he let go is published (counter 4000) and Bob is told"
# Bob moves every object of the layout 5 points to the right: the program,
# in browse mode, is told and loads the layout again.
TABULO_WINE_BUILD_DIR=$host_side "$wine_run" "$tqdb_exe" guest "$address" Bob Shared.TQ5 "$(winpath "$bob_dir")" \
  move:01:5:0 >"$work/bob.txt" 2>&1 || fail "Bob's move failed: $(tr -d '\r' <"$work/bob.txt")"
tr -d '\r' <"$work/bob.txt" | grep -q '^moved [0-9]* counter 4001$' || fail "Bob's move: $(cat "$work/bob.txt")"
wait_line '^layout notice 9 reload$' >/dev/null || fail "the program was not told of Bob's change"
wait_line '^browse layout 1 reloaded$' >/dev/null || fail "the program did not load the changed layout"
echo "ok   Bob's move of the layout (counter 4001) is told to the program, which loads the layout again"

# File > Define > Fields with Alt held, Bob (`tqdb guest`) in the file
# too: dialog 1540 lists Bob (not the program's own user); its message
# button asks the host's permission, which the file's password list gives
# to a password with access to the entire file: three wrong passwords give
# 10001 with texts 6, 6 and 14 and no message dialog; "owner" goes on to
# 8406 with the delay preset to 5, and Bob gets Ada's message, then the
# request to close, which he follows; the dialog then ends by itself,
# Define Fields opens, and its Done tells the host the run ended (52/2).
TABULO_WINE_BUILD_DIR=$host_side "$wine_run" "$tqdb_exe" guest "$address" Bob Shared.TQ5 "$(winpath "$bob_dir")" \
  signal:"$(winpath "$bob_dir/in")" message:0 close:0 >"$work/bob.txt" 2>&1 &
bob_pid=$!
bob_signal in
frame=$(frame_window)
xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
others=$(alt_define_fields "$pid") || fail "Define Fields with Alt held showed no Other Users dialog"
first_log_line '^define fields on a guest, alt held$' >/dev/null || fail "the program did not see Alt held"
listed=$(first_log_line '^other-users-list ' | tr -d '\r')
[ "$listed" = "other-users-list 1 Bob" ] || fail "the other users listed: $listed"
keys_to "$others" alt+m
for try in 1 2 3; do
  type_close_password "$pid" "wrong$try"
  wait_count '^other-users-alert 10001 ' "$try" || fail "no alert 10001 after wrong password $try"
  alert=$(program_window alert) || fail "alert 10001 not shown after wrong password $try"
  keys_to "$alert" Return
  wait_gone "$alert" || fail "alert 10001 stayed"
done
texts=$(grep '^other-users-alert 10001 ' "$log" | tr -d '\r' | cut -d' ' -f3 | tr '\n' ' ')
[ "$texts" = "6 6 14 " ] || fail "the texts of 10001 after three wrong passwords: $texts"
shown=$(grep '^alert-text 10001 ' "$log" | tr -d '\r' | cut -d' ' -f3- | tr '\n' '|')
[ "$shown" = "The password is not correct. Try again.|The password is not correct. Try again.|The password is not correct. The other users were not sent the message.|" ] ||
  fail "the alerts shown after three wrong passwords: $shown"
grep -q '^other-users-message-dialog ' "$log" && fail "the message dialog opened after three wrong passwords"
keys_to "$others" alt+m
type_close_password "$pid" owner
message=$(wait_window '^Message to the Other Users$' "$pid") || fail "the right password did not open the message dialog"
# The delay has the focus, preset; the message is the field before it.
keys_to "$message" shift+Tab
xdotool type --delay 60 "Fields change now"
xdotool key Tab Return
wait_gone "$message" || fail "OK did not close the message dialog"
sent=$(first_log_line '^other-users-message ' | tr -d '\r')
[ "$sent" = "other-users-message 5 Fields change now" ] || fail "the message sent: $sent"
wait "$bob_pid" || fail "tqdb guest Bob failed: $(tr -d '\r' <"$work/bob.txt")"
bob_pid=""
tr -d '\r' <"$work/bob.txt" >"$work/bob-out.txt"
grep -qx 'message from Ada: Fields change now' "$work/bob-out.txt" || fail "Bob did not get Ada's message: $(cat "$work/bob-out.txt")"
grep -q '^asked to close by ' "$work/bob-out.txt" || fail "Bob was not asked to close: $(cat "$work/bob-out.txt")"
fields_after_others_left "$pid" first_log_line
echo "ok   Define Fields with Alt held lists Bob in 1540; wrong passwords give 10001 (6 6 14), owner's lets Bob read Ada's message and go"

# The host asks its guests to close the file: dialog 2558 lists it; OK
# marks the window, which closes at the next idle pass, ending the session.
echo close >"$ready.say"
say_host asked-to-close || fail "the host did not ask to close: $(cat "$work/host.txt")"
first_log_line '^network-message-dialog 2558$' >/dev/null || fail "no close request dialog on the guest"
first_log_line '^network-message-file Shared.TQ5$' >/dev/null || fail "the close request does not list Shared.TQ5"
closing=$(wait_window '^Close Files$' "$pid") || fail "no Close Files window"
xdotool windowfocus --sync "$closing" 2>/dev/null || xdotool windowfocus "$closing"
xdotool key Return
first_log_line '^network-message-close-mark Shared.TQ5$' >/dev/null || fail "OK did not mark Shared.TQ5 for closing"
first_log_line '^host-session closed ' >/dev/null || fail "the marked window did not close"
echo "ok   the host's request to close shows in dialog 2558 listing Shared.TQ5; OK closes its window"
exit_program || fail "File > Exit did not end the program"

# 3b. A local file whose relationship names the host's file by its name and
# zone ('NAME' and 'ZONE' as `tqdb relate --zone` stores them; the file is
# not beside it): drawing its record resolves the reference over the
# network to the host and opens the file in the background as its guest
# (Reader's password typed), and tesseract reads the related City of the
# host's record 1 in the referring window.
stop_wine
orders_dir=$work/orders
mkdir -p "$orders_dir"
cp "$sample" "$orders_dir/Shared.TQ5"
printf '%s\n' 'field Customer text' 'field City text' "relate Hosted Customer Shared.TQ5 Customer --zone $zone" \
  'record Grace Hopper|' 'layout Orders' 'part body 200' 'field Customer 10 10 40 300 size 18' \
  'field City 60 10 110 400 relation Hosted size 36 bold' >"$orders_dir/orders.txt"
(cd "$orders_dir" && tqdb build Orders.TQ5 orders.txt) >/dev/null || fail "Orders.TQ5 was not built"
rm -f "$orders_dir/Shared.TQ5"
# The reference's items exactly: one use, 'NAME' and 'ZONE' as Pascal strings (Python's bytes in hexadecimal).
reference=$(tqdb relationships "$(winpath "$orders_dir/Orders.TQ5")" | grep '^reference' | cut -f3-)
expected=$(python3 -c 'import sys
pascal = lambda text: (bytes([len(text)]) + text.encode("latin-1")).hex().upper()
print("1\tShared.TQ5\tNAME=%s\tZONE=%s" % (pascal("Shared.TQ5"), pascal(sys.argv[1])))' "$zone")
[ "$reference" = "$expected" ] || fail "Orders' reference to the host's file: $reference, not $expected"
related_city=$(tr -d '\r' <"$work/records.txt" |
  awk '$1 == "record" { on = $2 == "1" } on && /^  City = / { sub(/^  City = /, ""); print; exit }')
[ -n "$related_city" ] || fail "no City in the host's record 1"
start_program "$(winpath "$orders_dir/Orders.TQ5")"
hosted=$(first_log_line '^reference-hosted ' | tr -d '\r') || fail "the reference was not resolved to a host"
# The zone the search names: the reference's, or "*" when that is this copy's own.
[[ "$hosted" == "reference-hosted Shared.TQ5 $node "?* ]] || fail "the reference's host: $hosted"
found_zone=${hosted#reference-hosted Shared.TQ5 $node }
password=$(wait_window '^Password$' "$pid") || fail "no password dialog for the related file on the host"
xdotool windowfocus --sync "$password" 2>/dev/null || xdotool windowfocus "$password"
xdotool type --delay 20 reader
xdotool key Return
opened=$(first_log_line '^guest-opened ' | tr -d '\r') || fail "the related file was not opened as a guest"
[ "$opened" = "guest-opened Shared.TQ5 $node $found_zone records 25" ] || fail "the related file's guest open: $opened"
first_log_line '^referenced-file-opened Shared.TQ5' >/dev/null || fail "Shared.TQ5 was not opened as Orders' related file"
wait_line '^opened-minimized Shared.TQ5 iconic 1$' >/dev/null || fail "the related file was not opened minimised"
window_reads "$(frame_window)" "$related_city" orders ||
  fail "tesseract does not read the host's City $related_city in Orders: $(tr '\n' ' ' <"$work/orders.txt")"
echo "ok   Orders' reference (Shared.TQ5 in $zone) resolves to $node ($found_zone); Shared.TQ5 opens there as its guest, minimised, and Orders shows $related_city"
exit_program || fail "File > Exit did not end the program"

# The host's file is whole and holds what it held.
end_host
[ "$(sharing_block)" = "'' '' 0 0 0" ] || fail "the sharing block after the host ended: $(sharing_block)"
echo "ok   the sharing block is cleared once the file is no longer hosted"
host_tqdb check "$(winpath "$shared")" >"$work/check.txt"
grep -q '^sound' "$work/check.txt" || fail "tqdb check of the host's file: $(cat "$work/check.txt")"
host_tqdb records "$(winpath "$shared")" | cmp -s - "$work/records.txt" || fail "the host's records changed"
echo "ok   the host's file passes tqdb check with its records unchanged"
host_tqdb layouts "$(winpath "$shared")" >"$work/host-layouts.txt"
first_layout=$(sed '/^layout 2 /q' "$work/host-layouts.txt")
grep -q '^  counter 4001 ' <<<"$first_layout" || fail "the host's layout counter: $(grep -m1 counter <<<"$first_layout")"
# (The commit's index build may have given the field its drawing hints as flags.)
grep -qE '^  object [0-9]* type 0 bounds 60 126 80 406( flags [0-9A-F]{4})?$' <<<"$first_layout" ||
  fail "Customer is not 1 + 5 points to the right in the host's file"
echo "ok   the host's file holds the guest's nudge and Bob's move of Customer (60 126 80 406) and the layout's counter 4001"
[ "$(host_tqdb get "$(winpath "$shared")" 02/04)" = "$orderly_hex" ] ||
  fail "the host did not put back the orderly-close value"
echo "ok   the orderly-close value is back in the host's file"
listed=$(host_tqdb valuelists "$(winpath "$shared")" | awk -F'\t' -v n="$sample_lists" '$1 == n { print $2 "|" $3 }')
[ "$listed" = "Sizes|$sizes_id" ] || fail "the host's list $sample_lists is not Sizes with id $sizes_id: $listed"
echo "ok   tqdb valuelists of the host's file lists Sizes at $sample_lists with id $sizes_id"

# 4. A local file held by a copy in the program's own Wine prefix.
stop_wine
held=$work/Held.TQ5
cp "$sample" "$held"
tqdb records "$(winpath "$held")" >"$work/held-before.txt" || fail "tqdb records of Held.TQ5"
start_host "" "$held"
start_program "$(winpath "$held")"
held_line=$(first_log_line '^file-held ') || fail "the program did not find Held.TQ5 held"
[ "$held_line" = "file-held Held.TQ5 zone $address" ] || fail "the held file's sharing block: $held_line"
opened=$(first_log_line '^guest-opened Held.TQ5 ') || fail "the held file was not opened as a guest"
[[ "$opened" == "guest-opened Held.TQ5 "*" $address records 25" ]] || fail "the held file's open: $opened"
progress=$(grep '^open-progress ' "$log" | tail -1 | tr -d '\r')
[[ "$progress" == "open-progress 1528 Held.TQ5 "?* ]] || fail "the held file's progress window: $progress"
content_at 1 >/dev/null || fail "the held file's window was not drawn"
echo "ok   Held.TQ5, held by the host, opens as its guest in zone $address (${progress#open-progress })"
# Replace while another guest, Lee, holds record 2: Customer of record 1
# replaces the others' through the host, record 2 stays and alert 2561
# says 1 record could not be changed (tesseract). Lee then reads the whole
# file through the host: its records are Python's (record 1's Customer in
# every record but 2).
lee_dir=$work/lee
mkdir -p "$lee_dir"
rm -f "$lee_dir/Copy.TQ5"
TABULO_WINE_BUILD_DIR= "$wine_run" "$tqdb_exe" guest "$address" Lee Held.TQ5 "$(winpath "$lee_dir")" \
  lock:05/02 signal:"$(winpath "$lee_dir/locked")" await:"$(winpath "$lee_dir/release")" unlock:05/02 \
  "copy:$(winpath "$lee_dir/Copy.TQ5")" >"$work/lee.txt" 2>&1 &
lee_pid=$!
await_file "$lee_dir/locked" "$lee_pid" "$work/lee.txt" "tqdb guest Lee"
grep -q '^locked 05/02' "$work/lee.txt" || fail "Lee did not get record 2's lock: $(tr -d '\r' <"$work/lee.txt")"
keys Tab
wait_line '^browse field [0-9]+ repetition 1 entered' >/dev/null || fail "Tab entered no field"
frame_menu alt+r r
replace=$(wait_window '^Replace$' "$pid") || fail "Records > Replace showed no dialog"
keys_to "$replace" alt+p
first_log_line '^replace code ' >/dev/null || fail "Replace did not end"
replaced=$(first_log_line '^replace code ' | tr -d '\r')
# The held record's refusal (301, in use) ends the command; the count of
# records left unchanged shows instead of the in-use alert.
[ "$replaced" = "replace code 301 unchanged 1" ] || fail "Replace with record 2 held: $replaced"
text=$(first_log_line '^alert-text 2561 ' | tr -d '\r') || fail "no alert 2561 traced"
[ "$text" = "alert-text 2561 1 records could not be changed." ] || fail "alert 2561: $text"
alert=$(program_window alert) || fail "alert 2561 is not on the screen"
# The lone digit beside the icon is read larger than window_reads reads;
# tesseract takes this font's "1" for "l", "L" or "I" at times (the trace
# above holds the count exactly), so those stand for it.
read_unchanged() {
  import -window "$alert" "$work/unchanged.png" || return 1
  for scale in 400% 500% 300% 250%; do
    for psm in 6 7 3; do
      convert "$work/unchanged.png" -colorspace Gray -resize "$scale" "$work/unchanged-big.png" &&
        tesseract "$work/unchanged-big.png" "$work/unchanged" --psm "$psm" >/dev/null 2>&1 &&
        grep -qE '(^|[^0-9A-Za-z])[1lLI|] ?records could not be changed' "$work/unchanged.txt" && return 0
    done
  done
  return 1
}
read_unchanged || fail "tesseract does not read alert 2561: $(tr '\n' ' ' <"$work/unchanged.txt")"
keys_to "$alert" Return
wait_gone "$alert" || fail "alert 2561 stayed"
touch "$lee_dir/release"
wait "$lee_pid" || fail "tqdb guest Lee failed: $(tr -d '\r' <"$work/lee.txt")"
lee_pid=""
tqdb records "$(winpath "$lee_dir/Copy.TQ5")" >"$work/held-after.txt"
python3 - "$work/held-before.txt" "$work/held-after.txt" <<'PY' || fail "the records after Replace are not Python's"
import sys
def records(path):
    out, current = [], None
    for line in open(path, encoding="latin-1").read().replace("\r", "").splitlines():
        if line.startswith("record "):
            current = [line]
            out.append(current)
        elif current is not None and line.startswith("  "):
            current.append(line)
    return out
before, after = records(sys.argv[1]), records(sys.argv[2])
first = [l for l in before[0] if l.startswith("  Customer = ")][0]
expected = [[first if l.startswith("  Customer = ") and r[0].split()[1] != "2" else l for l in r] for r in before]
if len(before) != 25 or after != expected:
    sys.exit("expected %r\ngot %r" % (expected[:3], after[:3]))
PY
echo "ok   Replace with record 2 held by Lee: alert 2561 reads 1 record unchanged; through the host the others hold record 1's Customer"
exit_program || fail "File > Exit did not end the program"
end_host

# 5. The program hosts a file it opens: `tqdb guest` (in the other prefix)
# finds it in "Local Hosts", asks its opening information and reads the
# whole file through the program.
stop_wine
local_file=$work/Local.TQ5
tqdb records "$(winpath "$local_file")" >"$work/local-records.txt"
grep -q '^25 records' "$work/local-records.txt" || fail "tqdb records of Local.TQ5: $(tail -1 "$work/local-records.txt")"
local_orderly=$((16#$(tqdb get "$(winpath "$local_file")" 02/04)))
start_program "$(winpath "$local_file")"
hosting=$(first_log_line '^hosting') || fail "the program did not host Local.TQ5"
[ "$(echo "$hosting" | tr -d '\r')" = "hosting Local.TQ5 1" ] || fail "the program's hosting: $hosting"
shared=$local_file
read -r block_name block_zone block_kind _ < <(sharing_block)
[ "$block_name" = "'Local.TQ5'" ] && [ "$block_kind" = 2 ] || fail "Local.TQ5's sharing block: $(sharing_block)"
program_address=${block_zone//\'/}
echo "ok   the program hosts Local.TQ5; its sharing block names the program's address $program_address"
rm -f "$host_side/Copy.TQ5"
host_tqdb guest "Local Hosts" Bob Local.TQ5 "$(winpath "$host_side")" info:1 note:1 \
  "copy:$(winpath "$host_side/Copy.TQ5")" >"$work/guest.txt"
cat "$work/guest.txt"
grep -q "^info $local_orderly $layouts\$" "$work/guest.txt" ||
  fail "the program's opening information ($local_orderly, $layouts layouts): $(cat "$work/guest.txt")"
grep -q '^copied [0-9]* keys in ' "$work/guest.txt" || fail "the guest read nothing through the program"
host_tqdb records "$(winpath "$host_side/Copy.TQ5")" | cmp -s - "$work/local-records.txt" ||
  fail "the records read through the program differ from Local.TQ5's"
echo "ok   tqdb guest opens Local.TQ5 on the program's node: info $local_orderly $layouts, 25 records as tqdb records gives them"
served=$(grep '^guest-access-note-served ' "$log" | tr -d '\r')
[ "$served" = "guest-access-note-served Local.TQ5 Bob 1" ] || fail "the program's trace of Bob's access note: $served"
echo "ok   the program, hosting, traces Bob's access note 1"

# Save a Copy As while a guest, Carl, has Local.TQ5 open: the countdown
# lists him, "Ask to Close" sends him the host's request, he closes the file
# and the countdown ends by itself; the copy is made and the file is offered
# again.
carl_dir=$host_side/carl
mkdir -p "$carl_dir"
rm -f "$work/Local Copy.TQ5"
TABULO_WINE_BUILD_DIR=$host_side "$wine_run" "$tqdb_exe" guest "Local Hosts" Carl Local.TQ5 "$(winpath "$carl_dir")" \
  signal:"$(winpath "$carl_dir/opened")" close:0 >"$work/carl.txt" 2>&1 &
carl_pid=$!
await_file "$carl_dir/opened" "$carl_pid" "$work/carl.txt" "tqdb guest Carl"
keys alt+f y
copy_dialog=$(wait_window '^Create a copy named:$' "$pid") || fail "no Save a Copy As dialog"
xdotool windowfocus --sync "$copy_dialog" 2>/dev/null
xdotool key Return
countdown=$(first_log_line '^guest-countdown ' | tr -d '\r') || fail "no countdown for Carl"
[ "$countdown" = "guest-countdown 1 Local.TQ5" ] || fail "the countdown's first count: $countdown"
# The countdown's window (the program's small one) into countdown_window.
find_countdown() {
  countdown_window=""
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name '^Tabulo Pro$' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$id")"
      [ "$WIDTH" -lt 600 ] && countdown_window=$id
    done
    [ -n "$countdown_window" ] && return 0
    sleep 0.1
  done
  return 1
}
find_countdown || fail "the countdown is not on the screen"
keys_to "$countdown_window" alt+a
first_log_line '^guests-asked-to-close Local.TQ5' >/dev/null || fail "Ask to Close sent nothing"
wait "$carl_pid" || fail "tqdb guest Carl failed: $(tr -d '\r' <"$work/carl.txt")"
asked=$(grep '^asked to close by ' "$work/carl.txt" | tr -d '\r')
[ -n "${asked#asked to close by }" ] || fail "Carl was not asked by the host's name: $(cat "$work/carl.txt")"
ended=$(first_log_line '^guest-countdown-ended ' | tr -d '\r') || fail "the countdown did not end"
[ "$ended" = "guest-countdown-ended 1" ] || fail "the countdown ended otherwise than by Carl's close: $ended"
wait_line '^copy 0 made Local Copy\.TQ5' || fail "no copy after the guest closed the file"
restored=$(first_log_line '^sharing-restored ' | tr -d '\r')
[ "$restored" = "sharing-restored Local.TQ5 1" ] || fail "the file's sharing after the copy: $restored"
read -r block_name _ block_kind _ < <(sharing_block)
[ "$block_name" = "'Local.TQ5'" ] && [ "$block_kind" = 2 ] || fail "Local.TQ5's sharing block after the copy: $(sharing_block)"
tqdb check "$(winpath "$work/Local Copy.TQ5")" | grep -q '^sound' || fail "tqdb check of the copy"
echo "ok   Save a Copy As asks Carl to close Local.TQ5 ($asked), copies it and offers it again"

# Closing Local.TQ5's window while a guest, Dan, has it open: the countdown
# lists him; Cancel keeps the window and the file offered; closing again
# and "Ask to Close" let Dan go, and then the window closes.
dan_dir=$host_side/dan
mkdir -p "$dan_dir"
TABULO_WINE_BUILD_DIR=$host_side "$wine_run" "$tqdb_exe" guest "Local Hosts" Dan Local.TQ5 "$(winpath "$dan_dir")" \
  signal:"$(winpath "$dan_dir/opened")" close:0 >"$work/dan.txt" 2>&1 &
dan_pid=$!
await_file "$dan_dir/opened" "$dan_pid" "$work/dan.txt" "tqdb guest Dan"
# Define Fields on the file the program hosts asks Dan first too; Cancel
# starts no run and offers the file again.
keys shift+ctrl+d
wait_count '^guest-countdown 1 Local.TQ5$' 2 || fail "Define Fields did not ask Dan first"
find_countdown || fail "Define Fields' countdown is not on the screen"
keys_to "$countdown_window" Escape
wait_count '^guest-countdown-ended 2$' 1 || fail "Cancel did not end Define Fields' countdown"
wait_count '^guests-closed Local.TQ5 0$' 1 || fail "the cancelled countdown did not keep the guests"
xdotool search --onlyvisible --name '^Define Fields for' >/dev/null 2>&1 && fail "Define Fields opened although Dan stayed"
kill -0 "$dan_pid" 2>/dev/null || fail "Dan left although Define Fields' countdown was cancelled"
echo "ok   Define Fields on the hosted Local.TQ5 asks Dan first; Cancel opens nothing and keeps him"
keys ctrl+w
wait_count '^guest-countdown 1 Local.TQ5$' 3 || fail "closing the window did not ask Dan first"
find_countdown || fail "the close's countdown is not on the screen"
keys_to "$countdown_window" Escape
wait_count '^guest-countdown-ended 2$' 2 || fail "Cancel did not end the close's countdown"
kill -0 "$dan_pid" 2>/dev/null || fail "Dan left although the close was cancelled"
wait_count '^guests-closed Local.TQ5 0$' 2 || fail "the cancelled close did not keep the guests"
grep -q '^hosting-ended Local.TQ5' "$log" && fail "the cancelled close ended the hosting"
keys ctrl+w
wait_count '^guest-countdown 1 Local.TQ5$' 4 || fail "the second close did not ask Dan"
find_countdown || fail "the second countdown is not on the screen"
keys_to "$countdown_window" alt+a
wait "$dan_pid" || fail "tqdb guest Dan failed: $(tr -d '\r' <"$work/dan.txt")"
wait_line '^hosting-ended Local.TQ5' || fail "the window did not close once Dan had gone"
echo "ok   closing Local.TQ5 asks Dan first: Cancel keeps the window, Ask to Close lets it close"
exit_program || fail "File > Exit did not end the program"
ended=$(grep '^hosting-ended ' "$log" | tail -1 | tr -d '\r')
[ "$ended" = "hosting-ended Local.TQ5 0 0" ] || fail "the program's hosting did not end with the close: $ended"
[ "$(sharing_block)" = "'' '' 0 0 0" ] || fail "Local.TQ5's sharing block after the close: $(sharing_block)"
tqdb check "$(winpath "$local_file")" | grep -q '^sound' || fail "tqdb check of Local.TQ5 after hosting"
echo "ok   the close takes Local.TQ5 out of sharing: block cleared, file sound"

# 6. The host dies under the guest: `tqdb host` of Crash.TQ5 is killed with
# its Wine session (as a crash ends it, its sockets closed by the system).
# The guest's next read fails: alert 3952 says "The host is not available."
# (traced, and read with tesseract) once; after OK the idle pass closes the
# document window, and the program runs on (File > Exit ends it with 0).
stop_wine
crash=$host_side/Crash.TQ5
cp "$host_side/Shared.TQ5" "$crash"
start_host "$host_side" "$crash"
start_program "QVP5://owner@$address/Crash.TQ5"
first_log_line '^guest-opened Crash.TQ5 ' >/dev/null || fail "Crash.TQ5 was not opened as a guest"
content_at 1 >/dev/null || fail "Crash.TQ5's window was not drawn"
WINEPREFIX=$host_side/wineprefix wineserver -k 2>/dev/null
wait "$host_pid" 2>/dev/null
host_pid=""
echo "the host of Crash.TQ5 is killed"
# A record the guest already holds reads without the host (on a slow machine
# its idle pass may have read the next ones ahead): the records are walked
# until a read reaches the host, a few seconds each.
for _ in $(seq 24); do
  grep -q '^alert-text 3001 ' "$log" && break
  keys ctrl+Down
  for _ in $(seq 40); do
    grep -q '^alert-text 3001 ' "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
done
text=$(first_log_line '^alert-text 3001 ' | tr -d '\r') || fail "the lost host brought no storage alert"
[ "$text" = "alert-text 3001 The host is not available." ] || fail "the storage alert's text: $text"
alert=$(program_window alert) || fail "the storage alert is not on the screen"
window_reads "$alert" "host is not available" lost-host ||
  fail "tesseract does not read the storage alert: $(tr '\n' ' ' <"$work/lost-host.txt")"
keys_to "$alert" Return
first_log_line '^cut-off-close-mark Crash.TQ5$' >/dev/null || fail "the cut-off document was not marked for closing"
first_log_line '^document-closed Crash.TQ5$' >/dev/null || fail "the cut-off document's window did not close"
[ "$(grep -c '^alert-text 3001 ' "$log")" = 1 ] || fail "the storage alert showed more than once"
kill -0 "$pid" 2>/dev/null || fail "the program ended with its host"
title=$(xdotool getwindowname "$(program_window frame)")
[[ "$title" != *Crash.TQ5* ]] || fail "the frame still names Crash.TQ5: $title"
echo "ok   the host killed: the guest shows 'The host is not available.' once, closes Crash.TQ5's window and runs on ($title)"
exit_program || fail "File > Exit did not end the program after its host was lost"
echo "0 failure(s)"
