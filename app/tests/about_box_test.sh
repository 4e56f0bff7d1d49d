#!/usr/bin/env bash
# The splash window and the about box under Wine on the display, driven with
# xdotool and read from the program's trace (TABULO_EVENT_LOG):
#  1. the splash window, held up for the test (TABULO_SPLASH_HOLD), shows
#     the banner and the emblem pixel for pixel as the resource library's BMP
#     files have them; it shows the first start-up status and is gone before
#     the document opens; this first start (no settings stored) writes the
#     template's default sections, a value cut to 47 characters;
#  2. Help > About opens the about box on its text page with the pictures
#     the screen's colours call for; the screenshot holds the banner and the
#     emblem pixel for pixel as the resource library's BMP files have them,
#     at the places worked out from the page area;
#  3. the computer page says what Wine reports: the Windows version and build
#     from the registry, the memory from /proc/meminfo, in the trace and on
#     the screen (read by tesseract), its lines 9 pixels high or more;
#  4. the credits page scrolls (the page area changes between screenshots),
#     its lines read by tesseract name the web plug-in in this program's own
#     words; its button pressed again does nothing; Return closes the box.
# usage: about_box_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <images folder>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 images=$5
test_name=about_box_test
source "$here/program_test_helpers.sh"
log=$work/events.txt
cleanup_more() { forget_program_settings; }

# The banner and the emblem of a screenshot against the library's BMP files,
# at the places worked out from the window's client and page area.
# usage: pictures_as_drawn SHOT OX OY CW AL AR AB FX FY TX TY SX SY
pictures_as_drawn() {
  python3 - "$1" "$images" "${@:2}" <<'PY'
import struct, subprocess, sys
shot, images = sys.argv[1], sys.argv[2]
ox, oy, cw, al, ar, ab, fx, fy, tx, ty, sx, sy = map(int, sys.argv[3:])

def bmp(path):
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    stride = (width * 3 + 3) & ~3
    return width, height, [[tuple(data[offset + (height - 1 - y) * stride + x * 3 + k] for k in (2, 1, 0))
                            for x in range(width)] for y in range(height)]

def screen(x, y, w, h):
    raw = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    return [[tuple(raw[(j * w + i) * 3:(j * w + i) * 3 + 3]) for i in range(w)] for j in range(h)]

banner_w, banner_h, banner = bmp(images + "/about1128.bmp")
emblem_w, emblem_h, emblem = bmp(images + "/about1130.bmp")
# The places the pictures must have: the banner 10 in from the client's
# right and top, the emblem a third of the way from the page area to the
# window's right and two thirds down under the banner.
if (fx, fy) != (cw - 10 - banner_w, 10):
    sys.exit("banner at %d %d" % (fx, fy))
if (sx, sy) != (al, banner_h):
    sys.exit("rule at %d %d" % (sx, sy))
if ty != banner_h + 2 * (ab - emblem_h - banner_h) // 3 or tx < ar:
    sys.exit("emblem at %d %d" % (tx, ty))
for name, picture, w, h, x, y in (("banner", banner, banner_w, banner_h, fx, fy),
                                  ("emblem", emblem, emblem_w, emblem_h, tx, ty)):
    shown = screen(ox + x, oy + y, w, h)
    wrong = sum(1 for j in range(h) for i in range(w) if shown[j][i] != picture[j][i])
    if wrong:
        sys.exit("%s: %d of %d pixels differ" % (name, wrong, w * h))
PY
}

cp "$sample" "$work/About.TQ5" || fail "no sample database"
: >"$log"
forget_program_settings  # a first start
hold=$work/splash-may-close
TABULO_SPLASH_HOLD=$(winpath "$hold") TABULO_EVENT_LOG=$(winpath "$log") "$wine_run" "$program" \
  "$(winpath "$work/About.TQ5")" &
pid=$!

# 1. The splash, held up: its pictures on the screen.
read -r _ _ _ ox oy _ cw _ _ al _ ar ab < <(last_log_line '^splash held at ') || fail "the splash was not held up"
read -r _ _ base _ fx fy _ tx ty _ sx sy < <(last_log_line '^about pictures ') || fail "the splash drew no pictures"
[ "$base" = 1128 ] || fail "the splash drew picture set $base on a 24-bit screen"
shown=""
for _ in $(seq 50); do
  import -window root "$work/splash.png" || fail "no screenshot"
  pictures_as_drawn "$work/splash.png" "$ox" "$oy" "$cw" "$al" "$ar" "$ab" "$fx" "$fy" "$tx" "$ty" "$sx" "$sy" \
    2>/dev/null && { shown=1; break; }
  sleep 0.2
