#!/usr/bin/env bash
# Pictures in container fields under Wine on the display, driven with
# xdotool and followed through the program's trace (TABULO_EVENT_LOG). In a
# file `tqdb build` makes (three empty container fields, one of them with
# the picture format reduce, enlarge and keep proportions), a click selects
# a container and Insert > Picture puts a file into it through the Insert
# Picture dialog: a GIF (the program's own reader), a Windows bitmap (the
# bitmap filter library QVBMP32.FLT, through the registry's filter section)
# and, with "Store only a reference" checked, the GIF again by reference.
# A new file keeps pictures in their own format only, so the first GIF is
# stored alone; "Store compatible graphics" checked in File > Preferences >
# Document adds the picture copies, and unchecked again leaves the bitmap's
# metafile alone. ImageMagick makes the two pictures (two coloured halves each). On a
# screenshot each container shows its picture in the rectangle Python's
# FitPictureRect computes from the field's bounds and the picture's size:
# the halves' colours at their centres, the background around, and the
# whole rectangle against the source scaled to it (`compare -metric AE`).
# After File > Exit, `tqdb items` reads the stored items back: 'GIFf' and
# 'PICT' with the GIF byte for byte (`cmp`); 'META' (its header checked with
# Python's struct: marker, anisotropic mapping, extents of the bitmap in
# 0.01 mm) and 'PICT'; the path and the 16-byte 'PTFR' of the reference.
# Copy on the GIF's container puts the GIF (read back by xclip) and its
# converted picture; Copy on the reference puts its items and the file's
# picture (its frame against the GIF's size); Paste on another: the Edit menu (its
# items read from the program's dump of the bar) offers "Paste GIF Picture"
# and Play, not Play or Stop; the GIF arrives with its picture ('GIFf'
# then 'PICT', the paste's order) and draws the same colours; Cut empties
# it and three Undos bring it back, empty it and bring it back again;
# Paste Special on Photo offers the clipboard's forms and pastes the GIF.
# Records > Container > Play on a container holding a sound (stored with
# `tqdb setitems`) hands all of it to the sound player, which the program's
# stand-in wave devices (TABULO_TEST_WAVE_DEVICES, there being no sound
# hardware) trace: its rate and its samples' sum against Python's. A WAVE
# file sox makes, put on the clipboard with xclip, is pasted into Heard as
# a sound; copied again it comes back as WAVE data that soxi reads with its
# rate, channels and sample count, Python's wave module with the same
# samples; stored, it is a sound of that rate and those samples. Records >
# Container > Record Sound on Voice runs the recorder: Record fills it from
# the stand-in input to its 30 seconds, OK stores the recording, read back
# against the ramp the stand-in gives; Space on Voice then plays all of it,
# and so does a double click on it. A double click on Snap, which holds
# nothing, starts the recorder instead (the stand-in's input traced), and
# its Cancel stores nothing: Snap shows nothing in the second run.
# Started again, a picture file one byte too short and a file whose filter
# library is missing are refused with their alerts and change nothing.
# A filter library answering another interface version is freed unused
# (2004), and an EPS file cut inside its preview gives 706. In the second run
# an EPS file with epstool's metafile preview stores 'META' and 'EPS '
# (the code checked against the file, the metafile drawn by wmf2svg), the
# preview alone is stored by reference (its 'PTFR' bounds from the
# extents), and a picture file from ppmtopict is stored after its header
# and drawn where FitPictureRect puts it. In a third run a picture file
# above 25,000 bytes is stored and drawn streamed, equal to its source, and
# a JPEG file from ImageMagick is stored alone and drawn in Snap equal to
# its source; the metafile the reference names is gone: its box (the
# reference's bounds fitted) reads "Picture file not found" with tesseract,
# as Odd's box (a 'PTFR' item one byte short, nothing to show) reads
# "Picture", and Voice's sound shows the sound icon, each where
# FitPictureRect puts it. Play on the reference shows alert 100 with the
# file's name and Insert Picture stores the replacement chosen.
# usage: container_pictures_test.sh <wine-run> <QVPRO50.exe> <tqdb.exe> <QVREFUSE.FLT>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 tqdb_exe=$4 refusing_filter=$5
test_name=container_pictures_test
source "$here/browse_helpers.sh"
# The refusing test filter lies beside the program for this run only.
placed_filter="$(dirname "$program")/QVREFUSE.FLT"

# The pictures: a GIF of 60 x 40 and a bitmap of 40 x 30, two halves each.
gif=$work/halves.gif bmp=$work/halves.bmp
convert -size 30x40 xc:'#C82828' -size 30x40 xc:'#2848C8' +append "gif:$gif" || fail "no GIF made"
convert -size 20x30 xc:'#28A028' -size 20x30 xc:'#E0C020' +append -type TrueColor "BMP3:$bmp" || fail "no bitmap made"
# An EPS picture of 60 x 40 points with the same halves as the GIF, and the
# metafile preview epstool renders for it.
eps=$work/halves.eps
cat >"$work/plain.eps" <<'EOF'
%!PS-Adobe-3.0 EPSF-3.0
%%BoundingBox: 0 0 60 40
%%EndComments
0.784 0.157 0.157 setrgbcolor 0 0 30 40 rectfill
0.157 0.282 0.784 setrgbcolor 30 0 30 40 rectfill
showpage
%%EOF
EOF
epstool --add-metafile-preview --dpi 72 "$work/plain.eps" "$eps" >/dev/null 2>&1 || fail "epstool made no preview"
pct=$work/halves.pct
convert -size 30x40 xc:'#C82828' -size 30x40 xc:'#2848C8' +append "ppm:$work/halves.ppm" || fail "no PPM made"
ppmtopict "$work/halves.ppm" >"$pct" 2>/dev/null || fail "ppmtopict made no picture file"

