#!/usr/bin/env bash
# The substitution table of document fonts as a user sets it with
# `wine reg add` (section "Font Substitutes" below the application's root),
# read by the program's font mapping under Wine:
#  - A -> B -> C, B not installed, C installed: A is drawn in C;
#  - P -> Q -> R -> C: a third link is not followed, the application font;
#  - S -> the system font's name: the system font;
#  - an installed font is itself, found; an unknown name with no entry is
#    the application font.
# usage: font_substitution_test.sh <wine-run> <qvpro50_font_map.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3
build_dir=$(cd "$(dirname "$program")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
export TABULO_WINE_BUILD_DIR=$build_dir
. "$(dirname "$0")/../../tools/tests/test_helpers.sh"
section='HKCU\Software\Tabulo\Tabulo Pro\5.0\Font Substitutes'
reg() { "$wine_run" reg "$@" >/dev/null 2>&1; }
map() { "$wine_run" "$program" "$@" 2>/dev/null | tr -d '\r'; }

# Fonts 0 and 1 are the system and application fonts; 2 is the first
# installed family, which the chains end in.
{ read -r system_font; read -r application_font; read -r installed; } < <(map --font 0 --font 1 --font 2)
[ -n "$system_font" ] && [ -n "$application_font" ] && [ -n "$installed" ] || fail "no fonts from the font manager"
echo "system font \"$system_font\", application font \"$application_font\", installed \"$installed\""

reg delete "$section" /f
work=$(mktemp -d)
trap 'reg delete "$section" /f; rm -rf "$work"' EXIT
# One `reg add` per entry, run from one batch file (one Wine start for all).
batch="$work/substitutes.bat"
add() { printf 'reg add "%s" /v "%s" /d "%s" /f\r\n' "$section" "$1" "$2" >>"$batch"; }
add "Font A" "Font B"
add "Font B" "$installed"
add "Font P" "Font Q"
add "Font Q" "Font R"
add "Font R" "$installed"
add "Font S" "$system_font"
added=$("$wine_run" cmd /c "Z:${batch//\//\\}" 2>/dev/null | grep -c "completed successfully")
[ "$added" = 6 ] || fail "reg add set $added of the 6 substitutes"
# Stored name, then the font it is drawn in and whether it is installed.
cases=(
  "Font A|$installed|0"
  "Font P|$application_font|0"
  "Font S|$system_font|0"
  "$installed|$installed|1"
  "No Such Font|$application_font|0"
)
names=()
expected=""
for case in "${cases[@]}"; do
  IFS='|' read -r name font found <<<"$case"
  names+=("$name")
  expected+="$name -> $font $found"$'\n'
done
actual=$(map "${names[@]}")
if [ "$actual"$'\n' != "$expected" ]; then
  diff <(printf '%s' "$expected") <(printf '%s\n' "$actual") >&2
  fail "the mapped fonts differ from the table"
fi
printf '%s' "$expected"
echo "font_substitution_test: all cases passed"
