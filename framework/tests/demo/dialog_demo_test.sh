#!/usr/bin/env bash
# Drives the dialog demonstration with xdotool on the shared display.
# - binding: the dialog with a DLGBINDING resource has a disabled size grip, no
#   Minimize/Maximize/Restore, opens centred; grown with `xdotool windowsize`
#   it keeps OK at its distance from the bottom-right corner; made smaller
#   than its template it stays at the template's size.
# - cancel: with the cancel command 5, Escape and the Stop button (id 5) both
#   end the dialog with 5; OK still ends it with 1.
# - edit: Return stays in the multi-line edit (its text grows by CR LF), Enter
#   of the numeric keypad presses OK and adds nothing; Tab out of an edit
#   whose validation fails brings the focus back, a click on Cancel does not.
# - wizard: a page with flags Next | Back has Back and Next enabled and no
#   Finish, and a bold title; the last page shows Finish. sheet: a property
#   sheet with default flags shows OK and Cancel only.
# - file: "Sales.TQ5" typed in C:\Data gives a good reply (read with Python's
#   struct); a callback that refuses it brings a warning titled with the name
#   and the dialog ends with IDCANCEL, the reply not good.
# - samples: the window classes register (and again, as ours); a "QDControl"
#   item bound to a sample shows its colour and a "QDWnd" item bound to a
#   custom control shows what it paints (screenshot pixels); items bound to a
#   class that cannot be created or to none get the default class and show
#   the dialog's face.
# usage: dialog_demo_test.sh <wine-run> <dialog-demo.exe> <work folder>
set -euo pipefail

pixel() {  # x y: the screen's colour there, as rrggbb
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-Fa-f]\{6\}' | tr -d '#' | tr A-F a-f
}

