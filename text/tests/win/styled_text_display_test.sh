#!/usr/bin/env bash
# Types into the styled text window with xdotool on the shared display and
# checks from outside: the screenshot shows dark text pixels across the line
# from the text's left edge to where the engine reports the caret, and none
# right of the caret or below the line; after Ctrl+A and Ctrl+C, xclip reads
# the typed text from the X clipboard.
# usage: styled_text_display_test.sh <wine-run> <text_styled_demo.exe> <work folder>
set -euo pipefail
typed="Tabulo types"

wait_for() {  # pattern file [tries of 0.2 s]: waits until a line matches
  for _ in $(seq 1 "${3:-150}"); do
    tr -d '\r' <"$2" 2>/dev/null | grep -q "$1" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "${3:-}" ] && return 1
  echo "the program never wrote \"$1\"" >&2
  cat "$2" "$work/stderr.txt" >&2 || true
  return 1
}

# Other programs share the display and may take the keyboard focus: the
# window is raised and focused before each input, and input that did not
# arrive is sent again.
focus() { xdotool windowraise "$wid" windowfocus --sync "$wid" 2>/dev/null || true; }
typed_so_far() { tr -d '\r' <"$out" | awk '$1 == "state" { n = $3 } END { print n + 0 }'; }

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 work=$4
  out="$work/record.txt"
  "$wine_run" "$demo" --stop-file "Z:${work//\//\\}\\stop" >"$out" 2>"$work/stderr.txt" &
  pid=$!
  trap 'touch "$work/stop"; wait "$pid" || true' EXIT
  wait_for '^ready' "$out"
  wait_for '^painted' "$out"
  # Windows of other programs come and go during a search: it is retried.
  wid=
  for _ in $(seq 1 50); do
    wid=$(xdotool search --name '^Tabulo styled text$' 2>/dev/null | head -1) || true
    [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || { echo "no window named \"Tabulo styled text\"" >&2; exit 1; }
  read -r _ _ x y _ top left _ _ < <(tr -d '\r' <"$out" | grep '^ready')
  for _ in 1 2 3 4 5; do
    focus
    xdotool mousemove $((x + left + 4)) $((y + top + 4)) click 1
    wait_for '^clicked' "$out" 25 && break
  done
  wait_for '^clicked' "$out"
  for _ in 1 2 3 4 5; do
    done_count=$(typed_so_far)
    [ "$done_count" -ge "${#typed}" ] && break
    focus
    xdotool type --clearmodifiers --delay 40 -- "${typed:$done_count}"
    wait_for "^state length ${#typed} " "$out" 25 || true
  done
  wait_for "^state length ${#typed} " "$out"
  focus
  import -window root "$work/typed.png"
  for step in "ctrl+a ^selected" "ctrl+c ^copied"; do
    read -r key marker <<<"$step"
    for _ in 1 2 3 4 5; do
      focus
      xdotool key --clearmodifiers "$key"
      wait_for "$marker" "$out" 25 && break
    done
    wait_for "$marker" "$out"
  done
  timeout 20 xclip -o -selection clipboard >"$work/clipboard.txt"
  exit 0
fi

wine_run=$1 demo=$2 work=$3/styled-text
rm -rf "$work"
mkdir -p "$work"
"$(dirname "$0")/../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work"
tr -d '\r' <"$work/record.txt" >"$work/record-unix.txt"
grep -q '^copied 1$' "$work/record-unix.txt" || { echo "the copy failed" >&2; exit 1; }

python3 - "$work" "$typed" <<'PY'
import subprocess, sys
work, typed = sys.argv[1], sys.argv[2]
lines = [l.split() for l in open(f"{work}/record-unix.txt").read().splitlines()]
ready = next(l for l in lines if l[0] == "ready")
cx, cy = int(ready[2]), int(ready[3])
vtop, vleft, vbottom, vright = (int(w) for w in ready[5:9])
state = [l for l in lines if l[0] == "state"][-1]
assert int(state[2]) == len(typed), state
caret_x, line_top, line_bottom = int(state[7]), int(state[8]), int(state[9])

# The screenshot as grey levels, read by ImageMagick.
ppm = subprocess.run(["convert", f"{work}/typed.png", "-colorspace", "gray", "-depth", "8", "gray:-"],
                     check=True, capture_output=True).stdout
width = int(subprocess.run(["identify", "-format", "%w", f"{work}/typed.png"], check=True,
                           capture_output=True, text=True).stdout)
def dark(x0, y0, x1, y1):
    return sum(1 for y in range(cy + y0, cy + y1) for x in range(cx + x0, cx + x1) if ppm[y * width + x] < 128)

span = caret_x - vleft
if span < 8 * len(typed) // 2:
    sys.exit(f"the caret is only {span} pixels right of the text's start")
thirds = [dark(vleft + i * span // 3, line_top, vleft + (i + 1) * span // 3, line_bottom) for i in range(3)]
print("dark text pixels by thirds of the line:", thirds)
if min(thirds) < 10:
    sys.exit("the typed text is not drawn across the line")
right = dark(caret_x + 2, line_top, vright, line_bottom)
below = dark(vleft, line_bottom + 1, vright, vbottom)
if right or below:
    sys.exit(f"dark pixels right of the caret ({right}) or below the line ({below})")
print("screenshot shows the typed line and nothing beyond it")

got = open(f"{work}/clipboard.txt", "rb").read().decode("utf-8")
if got != typed:
    sys.exit(f"clipboard holds {got!r}, expected {typed!r}")
print("clipboard text as typed:", got)
PY
