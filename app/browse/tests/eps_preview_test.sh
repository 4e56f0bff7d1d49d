#!/usr/bin/env bash
# EPS files read as Insert Picture reads them (eps_preview_tool under Wine):
# epstool adds each kind of preview to one PostScript picture of two
# coloured halves (TIFF uncompressed, PackBits and bilevel, and a Windows
# metafile), and Python's struct damages copies of them. Each row of the
# table gives the codes expected from the section check and the filter, and
# the alert the user would see; a preview read is drawn from the filter's
# metafile and compared (`compare -metric AE`) with ImageMagick's reading of
# the TIFF cut out of the file and with Ghostscript's rendering of the
# PostScript, and the PostScript code kept is the picture's own, byte for
# byte (`cmp`). The filters read picture files of their own too: TIFF
# files ImageMagick writes (grey of 8 and 4 bits, palette, big-endian RGB,
# PackBits, LZW with and without the predictor, 16-bit grey and RGB of
# either byte order) drawn equal to ImageMagick's reading of the files
# (16-bit samples reduced to 8 bits as ImageMagick reduces them), cut plain
# and LZW files refused (708); a
# bitmap whose header leaves its bits' size 0 is drawn whole, one whose
# header states more bits than the file holds is refused, a palette bitmap
# is drawn with its colours and one whose colour table would lie past the
# file's end is refused.
# usage: eps_preview_test.sh <wine-run> <eps_preview_tool.exe> <filter folder>
set -uo pipefail
wine_run=$1 tool=$2 filters=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
winpath() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); echo "Z:${p//\//\\}"; }

# The picture: two coloured halves, 60 x 40 points.
cp "$(dirname "$0")/../../tests/halves.eps" "$work/plain.eps" || { echo "FAIL: no picture"; exit 1; }
gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=ppmraw -r72 -sOutputFile="$work/rendered.ppm" "$work/plain.eps" ||
  { echo "FAIL: Ghostscript rendered nothing"; exit 1; }
for kind in t6u t6p t4; do
  epstool --add-${kind/t/tiff}-preview --dpi 72 "$work/plain.eps" "$work/$kind.eps" >/dev/null 2>&1 ||
    fail "epstool made no $kind preview"
done
epstool --add-metafile-preview --dpi 72 "$work/plain.eps" "$work/wmf.eps" >/dev/null 2>&1 || fail "epstool made no metafile preview"

# Damaged copies: header word <index> (4-byte little-endian words after the
# marker: code offset, code length, metafile offset and length, TIFF offset
# and length) set to a value, or the file cut.
damage() {  # source target word-index value|cut:<bytes>
  python3 - "$@" <<'PY'
import struct, sys
source, target, index, value = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
data = bytearray(open(source, "rb").read())
if value.startswith("cut:"):
    data = data[:int(value[4:])]
else:
    struct.pack_into("<I", data, 4 * index, eval(value, {"size": len(data), "h": struct.unpack_from("<7I", data)}))
open(target, "wb").write(data)
PY
}
size_of() { stat -c %s "$1"; }
damage "$work/wmf.eps" "$work/cut.eps" 0 "cut:$(($(size_of "$work/wmf.eps") - 10))"
damage "$work/t6u.eps" "$work/tiff_past_end.eps" 5 "size"
damage "$work/t6u.eps" "$work/tiff_too_long.eps" 6 "h[6] + 1"
damage "$work/t6u.eps" "$work/code_past_end.eps" 2 "size"
damage "$work/wmf.eps" "$work/wrapping.eps" 4 "0xFFFFFFF0"
# The TIFF's section ends inside its own strips: the file's bounds hold, the
# filter finds the picture cut short.
damage "$work/t6u.eps" "$work/tiff_cut_inside.eps" 6 "h[6] // 2"