cat >"$work/pictures.txt" <<'EOF'
field Name text
field Photo container
field Scan container
field Linked container
field Pasted container
field Voice container
field Heard container
field Snap container
field Odd container
record First||||||||
layout Pictures
part body 320
field Name 4 20 22 200
field Photo 30 20 150 200
field Scan 30 220 150 400 picture 7
field Linked 170 20 290 200
field Pasted 170 220 290 400
field Voice 294 20 314 150
field Heard 4 220 22 400
field Snap 30 410 150 500
field Odd 170 410 290 500
EOF
file=$work/Pictures.TQ5
tqdb build "$(winpath "$file")" "$(winpath "$work/pictures.txt")" >/dev/null || fail "tqdb build failed"
# Voice holds a sound: a tenth of a second of 8-bit samples at 22,050 a
# second, stored in its sampled form behind a volume command.
python3 - "$work/voice.snd" <<'PY'
import struct, sys
samples = bytes(128 + (i * 9) % 64 for i in range(2205))
head = struct.pack(">IIIIIBB", 0, len(samples), 22050 << 16, 0, 0, 0, 60)
commands = [(0x2B, 0), (0x8051, 12 + 16)]
data = struct.pack(">HHHIH", 1, 1, 5, 0x80, len(commands))
data += b"".join(struct.pack(">HHI", c, 0, p) for c, p in commands)
open(sys.argv[1], "wb").write(data + head + samples)
PY
tqdb setitems "$(winpath "$file")" 1 Voice "snd_=$(winpath "$work/voice.snd")" >/dev/null || fail "tqdb did not store the sound"
# Odd holds a picture file reference one byte short: nothing it can show.
head -c 15 /dev/zero >"$work/short.ptfr"
tqdb setitems "$(winpath "$file")" 1 Odd "PTFR=$(winpath "$work/short.ptfr")" >/dev/null || fail "tqdb did not store Odd's item"
forget_program_settings  # the filter section is written from the defaults

