#!/usr/bin/env bash
# The program starts the network module its preferences choose ("Network
# Module" of the Preferences section) from the SYSTEM folder beside it, and
# stops it at its end; read from the program's trace and from the modules
# Linux maps into the Wine process (/proc/PID/maps):
#  - QVTCP32.NET: started with the user's name, mapped while the program
#    runs, stopped at File > Exit;
#  - a module missing from SYSTEM: the loader's text, the program runs
#    without network;
#  - QVIPX32.NET (no IPX here): its start fails with "of an unexpected IPX/SPX
#    error (10044)" and the module is unloaded again while the program runs;
#  - no module chosen: no network at all;
#  - the start-up status window shows "Starting the network: " and then
#    "Network started: " or "The network could not be started: ", each
#    followed by the protocol's name (the splash's lines in the trace);
#  - File > Sharing while it runs: the dialog's status and the sharing
#    mode chosen there, stored in the file and announced in the node status
#    (1b below); a failed announcement shown by the dialog (1c).
#  - the failed announcement told by alert 4005 once a minute, at once
#    after the user asks for sharing (1c);
#  - the view setup sheet of a publishing plug-in (5).
# usage: network_start_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> <TRACEW.QVX>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5 plugin_w=$6
test_name=network_start_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
trap cleanup EXIT
failures=0
check() { if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi; }
cp "$sample" "$work/Sample.TQ5"

choose_module() {
  forget_program_settings
  if [ -n "$1" ]; then
    "$wine_run" reg add "$root\\Preferences" /v 'Network Module' /d "$1" /f >/dev/null 2>&1
    "$wine_run" reg add "$root\\Preferences" /v 'User Name' /d 'Ada' /f >/dev/null 2>&1
  fi
}

# 1. The TCP/IP module: started, mapped, stopped at the end.
choose_module QVTCP32.NET
start "$work/Sample.TQ5"
wait_line "$log" '^network-' || fail "no network line in the trace"
check "the TCP/IP module starts and names the node as the computer" "grep -qx \"network-started TCP/IP $(hostname)\" '$log'"
check "the module is mapped into the running program" "program_maps | grep -q 'QVTCP32.NET'"
check "the start-up status says the network is starting" "grep -qx 'splash status Starting the network: TCP/IP' '$log'"
check "the start-up status says the network started" "grep -qx 'splash status Network started: TCP/IP' '$log'"
exit_program
check "File > Exit stops the network" "[ \"\$(tail -n 1 '$log')\" = network-stopped ] || grep -qx network-stopped '$log'"

