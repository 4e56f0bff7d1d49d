#!/usr/bin/env bash
# The plug-in host under Wine with the trace plug-ins of its SYSTEM folder:
# what the host does and every call the plug-ins log, in one trace, against
# the expected one. Loading (a bad feature string and a second module with a
# registered id refused), init answers 4, 255 and 3, idle levels, events 0,
# 1, 255 and 2 from real record edits, external functions called by
# calculations (one answer too long), configure 5 and 6, switching off and
# shutdown. A second run sets the switched-off list with `wine reg add`.
# A third, on another file, performs a script as a plug-in asks (+728 and
# +732): Set Field stores its values (read back by tqdb records), the steps
# that reach outside the program give 3 and run nothing, and a missing
# script is not performed.
# usage: plugin_host_trace_test.sh <wine-run> <plugin-host.exe> <tqdb.exe> <tests folder>
set -uo pipefail
wine_run=$1 program=$2 tqdb=$3 tests=$4
build_dir=$(cd "$(dirname "$program")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
export TABULO_WINE_BUILD_DIR=$build_dir
. "$(dirname "$0")/../../../tools/tests/test_helpers.sh"
section='HKCU\Software\Tabulo\Tabulo Pro\5.0\Plug-Ins'
work=$(mktemp -d)
trap '"$wine_run" reg delete "$section" /f >/dev/null 2>&1; rm -rf "$work"' EXIT
winpath() { echo "Z:${1//\//\\}"; }

(cd "$work" && "$wine_run" "$tqdb" build hosts.TQ5 "$(winpath "$tests/plugin_host_data.txt")" >/dev/null 2>&1) ||
  fail "tqdb cannot build the database"
folder="$(winpath "$(dirname "$program")/SYSTEM")\\"
database=$work/hosts.TQ5
run() {
  local trace=$1; shift
  rm -f "$trace"
  TABULO_PLUGIN_TRACE=$(winpath "$trace") "$wine_run" "$program" "$(winpath "$database")" "$folder" "$@" \
    >/dev/null 2>"$work/stderr" || fail "plugin-host failed: $(cat "$work/stderr")"
  tr -d '\r' <"$trace"
}

"$wine_run" reg delete "$section" /f >/dev/null 2>&1
run "$work/first.txt" list idle 0 idle 1 new Name Zed edit 1 Name Ada2 touch 2 delete 3 \
  calc 'External("TraceEcho", "hi")' calc 'External("TRACEBIG", "x")' calc 'External("BravoOnly", 1 + 1)' \
  calc 'External("Nobody", "x")' configure 0 5 7 configure 1 6 9 enable 1 off idle 0 shutdown \
  >"$work/first.log"
diff -u "$tests/plugin_host_trace_expected.txt" "$work/first.log" || fail "the trace differs from the expected one"

# Switched off by the user: Bravo; the web plug-in now starts.
"$wine_run" reg add "$section" /v Disabled /d TRCB /f >/dev/null 2>&1 || fail "reg add failed"
run "$work/second.txt" list calc 'External("TraceEcho", "again")' shutdown >"$work/second.log"
diff -u "$tests/plugin_host_switched_off_expected.txt" "$work/second.log" ||
  fail "the switched-off run differs from the expected one"

"$wine_run" reg delete "$section" /f >/dev/null 2>&1
(cd "$work" && "$wine_run" "$tqdb" build script.TQ5 "$(winpath "$tests/plugin_host_script_data.txt")" >/dev/null 2>&1) ||
  fail "tqdb cannot build the script's database"
database=$work/script.TQ5
run "$work/third.txt" script "Web rank" script Nobody shutdown | grep '^host script' >"$work/third.log"
diff -u - "$work/third.log" <<'EOF' || fail "the script run differs from the expected one"
host script Web rank
host script step 0 code 76 result 0
host script step 1 code 63 result 3
host script step 2 code 111 result 3
host script step 3 code 57 result 3
host script step 4 code 64 result 3
host script step 5 code 65 result 3
host script step 6 code 93 result 3
host script step 7 code 76 result 0
host script -> found performed
host script Nobody
host script -> missing not performed
EOF
"$wine_run" "$tqdb" records "$(winpath "$work/script.TQ5")" 2>/dev/null | tr -d '\r' >"$work/records.txt"
grep -qx '  Rank = 42' "$work/records.txt" && grep -qx '  Note = ran 42' "$work/records.txt" ||
  fail "the script's Set Field values are not stored: $(cat "$work/records.txt")"
echo "plugin host traces as expected"
