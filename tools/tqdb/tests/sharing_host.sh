# Sourced by the sharing scripts: a work folder removed at the end, `fail`
# naming the script, and a `tqdb host` started on a file of the folder (its
# port in $port, its trace in $dir/host.out) and stopped by taking its port
# file away. Needs $tqdb.
dir=$(mktemp -d)
host=
cleanup() {
  rm -f "$dir/port"
  [ -n "$host" ] && wait "$host" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "$(basename "$0" .sh): $*" >&2; exit 1; }
start_host() {
  rm -f "$dir/port"
  "$tqdb" host "$1" "$dir/port" >"$dir/host.out" &
  host=$!
  for _ in $(seq 200); do [ -s "$dir/port" ] && break; kill -0 "$host" 2>/dev/null || fail "the host ended"; sleep 0.05; done
  [ -s "$dir/port" ] || fail "the host did not start"
  port=$(cat "$dir/port")
}
stop_host() {
  rm -f "$dir/port"
  wait "$host" || fail "the host failed: $(cat "$dir/host.out")"
  host=
}