# 1b. File > Sharing while the network runs. The sample is stored single
# user (bit 0 of the flags of its window record): not offered at its open,
# the dialog says so; Multi-User and OK offer it. Opened again it is
# offered at once and the dialog counts its guests; Multi-User (Hidden)
# and OK keep it shared but hidden; then Single User and OK withdraw it.
# The window record each close stores says which (its flags read with
# Python's struct from tqdb's bytes); the dialog's status is read by
# tesseract too. While the file is shared, a Python guest asks the node
# for its status (the request a browsing guest sends, at the address the
# file's sharing block names): the file's entry is marked 0x20000000 once
# it is hidden.
stored_flags() {
  python3 - "$("$wine_run" "$tqdb" get "$(winpath "$work/Sample.TQ5")" 02/06 2>/dev/null | tr -d '\r')" <<'PY'
import struct, sys
# A length-prefixed value: the length byte, sort, view (2), two rectangles, the flags.
window = bytes([33]) + bytes.fromhex(sys.argv[1])
print("0x%08X" % struct.unpack_from(">I", window, 20))
PY
}
open_sharing_dialog() {
  choose_module QVTCP32.NET
  start "$work/Sample.TQ5"
  wait_line "$log" '^network-started ' || fail "the network did not start"
  # The file's window drawn and the frame's tool bar shown: its open (and
  # offer) is over and the frame takes the menu's keys.
  wait_line "$log" '^status drawn mode 0 record 1 of ' || fail "the file's window was not drawn"
  wait_line "$log" '^open-button ' || fail "the frame's tool bar was not shown"
  keys_to "$frame" --delay 150 alt+f h
  dialog=$(wait_window '^File Sharing$' "$pid") || fail "no File Sharing dialog"
  wait_line "$log" '^sharing-dialog opened ' || fail "the dialog did not open"
}
# The node status the program answers: the reply's type and each file
# entry as NAME:VALUE.
# The address of the host the file's sharing block names (its zone entry,
# length-prefixed).
node_address() {
  python3 -c '
import sys
with open(sys.argv[1], "rb") as f:
    f.seek(1024 + 256)
    zone = f.read(34)
print(zone[1:1 + zone[0]].decode())' "$work/Sample.TQ5"
}
# With an argument, the node at that address; else the file's host. "none"
# when the node closes the request unanswered.
node_files() { python3 "$here/node_status.py" "${1:-$(node_address)}"; }
# OK, the trace's account of it, and with a third argument the node's
# status before the program ends (a fourth: the node's address).
sharing_ok() {
  titled_keys '^File Sharing$' Return
  wait_line "$log" '^sharing-dialog ok ' || fail "OK did not close the dialog"
  check "$1" "grep -qx 'sharing-dialog ok Sample.TQ5 $2' '$log'"
  if [ -n "${3:-}" ]; then
    files=$(node_files "${4:-}" 2>&1)
    check "the node status answers $3 ($files)" "[ \"\$files\" = '$3' ]"
  fi
  exit_program
}
flags=$(stored_flags)
check "the sample is stored single user ($flags)" "(( (flags & 1) == 1 ))"
open_sharing_dialog
check "a single-user file is not offered at its open" "! grep -q '^hosting Sample.TQ5 ' '$log'"
check "the dialog shows it single user" "grep -qx 'sharing-dialog opened Sample.TQ5 mode 101 status 3 guests 0' '$log'"
check "its status names the file and the protocol" \
  "grep -qxF 'sharing-dialog status The network (TCP/IP) is running. \"Sample.TQ5\" is used by this copy only.' '$log'"
check "the status is read on the dialog" "window_reads '$dialog' 'used by this copy only' sharing-single"
titled_keys '^File Sharing$' alt+m
check "Multi-User says the file will be shared" \
  "wait_line '$log' '^sharing-dialog chose 102 status 4$' && window_reads '$dialog' 'will be shared' sharing-multi"
sharing_ok "OK offers the file" "single 0 hidden 0 offered 1" "20 Sample.TQ5:0x00000000"
check "the offer is announced" "grep -q '^hosting Sample.TQ5 1' '$log'"
check "File > Exit stops the network" "[ \"\$(tail -n 1 '$log')\" = network-stopped ] || grep -qx network-stopped '$log'"
flags=$(stored_flags)
check "the stored flags say multi-user ($flags)" "(( (flags & 1) == 0 && (flags & 0x20000000) == 0 ))"

open_sharing_dialog
check "the multi-user file is offered at its open" "grep -q '^hosting Sample.TQ5 1' '$log'"
check "the dialog shows it shared without guests" "grep -qx 'sharing-dialog opened Sample.TQ5 mode 102 status 5 guests 0' '$log'"
check "its status counts the guests" "grep -qxF 'sharing-dialog status \"Sample.TQ5\" is shared over TCP/IP. Guests: 0' '$log' &&
  window_reads '$dialog' 'Guests: 0' sharing-guests"
titled_keys '^File Sharing$' alt+h
check "Multi-User (Hidden) keeps the shared status" "wait_line '$log' '^sharing-dialog chose 103 status 5$'"
sharing_ok "OK keeps the file shared, hidden" "single 0 hidden 1 offered 1" "20 Sample.TQ5:0x20000000"
flags=$(stored_flags)
check "the stored flags say multi-user, hidden ($flags)" "(( (flags & 1) == 0 && (flags & 0x20000000) != 0 ))"

