#!/usr/bin/env bash
# Builds records_fixture.TQ5 with tqdb: three fields (a text, a number with
# three repetitions, a text for long notes) and three records.
#   make_records_fixture.sh TQDB OUTPUT
set -eu
tqdb=$1
out=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
rm -f "$out"
"$tqdb" newdb "$out"
"$tqdb" addfield "$out" Name 1 1
"$tqdb" addfield "$out" Scores 1 2 3
"$tqdb" addfield "$out" Notes 1 1
"$tqdb" set "$out" new Name "Ada Lovelace" >/dev/null
"$tqdb" set "$out" 1 Scores 12 1 >/dev/null
"$tqdb" set "$out" 1 Scores 7 3 >/dev/null
"$tqdb" set "$out" new Name "Bo" >/dev/null
python3 -c "import sys; sys.stdout.write(''.join(chr(65 + i % 26) for i in range(300)))" >"$dir/long.txt"
"$tqdb" set "$out" 2 Notes "@$dir/long.txt" >/dev/null
"$tqdb" set "$out" new Notes "caf$(printf '\x8e') au lait" >/dev/null
