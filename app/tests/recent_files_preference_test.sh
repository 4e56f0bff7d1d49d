#!/usr/bin/env bash
# The preference "list recently opened files" under Wine on the display,
# read from the menu bar the program writes out (TABULO_MENU_DUMP) and its
# trace. With the preference set in the registry, a copy of the sample
# opened once is listed, on the next start, among the File menu's recent
# files (commands 57616 to 57631) and the Open button has its drop-down
# arrow. With the preference cleared, the next start lists no recent file
# in the File menu or its Open Recent submenu and the Open button has no
# arrow, while the registry still keeps the file as the first recent one.
# usage: recent_files_preference_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5
test_name=recent_files_preference_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
dump=$work/menus.txt
export TABULO_MENU_DUMP=$(winpath "$dump")
cp "$sample" "$work/Listed.TQ5" || fail "no sample database"

# A start on Listed.TQ5 with the preference $1; the recent-file items of the
# menu bar written once the document's window is in front go to $2.
run_with() {
  reg add "$root\\Preferences" /v "List Recent Files" /d "$1" /f >/dev/null ||
    fail "the preference was not set to $1"
  : >"$dump"
  start "$work/Listed.TQ5"
  wait_line "$log" "^recent-files listed $1" || fail "the Open button's arrow does not follow the preference $1"
  # The bar is written at start-up and again with the document in front.
  wait_lines "$dump" '^end' 2 || fail "no menu bar written with the document in front"
  tr -d '\r' <"$dump" | awk 'ends == 1 { print } /^end/ { ends++ }' |
    awk '$2 >= 57616 && $2 <= 57631' >"$2"
  exit_program
}

# The first start puts the file into the list; the second shows it.
run_with 1 "$work/first.txt"
run_with 1 "$work/listed.txt"
grep -q 'Listed' "$work/listed.txt" || fail "the File menu lists no recent Listed.TQ5: $(cat "$work/listed.txt")"
run_with 0 "$work/unlisted.txt"
[ ! -s "$work/unlisted.txt" ] || fail "recent files are listed with the preference off: $(cat "$work/unlisted.txt")"
first=$(reg query "$root\\Recent Files" | grep -m1 '^ *File1 ' | sed 's/.*REG_SZ *//')
[ "$first" = "$(winpath "$work/Listed.TQ5")" ] || fail "the list kept is not Listed.TQ5 first: $first"
echo "recent_files_preference_test: all passed"