# 1c. Another process holds the transport's port: the node cannot listen,
# so the announcement of the file at its open fails with Winsock's "address
# in use" (10048, WSAEADDRINUSE); the dialog says so with that number.
python3 -c '
import signal, socket
s = socket.socket()
# Connections of an earlier test on the port may still wait out their
# TIME_WAIT; they must not stop this listener (a listening socket still would).
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("0.0.0.0", 5003))
s.listen(1)
print("READY", flush=True)
signal.pause()' >"$work/blocker.txt" 2>&1 &
blocker=$!
pids+=("$blocker")
wait_line "$work/blocker.txt" '^READY' || fail "the port was not taken: $(cat "$work/blocker.txt")"
# Two shared files open at once (a copy of the sample first): the first
# failed announcement is told by alert 4005 with the error as its number,
# the second, within the minute, is not told again.
cp "$work/Sample.TQ5" "$work/Other.TQ5"
choose_module QVTCP32.NET
: >"$log"
"$wine_run" "$program" "$(winpath "$work/Other.TQ5")" "$(winpath "$work/Sample.TQ5")" &
pid=$!
pids+=("$pid")
wait_line "$log" '^alert-text 2581 ' || fail "no alert for the failed announcement"
alert=$(program_window alert) || fail "the alert is not shown"
check "the failed announcement is told with its error" \
  "grep -qxF 'alert-text 2581 The shared files of this copy could not be announced on the network. Error 10048.' '$log' &&
  window_reads '$alert' 'Error 10048' announce-alert"
keys_to "$alert" Return
wait_line "$log" '^hosting-refused Sample.TQ5 ' || fail "the second file was not offered"
check "both offers are refused" "grep -qx 'hosting-refused Other.TQ5 10048' '$log' && grep -qx 'hosting-refused Sample.TQ5 10048' '$log'"
check "both announcements failed, the alert was shown once" \
  "[ \$(grep -cx 'announce-failed 10048' '$log') = 2 ] && [ \$(grep -c '^alert-text 2581 ' '$log') = 1 ]"
frame=$(program_window frame) || fail "no frame appeared"
wait_line "$log" '^open-button ' || fail "the frame's tool bar was not shown"
keys_to "$frame" --delay 150 alt+f h
dialog=$(wait_window '^File Sharing$' "$pid") || fail "no File Sharing dialog"
wait_line "$log" '^sharing-dialog opened ' || fail "the dialog did not open"
check "the dialog opens on the failed announcement" \
  "grep -qx 'sharing-dialog opened Sample.TQ5 mode 103 status 6 guests 0' '$log'"
check "its status gives the reason and the error" \
  "grep -qxF 'sharing-dialog status \"Sample.TQ5\" cannot be shared over TCP/IP: the file could not be announced on the network. 10048' '$log' &&
  window_reads '$dialog' 'could not be announced' sharing-unannounced"
# OK keeps the file shared (hidden) and offers it again: the user has just
# asked for sharing, so that failure is told at once.
titled_keys '^File Sharing$' Return
for _ in $(seq 150); do [ "$(grep -c '^alert-text 2581 ' "$log")" -ge 2 ] && break; sleep 0.2; done
check "after OK the new failure is told at once" "[ \$(grep -c '^alert-text 2581 ' '$log') = 2 ]"
alert=$(program_window alert) || fail "the second alert is not shown"
keys_to "$alert" Return
wait_line "$log" '^sharing-dialog ok ' || fail "OK did not close the dialog"
check "the file stays multi-user, hidden, not offered" "grep -qx 'sharing-dialog ok Sample.TQ5 single 0 hidden 1 offered 0' '$log'"
exit_program
kill "$blocker" 2>/dev/null

open_sharing_dialog
check "the dialog shows the hidden file" "grep -qx 'sharing-dialog opened Sample.TQ5 mode 103 status 5 guests 0' '$log'"
files=$(node_files 2>&1)
check "opened again, it is announced hidden ($files)" "[ \"\$files\" = '20 Sample.TQ5:0x20000000' ]"
host_address=$(node_address)
titled_keys '^File Sharing$' alt+s
check "Single User says the file is used by this copy only" "wait_line '$log' '^sharing-dialog chose 101 status 3$'"
# Sharing nothing now, the node publishes no status: its request is closed
# unanswered.
sharing_ok "OK withdraws the file" "single 1 hidden 0 offered 0" none "$host_address"
check "its offer ends" "grep -q '^hosting-ended Sample.TQ5 ' '$log'"
flags=$(stored_flags)
check "the stored flags say single user ($flags)" "(( (flags & 1) == 1 && (flags & 0x20000000) == 0 ))"