done
[ -n "$shown" ] ||
  { pictures_as_drawn "$work/splash.png" "$ox" "$oy" "$cw" "$al" "$ar" "$ab" "$fx" "$fy" "$tx" "$ty" "$sx" "$sy";
    fail "the splash's pictures are not as drawn in the resource library"; }
touch "$hold"
frame=$(program_window frame) || fail "no frame appeared"
last_log_line '^open About\.TQ5 ' >/dev/null || fail "the document did not open"

# 1. The splash window's life, in order, before the document opened.
line_of() { tr -d '\r' <"$log" | grep -n -m1 -- "$1" | cut -d: -f1; }
previous=0
for step in '^splash shown$' '^splash status Starting Tabulo Pro\.\.\.$' '^splash closed$' '^open About\.TQ5 '; do
  at=$(line_of "$step")
  [ -n "$at" ] && [ "$at" -gt "$previous" ] || fail "the trace lacks \"$step\" after line $previous"
  previous=$at
done

# The template's sections as this first start wrote them.
about_text='Bold sizes of font families in points; 0 means the family has no bold size'
settings=$(reg query "$root\\Settings")
substitutes=$(reg query "$root\\Font Substitutes")
grep -qx "    Helv    REG_SZ    0" <<<"$settings" || fail "no Helv default: $settings"
grep -qx "    About    REG_SZ    ${about_text:0:47}" <<<"$settings" || fail "About is not cut to 47 characters: $settings"
grep -qx "    New York    REG_SZ    Times New Roman" <<<"$substitutes" || fail "no New York substitute: $substitutes"
grep -qx "    Monaco    REG_SZ    Courier New" <<<"$substitutes" || fail "no Monaco substitute: $substitutes"

# 2. The about box on its text page.
frame_menu alt+h a
about=$(wait_window '^About Tabulo Pro$' "$pid") || fail "no about box"
read -r _ _ _ ox oy _ cw ch _ al at ar ab < <(last_log_line '^about shown at ') || fail "no about box in the trace"
for _ in $(seq 100); do [ "$(grep -c '^about pictures ' "$log")" -ge 2 ] && break; sleep 0.2; done
read -r _ _ base _ fx fy _ tx ty _ sx sy < <(last_log_line '^about pictures ') || fail "no pictures were drawn"
[ "$base" = 1128 ] || fail "a 24-bit screen drew picture set $base"
shot=$work/about.png
import -window root "$shot" || fail "no screenshot"
pictures_as_drawn "$shot" "$ox" "$oy" "$cw" "$al" "$ar" "$ab" "$fx" "$fy" "$tx" "$ty" "$sx" "$sy" ||
  fail "the pictures are not as drawn in the resource library"

