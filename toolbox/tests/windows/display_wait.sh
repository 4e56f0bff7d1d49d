# Sourced by the display test scripts. wait_for <pattern> <file> <pid> [tenths]:
# waits until a line matching the pattern appears in the file, giving up
# when the process has ended or after the given tenths of a second (300).
wait_for() {
  local tries=${4:-300}
  for _ in $(seq 1 "$tries"); do
    grep -q "$1" "$2" 2>/dev/null && return 0
    kill -0 "$3" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "$1" "$2" 2>/dev/null
}
