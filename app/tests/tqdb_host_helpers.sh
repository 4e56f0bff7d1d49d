# Starts `tqdb host` on a file in a Wine prefix of its own (a copy of the
# sandbox's), so the program under test is its guest as another machine's
# would be. Sourced after program_test_helpers.sh; sets host_pid (for the
# test's cleanup), ready (its announcement: removing it ends the host) and
# address (the host's "address:port" as it announced it).
#   start_tqdb_host <wine-run> <tqdb.exe> <file> <folder of the host's side> <its output>
start_tqdb_host() {
  local wine_run=$1 tqdb_exe=$2 shared=$3 side=$4 output=$5
  cp -a "$WINEPREFIX" "$side/wineprefix" || fail "the host's prefix was not copied"
  ready=$side/ready
  TABULO_WINE_BUILD_DIR=$side "$wine_run" "$tqdb_exe" host "$(winpath "$shared")" "$(winpath "$ready")" \
    >"$output" 2>&1 &
  host_pid=$!
  for _ in $(seq 1200); do
    [ -f "$ready" ] && break
    kill -0 "$host_pid" 2>/dev/null || fail "tqdb host ended: $(tr -d '\r' <"$output")"
    sleep 0.1
  done
  [ -f "$ready" ] || fail "tqdb host did not start"
  address=$(tr -d '\r\n' <"$ready")
}
