#!/usr/bin/env bash
# Drives the field text window with xdotool and checks from outside:
# - after Ctrl+A, Ctrl+C, xclip reads the field's text from the X clipboard,
#   its "styl" scrap (two runs, the second bold, font and size of the field)
#   and its "QVST" mask (2: the face differs from the field's format), and the
#   object descriptor naming the window;
# - Ctrl+X records undo kind 6; Undo twice restores and removes the text;
# - three typed characters are one undo step; a click starts a new one;
# - text put on the clipboard by `xclip -i` is pasted with undo kind 7.
# usage: field_clipboard_test.sh <wine-run> <app_text_field_demo.exe> <work folder>
set -euo pipefail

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
focus() { xdotool windowraise "$wid" windowfocus --sync "$wid" 2>/dev/null || true; }
states() { tr -d '\r' <"$out" | grep -c '^state' || true; }

# Sends one key and waits for the next state line; the key is sent again
# only when the program reported nothing (it never arrived).
step() {  # key
  local before
  before=$(states)
  for _ in 1 2 3 4 5; do
    focus
    xdotool key --clearmodifiers "$1"
    for _ in $(seq 1 25); do
      [ "$(states)" -gt "$before" ] && return 0
      sleep 0.2
    done
  done
  echo "no answer to $1" >&2
  return 1
}

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 work=$4
  out="$work/record.txt"
  "$wine_run" "$demo" --stop-file "Z:${work//\//\\}\\stop" >"$out" 2>"$work/stderr.txt" &
  pid=$!
  clip_pid=
  trap 'touch "$work/stop"; wait "$pid" || true; [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null || true' EXIT
  wait_for '^painted' "$out"
  wid=
  for _ in $(seq 1 50); do
    wid=$(xdotool search --name '^Tabulo field text$' 2>/dev/null | head -1) || true
    [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || { echo "no window named \"Tabulo field text\"" >&2; exit 1; }
  read -r _ _ x y < <(tr -d '\r' <"$out" | grep '^ready')

  step ctrl+a
  step ctrl+c
  # Wine hands the clipboard to X a moment after the program set it: until
  # then X may still offer an older owner's data.
  for _ in $(seq 1 100); do
    timeout 10 xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx Mac-QVST && break
    sleep 0.1
  done
  timeout 10 xclip -o -selection clipboard >"$work/text.bin"
  for target in Mac-styl Mac-QVST "Object Descriptor"; do
    timeout 10 xclip -o -selection clipboard -t "$target" >"$work/$target.bin"
  done

  step ctrl+x
  step ctrl+z
  step ctrl+z
  for key in x y z; do step "$key"; done
  step ctrl+z
  for key in a b; do step "$key"; done
  focus
  xdotool mousemove $((x + 400)) $((y + 30)) click 1
  wait_for '^state clicked' "$out"
  step c
  step ctrl+z

  # -quiet keeps xclip in the foreground, so that it can be ended by its id.
  printf 'pasted' | xclip -i -quiet -selection clipboard >"$work/xclip.txt" 2>&1 &
  clip_pid=$!
  for _ in $(seq 1 50); do
    [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = pasted ] && break
    sleep 0.1
  done
  step ctrl+v
  exit 0
fi

wine_run=$1 demo=$2 work=$3/field-clipboard
rm -rf "$work"
mkdir -p "$work"
"$(dirname "$0")/../../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work"

python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
lines = [l.split() for l in open(f"{work}/record.txt", newline="").read().replace("\r", "").splitlines()]
states = [l for l in lines if l and l[0] == "state"]
def state(l):
    return {"what": l[1], "length": int(l[3]), "undo": int(l[8]), "undone": int(l[10]),
            "text": bytes.fromhex(l[12]) if l[12] != "-" else b""}
got = [state(l) for l in states]
fail = []
def expect(what, cond):
    if not cond: fail.append(what)

# The clipboard as X sees it.
text = open(f"{work}/text.bin", "rb").read()
expect(f"xclip text {text!r}", text == b"Tabulo field")
styl = open(f"{work}/Mac-styl.bin", "rb").read()
(length,) = struct.unpack_from("<I", styl, 0)
scrap = styl[4:4 + length]
expect(f"styl length {length} of {len(styl)} bytes", length == len(styl) - 4 == 2 + 2 * 20)
(count,) = struct.unpack_from("<h", scrap, 0)
expect(f"styl runs {count}", count == 2)
runs = [struct.unpack_from("<ihhhHhHHH", scrap, 2 + 20 * i) for i in range(count)]
# start, height, ascent, font, face, size, red, green, blue
expect(f"styl run 0 {runs[0]}", runs[0][0] == 0 and runs[0][3:] == (1, 0, 12, 0, 0, 0))
expect(f"styl run 1 {runs[1]}", runs[1][0] == 7 and runs[1][3:] == (1, 0x0100, 12, 0, 0, 0))
expect(f"styl heights {runs}", all(0 < r[2] <= r[1] for r in runs))
own = next(l[2] for l in lines if l[:2] == ["scrap", "styl"])
expect("styl as the program put it", scrap.hex() == own)
qvst = open(f"{work}/Mac-QVST.bin", "rb").read()
expect(f"QVST {qvst.hex()}", qvst == struct.pack("<I", 2) + struct.pack("<H", 2))
odes = open(f"{work}/Object Descriptor.bin", "rb").read()
size, = struct.unpack_from("<I", odes, 0)
source, = struct.unpack_from("<I", odes, 48)
title = odes[source:].decode("utf-16-le").rstrip("\0") if source else ""
expect(f"descriptor {size} {title!r}", size == len(odes) and title == "Tabulo field text")

# Cut, undo, redo.
order = [g["what"] for g in got]
i = order.index("cut")
cut, undo1, undo2 = got[i:i + 3]
expect(f"cut {cut}", cut["length"] == 0 and cut["undo"] == 6)
expect(f"first undo {undo1}", undo1["text"] == b"Tabulo field" and undo1["undone"] == 1)
expect(f"second undo {undo2}", undo2["text"] == b"" and undo2["undone"] == 0)

# Three characters, one undo step; a click starts a new step.
typed = got[i + 3:i + 6]
expect(f"typed {typed}", [t["text"] for t in typed] == [b"x", b"xy", b"xyz"] and all(t["undo"] == 1 for t in typed))
expect(f"undo of typing {got[i + 6]}", got[i + 6]["text"] == b"")
rest = got[i + 7:]
expect(f"a new step after Undo {rest[0]}", rest[0]["what"] == "typed" and rest[0]["undone"] == 0)
clicked = [g["what"] for g in rest].index("clicked")
after_click_undo = rest[clicked + 2]
expect(f"typed before the click {rest[clicked - 1]}", rest[clicked - 1]["text"] == b"ab")
expect(f"undo after the click {after_click_undo}", after_click_undo["what"] == "undone" and after_click_undo["text"] == b"ab")

# xclip's text pasted with undo kind 7.
pasted = got[-1]
expect(f"pasted {pasted}", pasted["what"] == "pasted" and pasted["undo"] == 7 and pasted["text"] == b"abpasted")

if fail:
    print("\n".join(" ".join(l) for l in lines), file=sys.stderr)
    sys.exit("failed: " + "; ".join(fail))
print("clipboard, scraps, undo and paste as expected")
PY
