#!/usr/bin/env bash
# Runs the emulated-window program on a display and checks from outside what
# it did: the paints it received equal the expected sequence; a screenshot
# (kept as the test's artifact) shows each window's colour exactly where an
# area was left to paint and the first paint's grey where it was validated;
# and the text it put on the clipboard is what xclip reads from the X
# clipboard, with the characters expected of the Macintosh bytes.
# usage: window_screenshot_test.sh <wine-run> <window_demo.exe> <screenshot.png>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 shot=$4 work=$5
  "$wine_run" "$demo" --stop-file "Z:${work//\//\\}\\stop" >"$work/out.txt" 2>"$work/stderr.txt" &
  pid=$!
  for _ in $(seq 1 300); do
    grep -q '^clipboard-' "$work/out.txt" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if ! grep -q '^clipboard-ready' "$work/out.txt"; then
    echo "the program did not get ready" >&2
    cat "$work/out.txt" "$work/stderr.txt" >&2
    touch "$work/stop"
    wait "$pid" || true
    # Ended without a word or a line of output: the Wine session did not
    # start it (seen once at the start of a loaded suite), not a failure of
    # its own.
    [ -s "$work/out.txt" ] || [ -s "$work/stderr.txt" ] || exit 4
    exit 1
  fi
  import -window root "$shot"
  # Wine hands the clipboard to X a moment after the program has set it (on a
  # freshly started prefix, under load, that can take most of a minute): until
  # then xclip finds no text target, so ask again until it answers.
  status=1
  for _ in $(seq 1 1200); do
    if timeout 20 xclip -o -selection clipboard >"$work/clipboard.txt" 2>"$work/xclip.txt"; then
      status=0
      break
    fi
    sleep 0.1
  done
  if [ "$status" != 0 ]; then
    cat "$work/xclip.txt" >&2
    echo "targets offered:" >&2
    xclip -o -selection clipboard -t TARGETS >&2 || true
    status=3  # nothing owns the X clipboard: the session never handed it over
  fi
  touch "$work/stop"
  wait "$pid" || status=1
  exit "$status"
fi

wine_run=$1 demo=$2 shot=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The clipboard reaches X through the Wine session's own services; a session
# left by earlier programs may no longer hand it over, so this test starts
# from a fresh one: its sandbox's display and prefix are its own.
# A session that never takes the clipboard over to X (seen now and then on a
# loaded machine: no owner of the selection for minutes), or that never
# starts the program, is started afresh once; the text must then arrive
# exactly.
status=0
for attempt in 1 2; do
  "$here/../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$shot" "$work" && { status=0; break; }
  status=$?
  { [ "$status" = 3 ] || [ "$status" = 4 ]; } && [ "$attempt" = 1 ] || break
  [ "$status" = 3 ] && echo "the clipboard never reached X; once more in a fresh session" >&2
  [ "$status" = 4 ] && echo "the session never started the program; once more in a fresh session" >&2
  rm -f "$work/out.txt" "$work/stderr.txt" "$work/stop" "$work/clipboard.txt" "$work/xclip.txt"
done
[ "$status" = 0 ] || exit "$status"
sed -i "s/\r$//" "$work/out.txt"  # the program writes Windows line ends

# The paints once the windows had settled: only the areas left to paint.
expected="paint 1 vis=(30,10,60,40) mac=1
paint 2 vis=(0,0,140,120) mac=1"
actual=$(grep '^paint' "$work/out.txt" || true)
if [ "$actual" != "$expected" ]; then
  printf 'paint sequence differs:\n%s\nexpected:\n%s\n' "$actual" "$expected" >&2
  exit 1
fi
echo "paint sequence as expected"

pixel() { convert "$shot" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
read -r _ _ ax ay < <(grep '^client 1' "$work/out.txt")
read -r _ _ bx by < <(grep '^client 2' "$work/out.txt")
grey=220,220,220 red=200,40,40 green=40,160,40
check() {  # name x y expected
  local got; got=$(pixel "$2" "$3")
  [ "$got" = "$4" ] || { echo "$1 at ($2,$3) is $got, expected $4" >&2; exit 1; }
}
check "window 1, area left to paint" $((ax + 45)) $((ay + 25)) "$red"
check "window 1, validated area" $((ax + 15)) $((ay + 25)) "$grey"
check "window 1, outside the areas" $((ax + 100)) $((ay + 100)) "$grey"
check "window 2, first rectangle" $((bx + 10)) $((by + 10)) "$green"
check "window 2, region left to paint" $((bx + 120)) $((by + 115)) "$green"
check "window 2, validated part of the region" $((bx + 120)) $((by + 105)) "$grey"
check "window 2, inside the box but outside the region" $((bx + 60)) $((by + 60)) "$grey"
echo "screenshot shows the painted areas"

# The clipboard text: the Macintosh bytes decoded, with the line end X uses.
python3 - "$work/clipboard.txt" <<'PY'
import sys
mac = b"Tabulo caf\x8e \xa5 na\x95ve\rsecond line"
expected = mac.decode("mac_roman").replace("\r", "\n")
got = open(sys.argv[1], "rb").read().decode("utf-8")
if got.rstrip("\n") != expected:
    sys.exit(f"clipboard holds {got!r}, expected {expected!r}")
print("clipboard text as expected:", got)
PY