dump_menus
export TABULO_TEST_WAVE_DEVICES=1
clip_pid=""
cleanup_more() {
  forget_program_settings
  rm -f "$placed_filter"
  [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null
}
start_program "$(winpath "$file")"
read -r x y _ _ < <(content_at 1) || fail "record 1 was not drawn"

# Field rectangles (top left bottom right, layout points = pixels at 100 %).
declare -A field=([Photo]="30 20 150 200" [Scan]="30 220 150 400" [Linked]="170 20 290 200" [Pasted]="170 220 290 400"
  [Voice]="294 20 314 150" [Heard]="4 220 22 400" [Snap]="30 410 150 500" [Odd]="170 410 290 500")
# The clipboard's data of type $1 into file $2. The program serves the
# selection from its message loop, so a read on a loaded machine can come
# back empty while the type is offered: it is asked again a few times.
clipboard_to() {
  local try
  for try in 1 2 3 4 5; do
    timeout 5 xclip -o -selection clipboard -t "$1" >"$2" 2>/dev/null
    [ -s "$2" ] && return 0
  done
  return 1
}
select_container() {
  local top left bottom right
  read -r top left bottom right <<<"${field[$1]}"
  click $((x + (left + right) / 2)) $((y + (top + bottom) / 2))
  wait_count '^browse container [0-9]+ repetition 1 selected' "$2" || fail "the $1 container was not selected"
}
exit_program() {
  frame_menu alt+f x
  wait_end || fail "File > Exit did not end the program"
}
# A fresh drawing of record 1 after the last change, then the screenshot.
redraw_and_shoot() {
  local drawn
  drawn=$(grep -c '^browse drawn record 1 ' "$log")
  click $((x + 300)) $((y + 310))
  wait_count '^browse drawn record 1 ' $((drawn + 1)) || fail "the window was not drawn again"
  # No event tells when the traced drawing has reached the X screen.
  sleep 0.5
  import -window root "$shot" || fail "no screenshot"
}
inserted=0
insert_picture() {  # field, file, expected trace, extra dialog keys
  select_container "$1" $((inserted + 1))
  frame_menu alt+i p
  local dialog
  dialog=$(wait_window '^Insert Picture$' "$pid") || fail "Insert > Picture shows no Insert Picture dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  [ -n "${4:-}" ] && { xdotool key --clearmodifiers "$4"; sleep 0.3; }
  # The name goes into the File name box, whatever has the focus.
  xdotool key --clearmodifiers alt+n
  sleep 0.3
  xdotool type --delay 20 "$(winpath "$2")"
  xdotool key Return
  inserted=$((inserted + 1))
  wait_count "^insert picture " "$inserted" || fail "the insert into $1 did not end"
  line=$(grep -E '^insert picture ' "$log" | tail -1 | tr -d '\r')
  [ "$line" = "$3" ] || fail "inserting into $1: '$line', expected '$3'"
}
# A new file keeps pictures in their own format only: the GIF alone. Then
# File > Preferences > Document > "Store compatible graphics" checked: the
# bitmap's metafile gets its picture copy.
insert_picture Photo "$gif" 'insert picture embedded code 0 items GIFf'
compatible_graphics() {  # the flags the sheet is expected to store
  keys_to "$frame" alt+f
  xdotool key --clearmodifiers f d
  local sheet
  sheet=$(wait_window '^Document Preferences$' "$pid") || fail "File > Preferences > Document showed no sheet"
  xdotool windowfocus --sync "$sheet" 2>/dev/null
  xdotool key --clearmodifiers alt+c Return
  wait_gone "$sheet" || fail "the sheet stayed open after OK"
  wait_line "^doc-settings $1\$" >/dev/null || fail "the sheet did not store flags $1: $(grep doc-settings "$log")"
}
compatible_graphics 0003
insert_picture Scan "$bmp" 'insert picture embedded code 0 items META PICT'
insert_picture Linked "$gif" 'insert picture reference code 0 items FPTH PTFR' alt+s
insert_picture Pasted "$gif" 'insert picture embedded code 0 items GIFf PICT'

# Copy from Photo, Paste into Pasted.
select_container Photo $((inserted + 1))
keys_to "$frame" ctrl+c
# Photo holds the GIF alone: the copy puts it as stored and a picture
# converted from it; X reads the GIF back from the clipboard, after the
# length the scrap puts before private data, byte for byte.
wait_line '^container copy done types GIFf PICT$' ||
  fail "Copy did not put the GIF and its picture: $(grep 'container copy' "$log")"
targets=$(timeout 5 xclip -o -selection clipboard -t TARGETS 2>/dev/null)
grep -qx 'Mac-GIFf' <<<"$targets" || fail "the clipboard offers no GIF: $(paste -sd' ' <<<"$targets")"
# The object descriptor names the window the copy came from.
grep -qx 'Object Descriptor' <<<"$targets" || fail "the copy names no source: $(paste -sd' ' <<<"$targets")"
clipboard_to Mac-GIFf "$work/copied.gif" || fail "the offered GIF could not be read from the clipboard"
python3 - "$work/copied.gif" "$gif" <<'PY' || fail "the GIF on the clipboard is not the stored one"
import struct, sys
copied, stored = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
assert struct.unpack("<I", copied[:4])[0] == len(stored) and copied[4:4 + len(stored)] == stored, copied[:16]
PY
select_container Pasted $((inserted + 2))
# The Edit menu's Paste names what it would put into the selected container.
paste_item=$(menu_item alt+e 57637) || fail "the Edit menu made no dump of the bar"
# The GIF comes first of what a container takes.
[ "$paste_item" = "EE - &Paste GIF Picture" ] || fail "the Edit menu shows Paste as [$paste_item] with a GIF copied"
# Records > Container: Play for the selected container; Play or Stop only
# for a movie, which a picture is not.
[ "$(dumped_item 49251)" = "EE - &Play" ] || fail "Play is [$(dumped_item 49251)] with a container selected"
[ "$(dumped_item 49253)" = "GG - Play or Stop" ] || fail "Play or Stop is [$(dumped_item 49253)] for a picture"
keys_to "$frame" ctrl+v
wait_line '^container paste code 0 types GIFf PICT$' ||
  fail "Paste did not read the GIF and its picture: $(grep 'container paste' "$log")"
# Cut empties Pasted, its items put on the clipboard first; Undo brings
# the value back, a second Undo cuts it again and a third brings it back
# (the picture drawn and the items stored are checked below).
keys_to "$frame" ctrl+x
wait_line '^container cut code 0$' || fail "Cut did not empty Pasted: $(grep 'container c' "$log" | tail -2)"
grep -q '^container copy done types GIFf PICT$' <(grep '^container copy' "$log" | tail -1) ||
  fail "Cut did not put Pasted's items on the clipboard"
for undo in 1 2 3; do
  keys_to "$frame" ctrl+z
  wait_count '^container undo code 0$' "$undo" || fail "Undo $undo did not swap Pasted's value"
done
# Records > Container > Play (the last item of the Records menu) on Voice
# hands its stored sound, all of it, to the sound player.
select_container Voice $((inserted + 3))
frame_menu alt+r End Right p
line=$(wait_line '^container play ') || fail "Play did not reach the container"
[ "$line" = "container play sound size $(stat -c %s "$work/voice.snd") code 0" ] ||
  fail "Play on Voice: '$line', expected its sound of $(stat -c %s "$work/voice.snd") bytes played"
# The device is opened for 8-bit mono at the sound's rate and given every
# sample, waited for (not notified), then closed.
sum=$(python3 -c "print(sum(128 + (i * 9) % 64 for i in range(2205)))")
played=$(grep '^wave out ' "$log" | paste -sd'|')
[ "$played" = "wave out open rate 22050 bits 8 channels 1 wait|wave out prepare 2205|wave out write 2205 sum $sum|wave out reset|wave out unprepare|wave out close" ] ||
  fail "the player's device calls were: $played"

shot=$work/pictures.png
redraw_and_shoot

# Python's FitPictureRect: the picture's place in each field; and what a
# screenshot shows in a field (a crop of it as PPM): where its pixels that
# are not the white background lie, and the colours of a box's frame.
cat >"$work/fitting.py" <<'PY'
import re, sys

def fit(ft, fl, fb, fr, sw, sh, fmt):
    fw, fh = fr - fl, fb - ft
    t, l, b, r = ft, fl, fb, fr
    if ((sw > fw or sh > fh) and not fmt & 1) or (not (sw > fw or sh > fh) and not fmt & 2):
        b, r = ft + sh, fl + sw
    elif not fmt & 4:
        return t, l, b, r
    elif min(sw, sh, fw, fh) > 0:
        rw, rh = sw / fw, sh / fh
        rnd = lambda v: int(v + 0.5)
        if rw > rh: b = t + rnd(sh / rw)
        else: r = l + rnd(sw / rh)
    w, h = r - l, b - t
    dh = 0 if fmt & 8 else (fr - r) if fmt & 0x20 else int(fw / 2) - int(w / 2)
    dv = 0 if fmt & 0x10 else (fb - b) if fmt & 0x80 else int(fh / 2) - int(h / 2)
    return t + dv, l + dh, b + dv, r + dh

def drawn(path, top, left):
    """(top, left, bottom, right) of the pixels darker than light grey, None for none."""
    data = open(path, "rb").read()
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+\d+\s", data)
    w, h = int(m[1]), int(m[2])
    px = data[m.end():]
    colour = lambda hh, vv: px[3 * (vv * w + hh):3 * (vv * w + hh) + 3]
    marked = [(vv, hh) for vv in range(h) for hh in range(w) if min(colour(hh, vv)) < 192]
    if not marked:
        return None, colour
    vs, hs = [v for v, _ in marked], [h for _, h in marked]
    return (top + min(vs), left + min(hs), top + max(vs) + 1, left + max(hs) + 1), colour

if __name__ == "__main__" and sys.argv[1] == "fit":
    print(*fit(*map(int, sys.argv[2:9])))
elif __name__ == "__main__":  # box: crop, field top left bottom right, source width height, format
    crop, (ft, fl, fb, fr, sw, sh, fmt) = sys.argv[2], map(int, sys.argv[3:10])
    t, l, b, r = fit(ft, fl, fb, fr, sw, sh, fmt)
    t, l, b, r = max(t, ft), max(l, fl), min(b, fb), min(r, fr)
    box, colour = drawn(crop, ft, fl)
    if box != (t, l, b, r):
        sys.exit(f"drawn in {box}, expected the box {(t, l, b, r)}")
    for hh, vv in (((l + r) // 2, t), (l, (t + b) // 2), ((l + r) // 2, b - 1), (r - 1, (t + b) // 2)):
        if max(colour(hh - fl, vv - ft)) > 12:
            sys.exit(f"the box's frame at {(hh, vv)} is {colour(hh - fl, vv - ft).hex()}")
    print(t, l, b, r)
PY
fit() { python3 "$work/fitting.py" fit "$@"; }
near() {  # colour hex, expected hex: each channel within 12
  python3 -c "
import sys
a, b = bytes.fromhex('$1'), bytes.fromhex('$2')
sys.exit(0 if all(abs(p - q) <= 12 for p, q in zip(a, b)) else 1)"
}
check_picture() {  # field, picture file, width, height, format, left colour, right colour
  local top left bottom right
  read -r top left bottom right <<<"${field[$1]}"
  read -r t l b r < <(fit "$top" "$left" "$bottom" "$right" "$3" "$4" "$5")
  local mid=$(((t + b) / 2)) quarter=$(((r - l) / 4))
  local c
  c=$(colour_at "$shot" $((x + l + quarter)) $((y + mid)))
  near "$c" "$6" || fail "$1: the left half at ($((l + quarter)), $mid) is $c, not $6"
  c=$(colour_at "$shot" $((x + r - quarter)) $((y + mid)))
  near "$c" "$7" || fail "$1: the right half at ($((r - quarter)), $mid) is $c, not $7"
  if [ "$l" -gt "$((left + 3))" ]; then
    c=$(colour_at "$shot" $((x + l - 3)) $((y + mid)))
    near "$c" ffffff || fail "$1: left of the picture at $((l - 3)) is $c, not the background"
  fi
  # The whole rectangle against the source scaled to it.
  convert "$shot" -crop "$((r - l))x$((b - t))+$((x + l))+$((y + t))" +repage "$work/drawn.png"
  convert "$2" -filter point -resize "$((r - l))x$((b - t))!" "$work/expected.png"
  local differing
  differing=$(compare -metric AE -fuzz 6% "$work/drawn.png" "$work/expected.png" null: 2>&1)
  [ "${differing%%.*}" -le $(((r - l) * 2 + (b - t) * 2)) ] ||
    fail "$1: $differing of $(((r - l) * (b - t))) pixels differ from the source in ($t $l $b $r)"
}
# A field of the screenshot, cropped (PPM).
crop_field() {  # field, output file
  local top left bottom right
  read -r top left bottom right <<<"${field[$1]}"
  convert "$shot" -crop "$((right - left))x$((bottom - top))+$((x + left))+$((y + top))" +repage "ppm:$2"
}
# A box drawn in a field (the placeholder's frame, the sound icon's): where
# FitPictureRect puts a source of that size, cut by the field, nothing drawn
# around it; its frame black; and the text tesseract reads inside it, when
# one is expected.
check_box() {  # field, source width, height, format, expected text
  local top left bottom right t l b r got
  read -r top left bottom right <<<"${field[$1]}"
  crop_field "$1" "$work/field.ppm"
  got=$(python3 "$work/fitting.py" box "$work/field.ppm" $top $left $bottom $right "$2" "$3" "$4" 2>&1) || fail "$1: $got"
  [ -z "${5:-}" ] && return
  read -r t l b r <<<"$got"
  # Its first line: the text starts at its top.
  got=$(read_region "$work/field.ppm" "$((r - l - 4)) $((b - t < 24 ? b - t - 4 : 20)) $((l - left + 2)) $((t - top + 2))" |
    tr -s ' \n' ' ')
  grep -qF "$5" <<<"$got" || fail "$1: the box reads '$got', not '$5'"
}
check_picture Photo "$gif" 60 40 5 c82828 2848c8
check_picture Scan "$bmp" 40 30 7 28a028 e0c020
check_picture Linked "$gif" 60 40 5 c82828 2848c8
check_picture Pasted "$gif" 60 40 5 c82828 2848c8

# Edit > Paste Special on Photo offers the forms the clipboard holds of
# what Cut put there (the GIF among them); the GIF chosen is pasted alone,
# Photo's value before it kept for Undo until the file closes.
select_container Photo $((inserted + 4))
frame_menu alt+e --clearmodifiers l
offers=$(wait_line '^browse container paste-special offers ') || fail "Paste Special offered nothing for a container"
special=$(wait_window '^Paste Special$' "$pid") || fail "the Paste Special dialog did not open"
downs=$(python3 -c 'import re, sys; t = re.findall(r"\[(.{4})\]", sys.argv[1]); print(t.index("GIFf"))' "$offers") ||
  fail "Paste Special does not offer the GIF: $offers"
keys_to "$special" $(printf 'Down %.0s' $(seq "$downs")) Return
wait_line '^container paste code 0 types GIFf$' ||
  fail "the GIF chosen in Paste Special was not pasted alone: $(grep 'container paste' "$log" | tail -1)"

# A WAVE file from sox on the clipboard (Wine's name for its format is
# WCF_WAVE), pasted into Heard as a sound.
sox -n -r 11025 -c 1 -b 8 -e unsigned-integer "$work/tone.wav" synth 0.25 sine 330 vol 0.7 || fail "sox made no WAVE file"
sox "$work/tone.wav" -t raw "$work/tone.raw" || fail "sox gave no samples"
xclip -i -quiet -selection clipboard -t WCF_WAVE "$work/tone.wav" >/dev/null 2>&1 &
clip_pid=$!
for _ in $(seq 50); do
  timeout 5 xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx WCF_WAVE && break
  sleep 0.1
done
select_container Heard $((inserted + 5))
keys_to "$frame" ctrl+v
wait_line '^container paste code 0 types WAVE$' ||
  fail "Paste did not take the WAVE data: $(grep 'container paste' "$log" | tail -1)"
# Copied again, the sound goes back as WAVE data, converted when X asks.
keys_to "$frame" ctrl+c
wait_line '^container copy done types snd $' ||
  fail "Copy did not put Heard's sound: $(grep 'container copy' "$log" | tail -1)"
kill "$clip_pid" 2>/dev/null
clip_pid=""
timeout 5 xclip -o -selection clipboard -t WCF_WAVE >"$work/copied.wav" 2>/dev/null
samples=$(stat -c %s "$work/tone.raw")
for field in "r 11025" "c 1" "s $samples" "b 8"; do
  read -r option expected <<<"$field"
  got=$(soxi -"$option" "$work/copied.wav" 2>/dev/null)
  [ "$got" = "$expected" ] || fail "soxi -$option of the copied sound gives '$got', not $expected"
done
python3 - "$work/copied.wav" "$work/tone.raw" <<'PY' || fail "the copied sound's samples are not sox's"
import sys, wave
with wave.open(sys.argv[1]) as copied:
    frames = copied.readframes(copied.getnframes())
    assert (copied.getsampwidth(), copied.getnchannels()) == (1, 1)
assert frames == open(sys.argv[2], "rb").read(), (len(frames),)
PY

# Records > Container > Record Sound on Voice: the recorder's Record (its
# default button) takes the stand-in's input until the 30 seconds are
# full, OK stores what it took.
select_container Voice $((inserted + 6))
frame_menu alt+r End Right r
recorder=$(wait_window '^Record Sound$' "$pid") || fail "Record Sound showed no recorder"
xdotool windowfocus --sync "$recorder" 2>/dev/null
xdotool key --clearmodifiers Return
wait_line '^wave in close$' >/dev/null || fail "the recording did not stop by itself: $(grep '^wave in' "$log" | tail -3)"
# OK: the right half of the two buttons along the recorder's bottom (108
# to 158 of 220 dialog units across, 70 to 84 of 92 down).
read -r wx wy ww wh < <(xdotool getwindowgeometry --shell "$recorder" |
  awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
           END { print x, y, w, h }')
click $((wx + ww * 133 / 220)) $((wy + wh - 4 - (wh - 24) * 15 / 92))
wait_gone "$recorder" || fail "OK did not close the recorder"
recorded=$((30 * 11025))
line=$(wait_line '^container record ') || fail "the recording was not stored"
[ "$line" = "container record sound size $((recorded + 42)) code 0" ] || fail "Record Sound on Voice: '$line'"
# Space on Voice, still selected, plays what was recorded: the whole ramp.
keys_to "$frame" space
wait_count '^container play ' 2 || fail "Space did not play Voice's sound"
line=$(wait_line '^container play ')
[ "$line" = "container play sound size $((recorded + 42)) code 0" ] || fail "Space on Voice: '$line'"
sum=$(python3 -c "print(sum(128 + n % 64 - 32 for n in range($recorded)))")
[ "$(grep '^wave out write ' "$log" | tail -1)" = "wave out write $recorded sum $sum" ] ||
  fail "Space on Voice played: $(grep '^wave out write ' "$log" | tail -1)"
# A double click on Voice opens it as Space does: all of it played again.
read -r top left bottom right <<<"${field[Voice]}"
writes=$(grep -c '^wave out write ' "$log")
xdotool mousemove 0 0 mousemove --sync $((x + (left + right) / 2)) $((y + (top + bottom) / 2)) click --repeat 2 --delay 120 1
wait_count '^browse container [0-9]+ repetition 1 opened$' 1 || fail "the double click did not open Voice"
wait_count '^container play ' 3 || fail "the double click did not play Voice's sound"
line=$(wait_line '^container play ')
[ "$line" = "container play sound size $((recorded + 42)) code 0" ] || fail "double click on Voice: '$line'"
[ "$(grep -c '^wave out write ' "$log")" = $((writes + 1)) ] && [ "$(grep '^wave out write ' "$log" | tail -1)" = "wave out write $recorded sum $sum" ] ||
  fail "the double click on Voice played: $(grep '^wave out write ' "$log" | tail -1)"

# A double click on Snap, which holds nothing, starts the recorder: its
# Record takes the stand-in's input; Cancel then stores nothing.
read -r top left bottom right <<<"${field[Snap]}"
records=$(grep -c '^container record ' "$log")
xdotool mousemove 0 0 mousemove --sync $((x + (left + right) / 2)) $((y + (top + bottom) / 2)) click --repeat 2 --delay 120 1
wait_count '^browse container [0-9]+ repetition 1 opened$' 2 || fail "the double click did not open Snap"
recorder=$(wait_window '^Record Sound$' "$pid") || fail "a double click on the empty Snap showed no recorder"
xdotool windowfocus --sync "$recorder" 2>/dev/null
xdotool key --clearmodifiers Return
wait_count '^wave in start$' 2 || fail "the recorder Snap's double click started took no input: $(grep '^wave in' "$log" | tail -3)"
wait_count '^wave in close$' 2 || fail "the recording for Snap did not stop by itself"
# Cancel: right of OK (162 to 212 of 220 dialog units across).
read -r wx wy ww wh < <(xdotool getwindowgeometry --shell "$recorder" |
  awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
           END { print x, y, w, h }')
click $((wx + ww * 187 / 220)) $((wy + wh - 4 - (wh - 24) * 15 / 92))
wait_gone "$recorder" || fail "Cancel did not close the recorder"
# The recorder answers that the user cancelled (-128); Snap stays empty
# (nothing drawn in it below, its items read back after the last run).
wait_count '^container record ' $((records + 1)) || fail "the recording for Snap did not end"
line=$(wait_line '^container record ')
[ "$line" = "container record code -128" ] || fail "the cancelled recording for Snap gave: '$line'"

# Copy on Linked (the GIF kept by reference) puts its items and then the
# referenced file's own picture: "Mac-PICT" framed as the GIF's header
# gives its size (Python), with no GIF data on the clipboard.
select_container Linked $((inserted + 7))
keys_to "$frame" ctrl+c
wait_line '^container copy done types FPTH PTFR file$' ||
  fail "Copy did not put Linked's items and its file: $(grep 'container copy' "$log" | tail -2)"
targets=$(timeout 5 xclip -o -selection clipboard -t TARGETS 2>/dev/null)
grep -qx 'Mac-PICT' <<<"$targets" || fail "the referenced file's picture is not on the clipboard: $(paste -sd' ' <<<"$targets")"
grep -qx 'Mac-GIFf' <<<"$targets" && fail "the copy of Linked left GIF data on the clipboard"
clipboard_to Mac-PICT "$work/linked.pict" || fail "the offered picture could not be read from the clipboard"
python3 - "$work/linked.pict" "$gif" <<'PY' || fail "the picture on the clipboard is not the referenced GIF's"
import struct, sys
picture, gif = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
width, height = struct.unpack("<HH", gif[6:10])
assert struct.unpack(">4h", picture[2:10]) == (0, 0, height, width), picture[:10].hex()
PY

exit_program

# Closed, the file keeps no value for Undo (key 62 or 63 of its root).
for slot in 3e 3f; do
  tqdb get "$(winpath "$file")" $slot >/dev/null 2>&1 && fail "the closed file still keeps key $slot for Undo"
done

# The stored items.
items() { mkdir -p "$work/$2"; tqdb items "$(winpath "$file")" 1 "$1" "$(winpath "$work/$2")" | awk '{ print $1 }' | paste -sd' '; }
[ "$(items Photo photo)" = "GIFf" ] || fail "Photo holds: $(items Photo photo)"
cmp -s "$work/photo/GIFf" "$gif" || fail "the stored GIF differs from the file"
[ "$(items Scan scan)" = "META PICT" ] || fail "Scan holds: $(items Scan scan)"
python3 - "$work/scan/META" <<'PY' || fail "the stored metafile's header is wrong"
import struct, sys
meta = open(sys.argv[1], 'rb').read()
left, top, right, bottom, units, marker, mode, xext, yext = struct.unpack('<6h3i', meta[:24])
expected = (0, 0, 40, 30, 0x4A4C, 8, round(40 * 2540 / 72), round(30 * 2540 / 72))
got = (left, top, right, bottom, marker, mode, xext, yext)
if got != expected: sys.exit(f'META header {got} != {expected}')
PY
[ "$(items Linked linked)" = "FPTH PTFR" ] || fail "Linked holds: $(items Linked linked)"
[ "$(tr -d '\0' <"$work/linked/FPTH")" = "$(winpath "$gif")" ] || fail "the reference names $(cat "$work/linked/FPTH")"
[ "$(od -An -tx1 "$work/linked/PTFR" | tr -d ' \n')" = 000000000028003c0900000000000000 ] ||
  fail "the reference item is $(od -An -tx1 "$work/linked/PTFR")"
# The GIF first, then (the document keeps compatible pictures) the picture.
[ "$(items Pasted pasted)" = "GIFf PICT" ] || fail "Pasted holds: $(items Pasted pasted)"
cmp -s "$work/pasted/GIFf" "$gif" || fail "the pasted GIF differs from the file"
# The pasted WAVE file and the recording, each a sound of its rate and samples.
[ "$(items Heard heard)" = "snd" ] || fail "Heard holds: $(items Heard heard)"
[ "$(items Voice voice)" = "snd" ] || fail "Voice holds: $(items Voice voice)"
python3 - "$work/heard/snd_" "$work/tone.raw" "$work/voice/snd_" "$recorded" <<'PY' || fail "a stored sound is wrong"
import struct, sys
def sampled(path):
    data = open(path, "rb").read()
    fmt, formats, kind, init, commands, command, param1, offset = struct.unpack(">HHHIHHHI", data[:20])
    assert (fmt, formats, kind, commands, command) == (1, 1, 5, 1, 0x8051), data[:20]
    pointer, length, rate, _, _, encoding, base = struct.unpack(">IIIIIBB", data[offset:offset + 22])
    return rate >> 16, data[offset + 22:offset + 22 + length]
rate, samples = sampled(sys.argv[1])
assert rate == 11025 and samples == open(sys.argv[2], "rb").read(), (rate, len(samples))
rate, samples = sampled(sys.argv[3])
recorded = int(sys.argv[4])
assert rate == 11025 and samples == bytes(128 + n % 64 - 32 for n in range(recorded)), (rate, len(samples))
PY

# Files that cannot be read: a picture file one byte short of the least
# it can hold (alert 708) and a type whose filter library is not there
# (707), the filter added to the section the first run wrote.
reg query "$root\\Graphic Filters" | grep -q 'Windows Bitmap' || fail "the filter section was not written"
reg add "$root\\Graphic Filters" /v 'Missing Filter' /d 'NOSUCH | xyz' /f >/dev/null
reg add "$root\\Graphic Filters" /v 'Refusing Filter' /d 'QVREFUSE|rfz' /f >/dev/null
cp "$refusing_filter" "$placed_filter" || fail "the refusing filter could not be placed"
cp "$gif" "$work/picture.rfz"
python3 -c "import sys; open(sys.argv[1], 'wb').write(bytes(512) + bytes([0, 13, 0, 0, 0, 0, 0, 20, 0, 30, 0, 0x11, 2]))" "$work/short.pct"
cp "$gif" "$work/picture.xyz"
start_program "$(winpath "$file")"
read -r x y _ _ < <(content_at 1) || fail "record 1 was not drawn again"
inserted=0
refused() {  # field, file, expected trace
  local alerts alert
  alerts=$(grep -c '^alert-text ' "$log")
  insert_picture "$1" "$2" "$3"
  wait_count '^alert-text ' $((alerts + 1)) || fail "no alert text for $2"
  alert=$(program_window alert) || fail "no alert for $2"
  keys_to "$alert" Return
  wait_gone "$alert" || fail "the alert for $2 stayed"
}
refused Pasted "$work/short.pct" 'insert picture import code 12'
refused Pasted "$work/picture.xyz" 'insert picture import code -9999'
refused Pasted "$work/picture.rfz" 'insert picture import code -9991'
grep -q '^error-alert 2004' "$log" || fail "the refusing filter showed no alert 2004: $(grep error-alert "$log")"
# An EPS file whose preview lies past its end (706).
head -c 2000 "$eps" >"$work/cut.eps"
refused Pasted "$work/cut.eps" 'insert picture import code 5001'
grep -q '^error-alert 706' "$log" || fail "the cut EPS file showed no alert 706: $(grep error-alert "$log")"
# Own format only again: the EPS file's metafile preview (read by the
# metafile filter library QVWMF32.FLT) and its PostScript code, no picture.
compatible_graphics 0013
insert_picture Linked "$eps" 'insert picture embedded code 0 items META EPS '
# The EPS file's preview alone, a plain metafile of 60 x 40 units at 72 a
# inch, by reference: its bounds in points from the extents in 0.01 mm.
python3 -c "
import struct, sys
eps = open(sys.argv[1], 'rb').read()
offset, length = struct.unpack('<II', eps[12:20])
open(sys.argv[2], 'wb').write(eps[offset:offset + length])" "$eps" "$work/halves.wmf"
insert_picture Scan "$work/halves.wmf" 'insert picture reference code 0 items FPTH PTFR' alt+s
# A picture file netpbm's ppmtopict writes (a 512-byte header, then the
# picture) is stored as it stands and drawn like the GIF.
insert_picture Photo "$pct" 'insert picture embedded code 0 items PICT'
redraw_and_shoot
check_picture Photo "$work/halves.ppm" 60 40 5 c82828 2848c8
# Snap holds nothing: nothing is drawn in it.
crop_field Snap "$work/field.ppm"
got=$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import fitting; print(fitting.drawn(sys.argv[2], 0, 0)[0])' \
  "$work" "$work/field.ppm")
[ "$got" = None ] || fail "the empty Snap shows something in $got (from its top left)"
exit_program
[ "$(items Pasted pasted)" = "GIFf PICT" ] || fail "a refused insert changed Pasted: $(items Pasted pasted)"
[ "$(items Scan scan2)" = "FPTH PTFR" ] || fail "the metafile reference gave: $(items Scan scan2)"
# Extents in 0.01 mm rounded from 72 units an inch, then truncated to points
# (2540 would give 72): 60 x 40 units give 60 x 39 points; kind 2, a metafile.
expected=$(python3 -c "
import struct
ext = lambda units: (units * 2540 + 36) // 72
print(struct.pack('>4hB7x', 0, 0, ext(40) * 18 // 635, ext(60) * 18 // 635, 2).hex())")
[ "$(od -An -tx1 "$work/scan2/PTFR" | tr -d ' \n')" = "$expected" ] ||
  fail "the metafile reference item is $(od -An -tx1 "$work/scan2/PTFR"), expected $expected"
[ "$(items Photo photo2)" = "PICT" ] || fail "the picture file gave: $(items Photo photo2)"
tail -c +513 "$pct" | cmp -s - "$work/photo2/PICT" || fail "the stored picture is not the file after its header"
[ "$(items Linked linked2)" = "META EPS" ] || fail "own format only: Linked holds $(items Linked linked2)"
# The code is the file's PostScript section byte for byte; the metafile,
# given a placeable header from its stored bounds, is drawn by libwmf's
# wmf2svg as the two halves of the source.
python3 - "$eps" "$work/linked2" <<'PY' || fail "the EPS items differ from the file"
import struct, sys
eps = open(sys.argv[1], 'rb').read()
code_offset, code_length = struct.unpack('<II', eps[4:12])
# (tqdb writes a tag's blanks as '_' in the file's name)
if open(sys.argv[2] + '/EPS_', 'rb').read() != eps[code_offset:code_offset + code_length]:
    sys.exit('the EPS item is not the PostScript section')
meta = open(sys.argv[2] + '/META', 'rb').read()
left, top, right, bottom, units, marker, mode, xext, yext = struct.unpack('<6h3i', meta[:24])
if (left, top, right, bottom, marker, mode) != (0, 0, 60, 40, 0x4A4C, 8):
    sys.exit(f'META header {(left, top, right, bottom, marker, mode)}')
head = struct.pack('<IH4hHI', 0x9AC6CDD7, 0, left, top, right, bottom, 72, 0)
check = 0
for (word,) in struct.iter_unpack('<H', head[:20]):
    check ^= word
open(sys.argv[2] + '/placed.wmf', 'wb').write(head[:20] + struct.pack('<H', check) + meta[24:])
PY
wmf2svg -o "$work/linked2/placed.svg" "$work/linked2/placed.wmf" || fail "wmf2svg could not read the metafile"
image=$(grep -o 'xlink:href="[^"]*"' "$work/linked2/placed.svg" | head -1 | cut -d'"' -f2)
[ -n "$image" ] || fail "wmf2svg drew no image: $(cat "$work/linked2/placed.svg")"
(cd "$work/linked2" && convert "$image" -resize 60x40! "$work/linked2/placed.png") || fail "no picture from wmf2svg"
near "$(colour_at "$work/linked2/placed.png" 15 20)" c82828 || fail "wmf2svg's left half is not red"
near "$(colour_at "$work/linked2/placed.png" 45 20)" 2848c8 || fail "wmf2svg's right half is not blue"

# The metafile Scan refers to moved away: Play on Scan names the file in
# alert 100 and offers Insert Picture for a replacement, which is stored
# embedded in its place; Play again finds nothing missing and no sound.
mv "$work/halves.wmf" "$work/found.wmf"
# The stand-in OLE library's Insert Object dialog is scripted, its calls logged.
printf 'class Tabulo.Sketch\ndata two strokes\nflags 0\n' >"$work/insert.txt"
export TABULO_OLE_INSERT=$(winpath "$work/insert.txt") TABULO_OLE_CALL_LOG=$(winpath "$work/ole_calls.txt")
start_program "$(winpath "$file")"
read -r x y _ _ < <(content_at 1) || fail "record 1 was not drawn in the third run"
inserted=0
# A picture above 25,000 bytes (ImageMagick's true-colour noise, drawn at
# its own size) is streamed from its stored chunks while drawn: the drawn
# rectangle equals the source.
convert -seed 7 -size 160x110 xc:gray +noise Random -depth 8 "$work/noise.png" || fail "no noise picture made"
convert "$work/noise.png" -type TrueColor "pict:$work/noise.pct" || fail "no large picture file made"
# A JPEG from ImageMagick (own format only: stored alone) is drawn in Snap
# at its size, the same as the source.
convert -size 32x48 xc:'#C82828' -size 32x48 xc:'#2848C8' +append -sampling-factor 1x1 -quality 95 "$work/halves.jpg" ||
  fail "no JPEG made"
insert_picture Snap "$work/halves.jpg" 'insert picture embedded code 0 items JPEG'
insert_picture Photo "$work/noise.pct" 'insert picture embedded code 0 items PICT'
redraw_and_shoot
check_picture Snap "$work/halves.jpg" 64 48 5 c82828 2848c8
# Voice's sound shows the sound icon (32 points square) fitted into it;
# Odd's item it cannot show, a 100-point box with "Picture"; Scan's missing
# file the box of the reference's bounds (60 x 39 points), with its text.
check_box Voice 32 32 5
check_box Odd 100 100 5 Picture
check_box Scan 60 39 7 'Picture file not found'
read -r t l b r < <(fit 30 20 150 200 160 110 5)
convert "$shot" -crop "$((r - l))x$((b - t))+$((x + l))+$((y + t))" +repage "$work/drawn.png"
differing=$(compare -metric AE -fuzz 3% "$work/drawn.png" "$work/noise.png" null: 2>&1)
[ "${differing%%.*}" -le 20 ] || fail "the streamed picture: $differing of $((160 * 110)) pixels differ from the source"
select_container Scan 3
play_container() {
  frame_menu alt+r End Right p
}
play_container
wait_count '^alert-text ' 1 || fail "Play on a reference to a missing file showed no alert"
line=$(grep '^alert-text ' "$log" | tail -1 | tr -d '\r')
[ "$line" = 'alert-text 2003 The file "halves.wmf" could not be found.' ] ||
  fail "the missing file's alert: '$line'"
alert=$(program_window alert) || fail "no alert window for the missing file"
keys_to "$alert" Return
wait_gone "$alert" || fail "the missing file's alert stayed"
dialog=$(wait_window '^Insert Picture$' "$pid") || fail "no Insert Picture dialog offered a replacement"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key --clearmodifiers alt+n
sleep 0.3
xdotool type --delay 20 "$(winpath "$work/found.wmf")"
xdotool key Return
wait_line '^missing picture replacement code 0$' >/dev/null ||
  fail "the replacement was not stored: $(grep -E '^(insert|missing) picture' "$log")"
line=$(grep -E '^insert picture ' "$log" | tail -1 | tr -d '\r')
[ "$line" = 'insert picture embedded code 0 items META' ] || fail "the replacement stored: '$line'"
play_container
wait_line '^container play no sound$' >/dev/null || fail "Play after the replacement: $(grep 'container play' "$log")"
[ "$(grep -c '^missing picture file ' "$log")" = 1 ] || fail "the replaced picture was reported missing again"
# Edit > Insert Object on Linked, then Copy: the OLE library puts the
# object on the clipboard (its own formats, X lists them), the
# presentation beside it; Paste on Pasted makes a new object of it.
select_container Linked 4
open_popup alt+e || fail "the Edit menu did not open"
xdotool key b
line=$(wait_line '^insert object code ') || fail "Edit > Insert Object did not end"
[ "$line" = "insert object code 0 items OLER EMBO OLEP META" ] || fail "Insert Object on Linked: $line"
keys_to "$frame" ctrl+c
wait_line '^container copy done types object META$' >/dev/null ||
  fail "Copy did not put Linked's object: $(grep 'container copy' "$log" | tail -1)"
# (Wine offers the metafile to X as an enhanced one.)
targets=$(timeout 5 xclip -o -selection clipboard -t TARGETS 2>/dev/null)
for target in 'Embedded Object' 'Object Descriptor' WCF_ENHMETAFILE; do
  grep -qx "$target" <<<"$targets" || fail "the copied object is not offered as $target: $(paste -sd'|' <<<"$targets")"
done
select_container Pasted 5
keys_to "$frame" ctrl+v
wait_line '^container paste code 0 types EMBO$' >/dev/null ||
  fail "Paste did not make an object: $(grep -E '^(container paste|ole )' "$log" | tail -2)"
grep -qx '31 Tabulo.Sketch aspect 1' "$work/ole_calls.txt" || fail "the library did not copy the object: $(paste -sd'|' "$work/ole_calls.txt")"
grep -qx '70 Tabulo.Sketch' "$work/ole_calls.txt" || fail "the library made no object of the clipboard's"
# Pasted dragged onto Odd: the drag offers the object, the drop makes one.
# (It starts away from where Pasted was clicked, so as not to be a double click.)
read -r top left bottom right <<<"${field[Pasted]}"
from_x=$((x + left + 30)) along=$((y + (top + bottom) / 2))
read -r top left bottom right <<<"${field[Odd]}"
to_x=$((x + (left + right) / 2))
xdotool mousemove --sync "$from_x" "$along" mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove --sync $((from_x + (to_x - from_x) * step / 6)) "$along"; done
wait_line '^drag Pictures\.TQ5 container offers ' >/dev/null || { xdotool mouseup 1; fail "no drag of Pasted started"; }
xdotool mousemove --sync $((to_x + 1)) "$along" mousemove --sync "$to_x" "$along"
xdotool mouseup 1
wait_line '^drag Pictures\.TQ5 ended ' >/dev/null || fail "the drag of Pasted did not end"
[ "$(wait_line '^drag Pictures\.TQ5 container offers ')" = "drag Pictures.TQ5 container offers EMBO BIT " ] ||
  fail "the object's drag offers: $(grep '^drag Pictures' "$log")"
wait_line '^drop Pictures\.TQ5 container [0-9]+ object EMBO code 0$' >/dev/null ||
  fail "the drop made no object: $(grep -E '^(drop|ole) ' "$log")"
exit_program
unset TABULO_OLE_INSERT TABULO_OLE_CALL_LOG
# Both values hold an object: its record (big-endian: length 8, content,
# not linked), the same stored data, and the presentation.
[ "$(items Linked linked3)" = "OLER EMBO OLEP META" ] || fail "Linked holds: $(items Linked linked3)"
[ "$(items Pasted pasted3)" = "OLER EMBO OLEP META" ] || fail "Pasted holds: $(items Pasted pasted3)"
[ "$(items Odd odd3)" = "OLER EMBO OLEP META" ] || fail "Odd holds: $(items Odd odd3)"
cmp -s "$work/linked3/EMBO" "$work/pasted3/EMBO" || fail "the pasted object's data differs from the copied one's"
cmp -s "$work/linked3/EMBO" "$work/odd3/EMBO" || fail "the dropped object's data differs from the dragged one's"
python3 - "$work/pasted3" <<'PY' || fail "the pasted object's items are wrong"
import struct, sys
folder = sys.argv[1]
record = open(folder + "/OLER", "rb").read()
assert struct.unpack(">HIBB", record) == (8, 1, 0, 0), record.hex()
assert open(folder + "/EMBO", "rb").read() == b"QVOBTabulo.Sketch\0two strokes\0"
assert struct.unpack("<6h", open(folder + "/META", "rb").read()[:12])[5] == 0x4A4C
PY
[ "$(items Scan scan3)" = "META" ] || fail "the replacement gave: $(items Scan scan3)"
[ "$(items Photo photo3)" = "PICT" ] || fail "the large picture gave: $(items Photo photo3)"
[ "$(items Snap snap)" = "JPEG" ] || fail "the JPEG gave: $(items Snap snap)"
cmp -s "$work/snap/JPEG" "$work/halves.jpg" || fail "the stored JPEG differs from the file"
[ "$(stat -c %s "$work/photo3/PICT")" -ge 25000 ] || fail "the large picture holds $(stat -c %s "$work/photo3/PICT") bytes"
tail -c +513 "$work/noise.pct" | cmp -s - "$work/photo3/PICT" || fail "the large picture is not the file after its header"
echo "$test_name: passed"