# name | section code | alert | preview | filter code | alert | reference image | pixels allowed to differ
table="
t6u|0|0|TIF|0|0|tiff|0
t6p|0|0|TIF|0|0|tiff|0
t4|0|0|TIF|0|0|tiff|0
wmf|0|0|WMF|0|0|rendered|8
cut|5001|706|||||
tiff_past_end|5001|706|||||
tiff_too_long|5001|706|||||
code_past_end|5001|706|||||
wrapping|5001|706|||||
tiff_cut_inside|0|0|TIF|12|708||
"
# Picture files read by their filters directly: name | ImageMagick's options
# ("" for a file made below) | filter code | alert.
pictures="
grey8.tif|-type Grayscale -depth 8 -compress None|0|0
grey4.tif|-type Grayscale -depth 4 -compress None|0|0
palette.tif|-type Palette -compress None|0|0
msb.tif|-type TrueColor -depth 8 -define tiff:endian=msb -compress None|0|0
packbits.tif|-type TrueColor -depth 8 -compress RLE|0|0
lzw.tif|-type TrueColor -depth 8 -compress LZW|0|0
lzw_predictor.tif|-type TrueColor -depth 8 -compress LZW -define tiff:predictor=2 -define tiff:endian=msb|0|0
grey16_msb.tif|-type Grayscale -depth 16 -define tiff:endian=msb -compress LZW -define tiff:predictor=2|0|0
rgb16.tif|-type TrueColor -depth 16 -compress None|0|0
rgb16_msb.tif|-type TrueColor -depth 16 -define tiff:endian=msb -compress LZW|0|0
cut.tif||12|708
cut_lzw.tif||12|708
sized.bmp|-type TrueColor -depth 8|0|0
unsized.bmp||0|0
oversized.bmp||12|708
palette.bmp|-type Palette|0|0
no_colours.bmp||12|708
"
source_picture=$work/source.png
convert -size 60x40 gradient:'#C82828-#2848C8' "$source_picture" || fail "no source picture made"
while IFS='|' read -r name options _ _; do
  [ -n "$name" ] && [ -n "$options" ] || continue
  format=${name##*.}
  [ "$format" = bmp ] && format=BMP3
  # shellcheck disable=SC2086
  convert "$source_picture" $options "$format:$work/$name" || fail "ImageMagick made no $name"
done <<<"$pictures"
head -c 2000 "$work/msb.tif" >"$work/cut.tif"
head -c "$(($(stat -c %s "$work/lzw_predictor.tif") / 2))" "$work/lzw_predictor.tif" >"$work/cut_lzw.tif"
# The bitmap's header (at 14) with its bits' size (at 34) set to 0, then past the file's end.
python3 - "$work/sized.bmp" "$work/unsized.bmp" "$work/oversized.bmp" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
for target, size in ((sys.argv[2], 0), (sys.argv[3], len(data))):
    struct.pack_into("<I", data, 34, size)
    open(target, "wb").write(data)
PY
# A 2 x 2 bitmap of 8 bits whose bits follow its header: the colour table
# the header counts (256 colours) lies past the file's end.
python3 - "$work/no_colours.bmp" <<'PY'
import struct, sys
bits = bytes([0, 1, 0, 0, 1, 0, 0, 0])
header = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 8, 0, len(bits), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(bits), 0, 0, 14 + 40) + header + bits)
PY

names=$(awk -F'|' 'NF > 1 { print $1 }' <<<"$table$pictures")
# One run of the tool reads every file.
# shellcheck disable=SC2086
"$wine_run" "$tool" "Z:${filters//\//\\}" "$(winpath "$work")" $names | tr -d '\r' >"$work/lines.txt"
[ "${PIPESTATUS[0]}" = 0 ] || fail "the tool ended with an error: $(grep error "$work/lines.txt")"
while IFS='|' read -r name sections alert preview filter filter_alert reference allowed; do
  [ -n "$name" ] || continue
  eps=$work/$name.eps out=$work/$name.drawn.bmp code=$work/$name.ps
  line=$(grep "^$name " "$work/lines.txt")
  line=${line#"$name "}
  expected="sections $sections alert $alert"
  [ -n "$preview" ] && expected+=" preview $preview filter $filter alert $filter_alert"
  case "$line" in
    "$expected"*) ;;
    *) fail "$name: '$line', expected '$expected'"; continue ;;
  esac
  if [ "$filter" != 0 ]; then
    [ ! -e "$out" ] || fail "$name: a picture was drawn from a refused preview"
    continue
  fi
  cmp -s "$code" "$work/plain.eps" || fail "$name: the PostScript code kept is not the picture's"
  # The bounds: the picture's 60 x 40 points at 72 units per inch.
  [[ "$line" == *"bounds 0 0 59 39 units 72" ]] || fail "$name: bounds in '$line'"
  if [ "$reference" = tiff ]; then
    python3 - "$eps" "$work/$name.tif" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
offset, length = struct.unpack_from("<II", data, 20)
open(sys.argv[2], "wb").write(data[offset:offset + length])
PY
    reference_image=$work/$name.tif
  else
    reference_image=$work/rendered.ppm
  fi
  differ=$(compare -metric AE -fuzz 2% "$out" "$reference_image" null: 2>&1)
  [[ "$differ" =~ ^[0-9]+$ ]] && [ "$differ" -le "$allowed" ] ||
    fail "$name: $differ pixels differ from $(basename "$reference_image") (at most $allowed)"
  # Whatever the preview, it shows the picture: both halves near Ghostscript's colours.
  for at in 15,20 45,20; do
    got=$(convert "$out" -format "%[pixel:p{$at}]" info:)
    want=$(convert "$work/rendered.ppm" -format "%[pixel:p{$at}]" info:)
    [ "$name" = t4 ] || [ "$got" = "$want" ] || fail "$name: $got at $at, Ghostscript drew $want"
  done
done <<<"$table"

while IFS='|' read -r name _ filter alert; do
  [ -n "$name" ] || continue
  out=$work/$name.drawn.bmp
  line=$(grep "^$name " "$work/lines.txt")
  expected="file filter $filter alert $alert"
  [ "$filter" = 0 ] && expected+=" bounds 0 0 59 39 units 72"
  [ "${line#"$name "}" = "$expected" ] || { fail "$name: '${line#"$name "}', expected '$expected'"; continue; }
  if [ "$filter" != 0 ]; then
    [ ! -e "$out" ] || fail "$name: a picture was drawn from a refused file"
    continue
  fi
  reference=$work/$name
  [ "$name" = unsized.bmp ] && reference=$work/sized.bmp
  # Exactly ImageMagick's 8-bit reading of the file.
  convert "$reference" -depth 8 "PNG24:$work/$name.png" || fail "$name: ImageMagick did not read it"
  differ=$(compare -metric AE "$out" "$work/$name.png" null: 2>&1)
  [ "$differ" = 0 ] || fail "$name: $differ pixels differ from the file ImageMagick reads"
done <<<"$pictures"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all EPS preview cases passed"