fail() { echo "$*" >&2; for f in "$work"/*.txt; do echo "== $f" >&2; cat "$f" >&2; done; exit 1; }

wait_for() {  # pattern [count]: waits until that many lines match, fails after 30 s
  local want=${2:-1}
  for _ in $(seq 1 150); do
    [ "$(tr -d '\r' <"$out" | grep -c -- "$1" || true)" -ge "$want" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [ "$(tr -d '\r' <"$out" | grep -c -- "$1" || true)" -ge "$want" ] && return 0
  fail "the program never wrote \"$1\" ($want times)"
}

line() { tr -d '\r' <"$out" | grep -- "$1" | tail -1; }

centre_of() {  # "<word...> l t r b" line -> "x y"
  local words=($1) n=${#1}
  local count=${#words[@]}
  local l=${words[count-4]} t=${words[count-3]} r=${words[count-2]} b=${words[count-1]}
  echo $(((l + r) / 2)) $(((t + b) / 2))
}

# Starts a scenario and makes its dialog the active window: waits until the
# dialog is on the screen and clicks its label.
start() {  # scenario title
  out="$work/$1.txt"
  scenario_says_activation=yes
  case $1 in file* | wizard | sheet) scenario_says_activation=no ;; esac
  "$wine_run" "$demo" "$1" >"$out" 2>"$work/$1-stderr.txt" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  wait_for '^ready'
  window=$(x_window "$2")
  read -r x y < <(centre_of "$(line '^label')")
  click_at "$x" "$y"
}

# A click that ends the dialog.
press_at() {  # x y
  xdotool windowraise "$window" 2>/dev/null || true  # above other programs' windows
  xdotool mousemove "$1" "$2" click 1
}

# Clicks, then makes sure the dialog is still the active window, so that no
# key goes to another window.
click_at() {  # x y
  xdotool windowraise "$window" 2>/dev/null || true
  xdotool mousemove "$1" "$2" click 1
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  keep_active
}

# Other programs on the shared display may hold the keyboard or take the
# activation away: click the dialog's label (which takes no focus) and give
# its window the keyboard until the dialog last said it is active.
keep_active() {
  local lx ly
  read -r lx ly < <(centre_of "$(line '^label')")
  for _ in $(seq 1 150); do
    line '^result' | grep -q . && return 0
    # Sheets and the file dialog are the system's windows: they say nothing
    # of activation.
    [ "$(line 'active$')" = active ] || [ "$scenario_says_activation" = no ] && return 0
    xwininfo -id "$window" 2>/dev/null | grep -q IsViewable || return 0  # the dialog is gone
    xdotool mousemove "$lx" "$ly" click 1
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.2
  done
  fail "the dialog never became active"
}

finish() {  # expected result
  wait_for '^result'
  wait "$pid" || true
  [ "$(line '^result')" = "result $1" ] || fail "ended with \"$(line '^result')\", not result $1"
}

x_window() {  # title: the X window of the dialog
  for _ in $(seq 1 150); do
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  fail "no window named $1"
}

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 work=$4
  # The program's own test asks Wine to frame windows itself (unmanaged);
  # these dialogs are grown from outside, which Wine follows only for windows
  # it lets the X server manage. The setting is read when a program starts.
  "$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d Y /f >/dev/null 2>&1

  # --- binding
  start binding 'Binding Demo'
  [ "$(line '^grip')" = "grip 1 0" ] || fail "size grip: $(line '^grip')"
  [ "$(line '^sysmenu')" = "sysmenu 0 0 0" ] || fail "system menu: $(line '^sysmenu')"
  read -r _ dx dy < <(line '^centred')
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "not centred: $dx $dy"
  read -r _ w0 h0 cw0 ch0 _ l0 t0 r0 b0 < <(line '^size')
  # Under a window manager the X window is the dialog's client area; without
  # one Wine draws the frame itself and the X window is the whole dialog.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  frame_w=0 frame_h=0
  if [ "$WIDTH" -eq "$w0" ] && [ "$HEIGHT" -eq "$h0" ]; then frame_w=$((w0 - cw0)) frame_h=$((h0 - ch0)); fi
  xdotool windowsize "$window" $((cw0 + 120 + frame_w)) $((ch0 + 70 + frame_h))
  wait_for "^size [0-9]* [0-9]* $((cw0 + 120)) $((ch0 + 70)) "
  read -r _ w1 h1 cw1 ch1 _ l1 t1 r1 b1 < <(line "^size [0-9]* [0-9]* $((cw0 + 120)) $((ch0 + 70)) ")
  [ $((cw1 - r1)) -eq $((cw0 - r0)) ] && [ $((ch1 - b1)) -eq $((ch0 - b0)) ] ||
    fail "OK moved from its corner: before $cw0x$ch0 $l0 $t0 $r0 $b0, after $cw1x$ch1 $l1 $t1 $r1 $b1"
  [ $((r1 - l1)) -eq $((r0 - l0)) ] && [ $((b1 - t1)) -eq $((b0 - t0)) ] || fail "OK changed its size"
  sizes_before=$(tr -d '\r' <"$out" | grep -c '^size')
  xdotool windowsize "$window" $((cw0 - 80 + frame_w)) $((ch0 - 50 + frame_h))
  wait_for '^size' $((sizes_before + 1))
  read -r _ w2 h2 _ < <(line '^size')
  [ "$w2" -eq "$w0" ] && [ "$h2" -eq "$h0" ] || fail "shrunk below the template: $w2 x $h2, template $w0 x $h0"
  read -r x y < <(centre_of "$(line '^label')")
  click_at "$x" "$y"
  keep_active
  xdotool key Escape
  finish 2

  # --- cancel: Escape, then the Stop button, then OK
  start cancel 'Cancel Demo'
  keep_active
  xdotool key Escape
  finish 5
  start cancel 'Cancel Demo'
  read -r x y < <(centre_of "$(line '^button 5 ')")
  press_at "$x" "$y"
  finish 5
  start cancel 'Cancel Demo'
  read -r x y < <(centre_of "$(line '^button 1 ')")
  press_at "$x" "$y"
  finish 1

  # --- edit: Return and keypad Enter
  start edit 'Edit Demo'
  [ "$(line '^bound')" = "bound 1 1" ] || fail "edits not bound: $(line '^bound')"
  read -r x y < <(centre_of "$(line '^control 101 ')")
  click_at "$x" "$y"
  wait_for '^notify 4 101 '
  keep_active
  xdotool type ab
  wait_for '^notify 3 101 len 2$'
  keep_active
  xdotool key Return
  wait_for '^notify 3 101 len 4$'
  keep_active
  xdotool key KP_Enter
  finish 1
  [ "$(line '^text 101')" = "text 101 len 4" ] || fail "keypad Enter changed the text: $(line '^text 101')"

  # --- edit: validation on Tab, none on Cancel
  start edit 'Edit Demo'
  read -r x y < <(centre_of "$(line '^control 102 ')")
  click_at "$x" "$y"
  wait_for '^notify 4 102 '
  keep_active
  xdotool type bad
  wait_for '^notify 3 102 len 3$'
  keep_active
  xdotool key Tab
  wait_for '^validate 102 fail'
  wait_for '^notify 4 102 ' 2   # the focus came back
  read -r x y < <(centre_of "$(line '^control 2 ')")
  press_at "$x" "$y"
  finish 2
  [ "$(tr -d '\r' <"$out" | grep -c '^validate')" -eq 1 ] || fail "validated again after the click on Cancel"

  # --- wizard: the first page (flags Next | Back) has Back and Next enabled
  # and no Finish; the second (Back | Finish) shows Finish instead of Next.
  start wizard Welcome  # a wizard's caption is its page's
  [ "$(line '^wizard page 1')" = "wizard page 1 back 1 1 next 1 1 finish 0 0" ] ||
    fail "first page's buttons: $(line '^wizard page 1')"
  [ "$(line '^title bold')" = "title bold 1" ] || fail "title not bold: $(line '^title bold')"
  read -r x y < <(centre_of "$(line '^button 12324 ')")
  click_at "$x" "$y"
  wait_for '^wizard page 2'
  [ "$(line '^wizard page 2')" = "wizard page 2 back 1 1 next 0 0 finish 1 1" ] ||
    fail "second page's buttons: $(line '^wizard page 2')"
  read -r x y < <(centre_of "$(line '^button 12325 ')")
  press_at "$x" "$y"
  finish 1

  # --- sheet: default flags show OK and Cancel only
  start sheet 'Sheet Demo'
  for expected in "std 1 1" "std 2 1" "std 12321 0" "std 9 0"; do
    tr -d '\r' <"$out" | grep -qx "$expected" || fail "sheet buttons: expected $expected"
  done
  # The sheet is placed after its buttons are reported: leave it by Escape.
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key Escape
  finish 2

  # --- samples: classes bound to QuickDraw-drawn items, and their pixels
  start samples 'Sample Demo'
  [ "$(line '^register')" = "register 1 1 1" ] || fail "registration: $(line '^register')"
  for expected in "300 DemoSample" "301 CWinQDControl" "302 CWinQDControl" "303 DemoQDCtl"; do
    line "^qd ${expected% *} " | grep -q "^qd $expected " || fail "item ${expected% *}: $(line "^qd ${expected% *} ")"
  done
  wait_for '^drawn 300'
  wait_for '^drawn 303'
  # The expected colours are the high bytes of the 16-bit channels the
  # program set.
  read -r x y < <(centre_of "$(line '^qd 300 ')")
  read -r x3 y3 < <(centre_of "$(line '^qd 303 ')")
  for _ in $(seq 1 50); do
    [ "$(pixel "$x" "$y")" = 2090d0 ] && [ "$(pixel "$x3" "$y3")" = c04010 ] && break
    keep_active
    sleep 0.2
  done
  [ "$(pixel "$x" "$y")" = 2090d0 ] || fail "sample 300 shows $(pixel "$x" "$y"), not 2090d0"
  [ "$(pixel "$x3" "$y3")" = c04010 ] || fail "control 303 shows $(pixel "$x3" "$y3"), not c04010"
  # The default items draw nothing: they show the dialog's face, as does the
  # gap beside the sample.
  read -r _ _ _ _ _ r300 _ < <(line '^qd 300 ')
  face=$(pixel $((r300 + 4)) "$y")
  for id in 301 302; do
    read -r x y < <(centre_of "$(line "^qd $id ")")
    colour=$(pixel "$x" "$y")
    [ "$colour" = "$face" ] || fail "item $id shows $colour, not the dialog's face $face"
  done
  [ "$(tr -d '\r' <"$out" | grep -c '^drawn 30[12]')" -eq 0 ] || fail "a default item drew"
  keep_active
  xdotool key Escape
  finish 2

  # --- file: type the name in C:\Data, Return; the reply is checked below
  start file 'Open Database'
  [ "$(line '^default ext')" = "default ext TQ5" ] || fail "default extension: $(line '^default ext')"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool type Sales.TQ5
  xdotool key Return
  finish 1
  line '^reply' >"$work/reply-good.txt"

  # --- file-veto: the callback refuses: a warning titled with the name
  start file-veto 'Open Database'
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool type Sales.TQ5
  xdotool key Return
  wait_for '^check Sales.TQ5'
  window=$(x_window Sales.TQ5)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key Return
  finish 2
  line '^reply' >"$work/reply-vetoed.txt"
  exit 0
fi

wine_run=$1 demo=$2 work=$3/dialog-demo
rm -rf "$work"
mkdir -p "$work"
"$(dirname "$0")/../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$work"

# The replies, read with Python's struct: good flag, name, the flag bytes at
# 262, 270 and 271, and the folder; a refused file leaves the reply not good.
python3 - "$work" <<'PYTHON'
import struct, sys
work = sys.argv[1]
def reply(name):
    words = open(f"{work}/{name}").read().split()
    return bytes.fromhex(words[1])
good = reply("reply-good.txt")
flag, = struct.unpack_from("<B", good, 0)
length, = struct.unpack_from("<B", good, 6)
name = struct.unpack_from(f"<{length}s", good, 7)[0].decode("mac_roman")
flags = struct.unpack_from("<BBB", good, 262) + struct.unpack_from("<BB", good, 270)
folder = good[272:good.index(b"\0", 272)].decode("cp1252")
assert flag == 1, flag
assert good[1] == 0, good[1]
assert name == "Sales.TQ5", name
assert (flags[0], flags[3], flags[4]) == (0, 1, 0), flags
assert folder == "C:\\Data\\", folder
vetoed = reply("reply-vetoed.txt")
assert vetoed[0] == 0, vetoed[0]
print("replies as expected")
PYTHON
