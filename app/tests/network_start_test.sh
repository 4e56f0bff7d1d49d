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
#    followed by the protocol's name (the splash's lines in the trace).
# usage: network_start_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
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

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
