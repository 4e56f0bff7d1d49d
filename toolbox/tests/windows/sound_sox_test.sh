#!/usr/bin/env bash
# The sound conversions seen by sox: stored sounds converted to WAVE are read
# by soxi with their rate, sample count, size and channels, and by sox with
# their samples; WAVE files made by sox convert back to "snd " data with the
# same rate and samples; unsupported forms give -206, format 2 sounds -102.
# usage: sound_sox_test.sh <wine-run> <sound_tool.exe>
set -euo pipefail
wine_run=$1 tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { echo "Z:${1//\//\\}"; }
fail() { echo "$*" >&2; cat "$work/stderr.txt" >&2; exit 1; }
declare -A results
result_of() { echo "${results[$1]:-none}"; }

# Stored sounds: format 1 in the offset form behind a volume command, in the
# written form, format 2 (which SndToWave does not take) and the refused forms.
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
def header(samples, rate, encoding=0, pointer=0):
    return struct.pack(">IIIIIBB", pointer, len(samples), rate << 16, 0, 0, encoding, 60) + samples
def format1(commands, tail):
    data = struct.pack(">HHHIH", 1, 1, 5, 0x80, len(commands))
    data += b"".join(struct.pack(">HHI", c, 0, p) for c, p in commands)
    return data + tail
ramp = bytes((i * 7) % 256 for i in range(1234))
tone = bytes(128 + int(100 * ((i % 16) - 8) / 8) for i in range(501))
files = {
    "format1": format1([(0x2B, 0), (0x8051, 12 + 16)], header(ramp, 22050)),
    "written": format1([(0x8051, 20)], header(tone, 8000)),
    "format2": struct.pack(">HHHHHI", 2, 0, 1, 0x8051, 0, 14) + header(tone, 8000),
    "extended": format1([(0x8051, 20)], header(ramp, 22050, encoding=0xFE)),
    "address": format1([(0x0051, 0x00400000)], header(ramp, 22050)),
    "overlong": format1([(0x8051, 20)], header(ramp, 22050))[:-10],
}
for name, data in files.items():
    open(f"{work}/{name}.snd", "wb").write(data)
open(f"{work}/format1.raw", "wb").write(ramp)
open(f"{work}/written.raw", "wb").write(tone)
PY

# WAVE files made by sox, to convert back; and the forms sox can write but
# the conversion refuses.
sox -n -r 11025 -c 1 -b 8 -e unsigned-integer "$work/sine.wav" synth 0.3 sine 440 vol 0.8
sox "$work/sine.wav" -t raw -e unsigned-integer -b 8 "$work/sine.raw"
sox -n -r 11025 -c 1 -b 16 "$work/sixteen.wav" synth 0.1 sine 440
sox -n -r 11025 -c 2 -b 8 -e unsigned-integer "$work/stereo.wav" synth 0.1 sine 440

# Every conversion in one run of the program (each Wine start costs seconds).
jobs=()
for name in format1 written format2 extended address overlong; do
  jobs+=(snd-to-wave "$(win "$work/$name.snd")" "$(win "$work/$name.wav")")
done
for name in sine sixteen stereo; do
  jobs+=(wave-to-snd "$(win "$work/$name.wav")" "$(win "$work/$name.snd")")
done
touch "$work/stderr.txt"
while read -r _ output code; do
  base=${output##*\\}
  results[$base]=$code
done < <("$wine_run" "$tool" "${jobs[@]}" 2>>"$work/stderr.txt" | tr -d '\r' | grep '^result ')

for case in "format1 22050 1234" "written 8000 501"; do
  read -r name rate count <<<"$case"
  result=$(result_of "$name.wav")
  [ "$result" = 0 ] || fail "$name: SndToWave gave '$result'"
  [ "$(soxi -r "$work/$name.wav")" = "$rate" ] || fail "$name: soxi reads rate $(soxi -r "$work/$name.wav"), expected $rate"
  [ "$(soxi -s "$work/$name.wav")" = "$count" ] || fail "$name: soxi reads $(soxi -s "$work/$name.wav") samples, expected $count"
  [ "$(soxi -c "$work/$name.wav")" = 1 ] || fail "$name: not mono"
  [ "$(soxi -b "$work/$name.wav")" = 8 ] || fail "$name: not 8-bit"
  sox "$work/$name.wav" -t raw -e unsigned-integer -b 8 "$work/$name.sox.raw"
  cmp "$work/$name.raw" "$work/$name.sox.raw" || fail "$name: sox reads other samples"
  echo "$name: soxi reads $rate samples per second and $count samples, sox the same samples"
done

# The WAVE file made by sox converted back to the same samples.
result=$(result_of sine.snd)
[ "$result" = 0 ] || fail "WaveToSnd gave '$result'"
python3 - "$work/sine.snd" "$work/sine.raw" <<'PY'
import struct, sys
snd = open(sys.argv[1], "rb").read()
raw = open(sys.argv[2], "rb").read()
fmt, formats, kind, init, commands, command, param1, offset = struct.unpack(">HHHIHHHI", snd[:20])
pointer, length, rate, loop_start, loop_end, encoding, base = struct.unpack(">IIIIIBB", snd[20:42])
checks = [
    ((fmt, formats, kind, init, commands, command, param1, offset), (1, 1, 5, 0x80, 1, 0x8051, 0, 20)),
    ((pointer, length, rate >> 16, loop_start, loop_end, encoding, base), (0, len(raw), 11025, 0, 0, 0, 60)),
    (snd[42:], raw),
]
for got, expected in checks:
    if got != expected:
        sys.exit(f"snd data differs: {got if len(str(got)) < 200 else len(got)} != {expected if len(str(expected)) < 200 else len(expected)}")
print(f"WaveToSnd of sox's wave: rate 11025, {len(raw)} samples as sox reads them")
PY

# Unsupported forms: -206 for waves that are not 8-bit mono and for sounds
# that are not plain sampled sound in the offset form, or are damaged; -102
# for a format 2 sound, which SndToWave does not take.
for output in sixteen.snd stereo.snd extended.wav address.wav overlong.wav; do
  result=$(result_of "$output")
  [ "$result" = -206 ] || fail "$output: the conversion gave '$result', expected -206"
  [ ! -e "$work/$output" ] || fail "$output: written although refused"
done
result=$(result_of format2.wav)
[ "$result" = -102 ] || fail "format 2 sound: SndToWave gave '$result', expected -102"
echo "unsupported forms give -206, a format 2 sound -102"
