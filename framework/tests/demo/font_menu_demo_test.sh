#!/usr/bin/env bash
# Font menus and the font menu dialog under Wine on the display:
#   the dialog driven with xdotool (the first two faces chosen with a click
#   and a Ctrl+click, Add, OK) writes every face's profile value, "1" for the
#   two and "0" for all others, read back with `wine reg query`;
#   the font menu then lists those two faces as owner-drawn items (commands
#   0xA600 and 0xA601), and a screenshot of the open menu shows each item's
#   sample bitmap pixel for pixel where the menu says it drew it;
#   with the setting "No Font Samples" at "1" no item is owner-drawn.
# usage: font_menu_demo_test.sh <wine-run> <font-menu-demo.exe> <work folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
key='HKCU\Software\Tabulo\Tabulo Pro\5.0\Fonts'

fail() { echo "$*" >&2; cat "$out" "$work"/stderr.txt >&2 || true; exit 1; }
count() { tr -d '\r' <"$out" | grep -c -- "$1" || true; }
wait_for() {  # pattern: until a line matches, at most 30 s
  for _ in $(seq 1 150); do
    [ "$(count "$1")" -ge 1 ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [ "$(count "$1")" -ge 1 ] && return 0
  fail "the program never wrote \"$1\""
}
line() { tr -d '\r' <"$out" | grep -- "$1" | tail -1; }
middle() {  # "<word> <n> l t r b" -> "x y"
  local w=($1)
  echo $(((w[2] + w[4]) / 2)) $(((w[3] + w[5]) / 2))
}
start() {  # scenario: runs the program in the background, its lines in $out
  out="$work/$1.txt"
  "$wine_run" "$demo" "$1" "Z:${work//\//\\}" >"$out" 2>"$work/stderr.txt" &
  pid=$!
}
window_named() {
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && return 0
    sleep 0.2
  done
  fail "no window named $1"
}
click() {  # x y [modifier]
  xdotool windowraise "$window" 2>/dev/null || true
  if [ -n "${3:-}" ]; then xdotool keydown "$3"; fi
  xdotool mousemove "$1" "$2" click 1
  if [ -n "${3:-}" ]; then xdotool keyup "$3"; fi
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 work=$4
  "$wine_run" reg delete "$key" /f >/dev/null 2>&1 || true
  # Font menus set up before with no face shown (one face given "0"): the
  # dialog starts from an empty menu list. Never set up, every face would
  # be shown.
  "$wine_run" reg add "$key" /v "DejaVu Sans" /d 0 /f >/dev/null 2>&1
  # Pop-up menus reach the X screen only as windows the window manager side
  # of Wine manages; the program's tests turn that off for their frames.
  "$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d Y /f >/dev/null 2>&1
  trap 'kill "$pid" 2>/dev/null || true' EXIT

  # --- the dialog: the first two faces into the menu list, OK.
  start dialog
  wait_for '^ready'
  window_named 'Font Menu'
  read -r x y < <(middle "$(line '^row 0 ')")
  click "$x" "$y"
  read -r x y < <(middle "$(line '^row 1 ')")
  click "$x" "$y" ctrl
  read -r x y < <(middle "$(line '^button 105 ')")
  click "$x" "$y"
  read -r x y < <(middle "$(line '^button 1 ')")
  click "$x" "$y"
  wait_for '^done'
  wait "$pid" || true
  "$wine_run" reg query "$key" 2>/dev/null | tr -d '\r' >"$work/registry.txt" || true

  # --- the menu with samples, opened and photographed.
  start menu
  wait_for '^items '
  if [ "$(line '^items ')" != "items 0" ]; then
    wait_for '^popup'
    # The items are drawn before Wine shows the menu's surface on the X
    # screen: photograph until the first sample's place holds some ink.
    read -r _ _ sx sy sw sh < <(line '^sample 0 ')
    for _ in $(seq 1 50); do
      import -window root "$work/menu.png"
      ink=$(convert "$work/menu.png" -crop "${sw}x${sh}+${sx}+${sy}" +repage -colorspace Gray -format '%[fx:minima]' info:)
      awk -v v="$ink" 'BEGIN { exit !(v < 0.5) }' && break
      sleep 0.1
    done
    xdotool mousemove 1200 1000 click 1  # outside the menu: it closes
  fi
  wait_for '^done'
  wait "$pid" || true

  # --- samples switched off: no owner-drawn item.
  "$wine_run" reg add "$key" /v "No Font Samples" /d 1 /f >/dev/null 2>&1
  start menu-off
  wait_for '^done'
  wait "$pid" || true
  "$wine_run" reg delete "$key" /f >/dev/null 2>&1 || true
  exit 0
fi

wine_run=$1 demo=$2 work=$3/font-menu-demo
rm -rf "$work"
mkdir -p "$work"
out="$work/dialog.txt"
"$here/../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work"

[ "$(line '^result')" = "result 1" ] || fail "the dialog ended with $(line '^result')"
mapfile -t faces < <(tr -d '\r' <"$out" | sed -n 's/^face //p')
[ "${#faces[@]}" -gt 3 ] || fail "only ${#faces[@]} faces listed"
for i in "${!faces[@]}"; do
  want=0
  [ "$i" -lt 2 ] && want=1
  grep -Eq "^    ${faces[$i]}    REG_SZ    $want\$" "$work/registry.txt" ||
    fail "face ${faces[$i]} is not $want in the registry: $(cat "$work/registry.txt")"
done
grep -Eq '^    Show Font Samples    REG_SZ    1$' "$work/registry.txt" || fail "samples setting not written"

out="$work/menu.txt"
expected=$(printf 'item 0 0xA600 owner %s\nitem 1 0xA601 owner %s\nitems 2' "${faces[0]}" "${faces[1]}")
[ "$(tr -d '\r' <"$out" | grep '^item')" = "$expected" ] || fail "menu items: $(grep '^item' "$out")"
for pos in 0 1; do
  read -r _ _ x y w h < <(tr -d '\r' <"$out" | grep "^sample $pos ")
  /usr/bin/convert "$work/menu.png" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray -depth 8 "pgm:$work/shot$pos.pgm"
  python3 - "$work/sample$pos.pbm" "$work/shot$pos.pgm" <<'PYEOF' || fail "sample $pos is not on the screen"
import sys
words = open(sys.argv[1]).read().split()
width, height = int(words[1]), int(words[2])
bits = [int(b) for b in words[3:]]
data = open(sys.argv[2], "rb").read()
fields, at = [], 0
while len(fields) < 4:  # P5 width height maxval, then the bytes
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
pixels = data[at + 1:]
assert int(fields[1]) == width and int(fields[2]) == height, "crop size"
dark = sum(bits)
same = sum(1 for bit, grey in zip(bits, pixels) if (grey < 128) == (bit == 1))
print("sample %dx%d: %d dark pixels, %d of %d match" % (width, height, dark, same, len(bits)))
sys.exit(0 if 0 < dark < len(bits) and same >= len(bits) * 0.98 else 1)
PYEOF
done

out="$work/menu-off.txt"
[ "$(tr -d '\r' <"$out" | grep -c '^item .* owner ')" = 0 ] || fail "owner-drawn items with samples off"
[ "$(tr -d '\r' <"$out" | grep -c '^item .* text ')" = 2 ] || fail "the two faces are not text items"
echo "font menu checks passed"