# 2. A module missing from SYSTEM.
choose_module MISSING.NET
start "$work/Sample.TQ5"
wait_line "$log" '^network-' || fail "no network line in the trace"
check "a missing module gives the loader's text" \
  "grep -qx 'network-failed MISSING.NET The network protocol module could not be found in the SYSTEM folder.' '$log'"
exit_program
check "no network to stop" "! grep -q network-stopped '$log'"

# 3. IPX/SPX cannot run here: its start fails and it is unloaded.
choose_module QVIPX32.NET
start "$work/Sample.TQ5"
wait_line "$log" '^network-' || fail "no network line in the trace"
check "the IPX/SPX module's start fails with its socket error" \
  "grep -qx 'network-failed IPX/SPX of an unexpected IPX/SPX error (10044)' '$log'"
check "the start-up status says the protocol could not start" \
  "grep -qx 'splash status The network could not be started: IPX/SPX' '$log'"
check "the refused module is unloaded" "maps=\$(program_maps) && [ -n \"\$maps\" ] && ! echo \"\$maps\" | grep -q QVIPX32"
exit_program

# 4. No module chosen.
choose_module ""
start "$work/Sample.TQ5"
exit_program
check "without a chosen module the network is not started" "! grep -q '^network-' '$log'"

# 5. The view setup of a plug-in that publishes the file (the web trace
# plug-in, version 3, switched on): chosen in File Sharing's plug-in list,
# Set Up opens the View Setup sheet on its style page with the defaults;
# the next style in the menu (item 2, code 3, its description read on the
# page) and Done store the record, read back with tqdb
# and Python's struct: 22 bytes follow, version 1, sort mode 1, no table or
# search layout, the form view on the first layout, style 3.
program_with_plugin "$plugin_w"
choose_module ""
# A missing or empty list of switched-off plug-ins means the default one,
# which names the web plug-ins; this one names another.
"$wine_run" reg add "$root\\Plug-Ins" /v Disabled /d RDAJ /f >/dev/null 2>&1
start "$work/Sample.TQ5"
wait_line "$log" '^open-button ' || fail "the frame's tool bar was not shown"
keys_to "$frame" --delay 150 alt+f h
dialog=$(wait_window '^File Sharing$' "$pid") || fail "no File Sharing dialog"
check "the web plug-in is listed, enabled" "wait_line '$log' '^sharing-dialog plug-in Web Trace dimmed 0 checked 0$'"
titled_keys '^File Sharing$' alt+p Down alt+t
sheet=$(wait_window '^View Setup$' "$pid") || fail "Set Up did not open the View Setup sheet"
check "the sheet is the plug-in's view setup" "grep -qx 'sharing-dialog view-setup QWEB' '$log'"
opened=$(last_log_line '^view-setup opened ')
check "it starts from the defaults ($opened)" "[[ '$opened' =~ ^view-setup\ opened\ 16010100000000000000[0-9A-F]{12}00000000000004$ ]]"
titled_keys '^View Setup$' alt+s Down
check "the next style is code 3" "wait_line '$log' '^view-setup style 3$' && window_reads '$sheet' 'Wide pages' view-setup-style-3"
titled_keys '^View Setup$' Return
wait_line "$log" '^view-setup saved ' || fail "the sheet did not store the view setup"
titled_keys '^File Sharing$' Escape
wait_line "$log" '^sharing-dialog cancelled ' || fail "Cancel did not close the dialog"
exit_program
# tqdb's first layout: "layout 1 key 020101 flags 0000".
first_layout=$(tq layouts "$(winpath "$work/Sample.TQ5")" | head -1 | sed -n 's/^layout [0-9]* key \([0-9A-F]*\) .*/\1/p')
stored=$(tq get "$(winpath "$work/Sample.TQ5")" 02/19/01)
record=$(python3 - "$stored" "$first_layout" <<'PY'
import struct, sys
record = bytes.fromhex(sys.argv[1])
length, version, mode, _, table, form, search, style = struct.unpack(">BBBB6s6s6sB", record)
def key(k):
    return k[:1 + k[0]].hex().upper() if k[0] else "-"
print(length, version, mode, key(table), key(form), key(search), style)
PY
)
check "the stored view setup ($record; first layout: $first_layout)" \
  "[ -n '$first_layout' ] && [ '$record' = '22 1 1 - $first_layout - 3' ]"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