# 3. The computer page against what Wine reports.
keys_to "$about" alt+m
last_log_line '^about page 26101$' >/dev/null || fail "the computer page did not open"
last_log_line '^about information Memory: ' >/dev/null || fail "the computer page was not drawn"
info=$(tr -d '\r' <"$log" | grep '^about information ' | tail -6)
build=$(reg query 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' /v CurrentBuildNumber | awk '/CurrentBuildNumber/ { print $3 }')
version=$(reg query 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' /v CurrentVersion | awk '/CurrentVersion/ { print $3 }')
megabytes=$(awk '/^MemTotal:/ { printf "%.1f", $2 / 1024 }' /proc/meminfo)
[ -n "$version" ] && [ -n "$build" ] || fail "Wine's version is not in the registry"
grep -qF "about information Windows version $version.$build" <<<"$info" ||
  fail "the version line differs from Wine's $version.$build: $info"
grep -q "^about information Memory: $megabytes MB, [0-9]*% in use$" <<<"$info" ||
  fail "the memory line differs from $megabytes MB: $info"
grep -q "^about information Processor: x64$" <<<"$info" || fail "the processor line: $info"
# On the screen: tesseract reads the page area (four times enlarged); each
# fact computed above must match a line read, allowing a misread letter
# or two of the small font.
reads_like_facts() {
  python3 - "$work/computer.txt" "Windows version $version.$build" "System: Windows NT" "Processor: x64" \
    "Memory: $megabytes MB" <<'PY'
import difflib, sys
lines = [line.strip() for line in open(sys.argv[1]) if line.strip()]
for wanted in sys.argv[2:]:
    best = max((difflib.SequenceMatcher(None, wanted, line[:len(wanted)]).ratio() for line in lines), default=0)
    if best < 0.8:
        sys.exit("no line reads like %r (best %.2f)" % (wanted, best))
PY
}
read_ok=""
for _ in $(seq 20); do  # until the page is drawn
  import -window root -crop "$((ar - al))x$((ab - at))+$((ox + al))+$((oy + at))" "$work/computer.png"
  convert "$work/computer.png" -resize 400% "$work/computer4.png"
  tesseract "$work/computer4.png" - 2>/dev/null >"$work/computer.txt"
  reads_like_facts 2>/dev/null && { read_ok=1; break; }
  sleep 0.3
done
[ -n "$read_ok" ] || { reads_like_facts; fail "the computer page on the screen: $(cat "$work/computer.txt")"; }
# The page's text is of a readable size: its tallest band of rows holding
# dark pixels (one line's letters) is 9 pixels or more, as "Helv" 8 is
# where it is a bitmap face.
tallest=$(convert "$work/computer.png" -colorspace Gray -threshold 50% -negate -scale "1x$((ab - at))!" \
  -depth 8 gray:- | python3 -c '
import sys
rows, run, best = sys.stdin.buffer.read(), 0, 0
for value in rows:
    run = run + 1 if value > 0 else 0
    best = max(best, run)
print(best)')
[ "$tallest" -ge 9 ] || fail "the computer page's lines are $tallest pixels high"

# 4. The credits scroll; their button again does nothing; Return closes.
keys_to "$about" alt+c
last_log_line '^about credits [0-9]+ lines wrap [0-9]+$' >/dev/null || fail "no credits were made"
area="$((ar - al))x$((ab - at))+$((ox + al))+$((oy + at))"
import -window root -crop "$area" "$work/credits1.png"
moved=""
for _ in $(seq 50); do
  import -window root -crop "$area" "$work/credits2.png"
  [ "$(compare -metric AE "$work/credits1.png" "$work/credits2.png" null: 2>&1)" != 0 ] && { moved=1; break; }
  sleep 0.1
done
[ -n "$moved" ] || fail "the credits did not scroll"
# The credits read as they scroll by: the sharing line names the web plug-in
# by this program's own words, and no line names another product.
credits_read_so_far() {
  python3 - "$work/credits.txt" "Hosts, guests and the web plug-in" <<'PY'
import difflib, sys
lines = [line.strip() for line in open(sys.argv[1]) if line.strip()]
wanted = sys.argv[2]
best = max((difflib.SequenceMatcher(None, wanted, line).ratio() for line in lines), default=0)
sys.exit(0 if best >= 0.8 else 1)
PY
}
: >"$work/credits.txt"
credits_ok=""
for _ in $(seq 60); do  # until the line has scrolled into view
  import -window root -crop "$area" "$work/credits_now.png"
  convert "$work/credits_now.png" -resize 400% "$work/credits4.png"
  tesseract "$work/credits4.png" - 2>/dev/null >>"$work/credits.txt"
  credits_read_so_far && { credits_ok=1; break; }
  sleep 0.2
done
[ -n "$credits_ok" ] || fail "the credits never showed the web plug-in's line: $(tr '\n' '|' <"$work/credits.txt")"
! grep -qi 'companion' "$work/credits.txt" || fail "the credits name another product: $(grep -i companion "$work/credits.txt")"
keys_to "$about" alt+c
keys_to "$about" alt+t
last_log_line '^about page 26103$' >/dev/null || fail "the text page did not come back"
[ "$(grep -c '^about page 26102$' "$log")" = 1 ] || fail "the credits button pressed again chose its page again"
keys_to "$about" Return
last_log_line '^about closed$' >/dev/null || fail "Return did not close the about box"
wait_gone "$about" || fail "the about box stayed on the screen"

frame_menu alt+f x
wait_exit "$pid" || fail "the program did not end"
pid=""
echo "$test_name: passed"
