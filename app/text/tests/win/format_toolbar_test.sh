#!/usr/bin/env bash
# The text format tool bar under Wine on the display, driven with xdotool:
# - the font list shows the current font and the size list its size;
# - a click drops the font list down: a screenshot shows each face's preview
#   that the list shows whole, pixel for pixel the sample bitmap of the font
#   preview cache, where the list drew the item;
# - Down then Escape in the dropped list applies the current font again and
#   reports the list's closing; Down, Down, Return applies the next face;
# - Tab leaves the font list (applied again, focus reports) for the size
#   list, where Down, Down, Return applies the size after 12 in the list.
# usage: format_toolbar_test.sh <wine-run> <app_text_format_bar_demo.exe> <work folder>
set -euo pipefail

fail() { echo "$*" >&2; tr -d '\r' <"$out" >&2 || true; cat "$work/stderr.txt" >&2 || true; exit 1; }
lines() { tr -d '\r' <"$out"; }
count() { lines | grep -c -- "$1" || true; }
wait_for() {  # pattern [count]: until that many lines match, at most 30 s
  local want=${2:-1}
  for _ in $(seq 1 150); do
    [ "$(count "$1")" -ge "$want" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [ "$(count "$1")" -ge "$want" ] && return 0
  fail "the program never wrote \"$1\" $want times"
}
line() { lines | grep -- "$1" | tail -1; }
focus() { xdotool windowraise "$wid" windowfocus --sync "$wid" 2>/dev/null || true; }
key() { xdotool key --clearmodifiers "$1"; }

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 work=$4
  out="$work/record.txt"
  "$wine_run" "$demo" --stop-file "Z:${work//\//\\}\\stop" --work "Z:${work//\//\\}" >"$out" 2>"$work/stderr.txt" &
  pid=$!
  trap 'touch "$work/stop"; wait "$pid" || true' EXIT
  wait_for '^ready'
  wid=
  for _ in $(seq 1 50); do
    wid=$(xdotool search --onlyvisible --name 'Tabulo' 2>/dev/null | head -1) || true
    [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || fail "no window of the program"
  wait_for '^shows '

  # The font list dropped down by a click on it.
  read -r _ _ l t r b < <(line '^list font ')
  focus
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
  wait_for ' list$' 2
  # Wine shows the dropped list on the X screen a moment after drawing it:
  # photograph until the first face's sample place holds ink.
  read -r _ _ sx sy sw sh _ < <(lines | grep '^drawn .* list$' | head -1)
  for _ in $(seq 1 50); do
    import -window root "$work/dropped.png"
    ink=$(convert "$work/dropped.png" -crop "${sw}x${sh}+${sx}+${sy}" +repage -colorspace Gray -format '%[fx:minima]' info:)
    awk -v v="$ink" 'BEGIN { exit !(v < 0.5) }' && break
    sleep 0.1
  done

  # Escape puts back the current font and applies it.
  key Down
  key Escape
  wait_for '^applied font '
  wait_for '^notify -4$'
  # Down drops the closed list, Down moves on, Return applies.
  key Down
  key Down
  key Return
  wait_for '^applied font ' 2
  # Tab leaves the font list for the size list.
  key Tab
  wait_for '^notify -7$'
  key Down
  key Down
  key Return
  wait_for '^applied size '
  sleep 0.5  # the poll that reports what the lists show runs every 200 ms
  exit 0
fi

wine_run=$1 demo=$2 work=$3/format-toolbar
rm -rf "$work"
mkdir -p "$work"
out="$work/record.txt"
"$(dirname "$0")/../../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work"

python3 - "$work" <<'PY' || fail "format tool bar checks failed"
import sys
work = sys.argv[1]
lines = open(f"{work}/record.txt", newline="").read().replace("\r", "").splitlines()
faces = [l.split(" ", 2)[2] for l in lines if l.startswith("face ")]
sizes = [l.split(" ", 1)[1] for l in lines if l.startswith("size ")]
fail = []
def expect(what, cond):
    if not cond: fail.append(what)

expect(f"faces {faces}", len(faces) == 4)
expect(f"sizes {sizes}", "12" in sizes and sizes.index("12") + 1 < len(sizes))
shows = [l[len("shows "):] for l in lines if l.startswith("shows ")]
expect(f"first shown {shows[:1]}", shows[:1] == [f"{faces[1]}|12"])

# Every face's preview on the screen where the dropped list drew it.
def read_pbm(path):
    words = open(path).read().split()
    w, h = int(words[1]), int(words[2])
    return w, h, [int(b) for b in words[3:]]
def crop_grey(x, y, w, h):
    import subprocess
    data = subprocess.run(["convert", f"{work}/dropped.png", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                           "-colorspace", "Gray", "-depth", "8", "gray:-"], capture_output=True, check=True).stdout
    return data
dropped = next((tuple(int(v) for v in l.split()[1:]) for l in lines if l.startswith("dropped ")), (0, 0, 0, 0))
drawn = [tuple(int(v) for v in l.split()[1:6]) for l in lines if l.startswith("drawn ") and l.endswith(" list")]
# Items the list shows whole (it shows as many as its first item's height allows).
whole = [d for d in drawn if d[1] >= dropped[0] and d[2] >= dropped[1] and d[1] + d[3] <= dropped[2]
         and d[2] + d[4] <= dropped[3]]
expect(f"faces shown whole in the dropped list {whole} of {drawn} in {dropped}", len(whole) >= 2)
for index, x, y, w, h in whole:
    pw, ph, bits = read_pbm(f"{work}/sample{index}.pbm")
    pixels = crop_grey(x, y, w, h)
    # The chosen item is drawn in the highlight's colours: light ink on a
    # dark ground; the others dark ink on a light ground.
    middle = (min(pixels) + max(pixels)) / 2
    same = sum(1 for bit, grey in zip(bits, pixels) if (grey < middle) == (bit == 1))
    same = max(same, len(bits) - same)
    dark = sum(bits)
    print(f"face {index} sample {w}x{h}: {dark} dark pixels, {same} of {len(bits)} match")
    inked = max(pixels) - min(pixels) > 64
    expect(f"sample {index} on the screen",
           (pw, ph) == (w, h) and inked and 0 < dark < len(bits) and same >= len(bits) * 0.98)

# Escape applied the current font; Return the next face; Tab applied the
# font list again on leaving it; the size list applied the size after 12.
applied = [l for l in lines if l.startswith("applied ")]
want = [f"applied font {faces[1]}", f"applied font {faces[2]}", f"applied font {faces[2]}",
        f"applied size {sizes[sizes.index('12') + 1]}"]
# (Closing the program takes the focus from the size list: it applies once more.)
expect(f"applied {applied}", applied[:4] == want and all(a == want[-1] for a in applied[4:]))
notifies = [l for l in lines if l.startswith("notify ")]
expect(f"reports {notifies}", "notify -4" in notifies and "notify -8" in notifies and "notify -7" in notifies)
expect(f"last shown {shows[-1:]}", shows[-1:] == [f"{faces[2]}|{sizes[sizes.index('12') + 1]}"])
if fail:
    print("\n".join(lines), file=sys.stderr)
    sys.exit("failed: " + "; ".join(fail))
print("format tool bar: previews, Escape, Return, Tab and the size list as expected")
PY
