#!/usr/bin/env bash
# The program's plug-in host under Wine loads SYSTEM\WEBADJCT.QVX: its name,
# id and functions listed, started, calculations calling its functions (one
# text with a Macintosh e acute, one with a return), idle calls and shut-down,
# against the expected trace; then the "Logging" value set with `wine reg add`
# opens just the logs it names beside the host program, and `reg query`
# reads the value back. The module's start, given the call block of a host
# of interface version 12, 13, 255 or 256, answers -1, 13, 13, -1.
# usage: web_plugin_host_test.sh <wine-run> <plugin-host.exe> <database> <module folder> <tests folder>
#        <web_plugin_versions.exe>
set -uo pipefail
wine_run=$1 program=$2 database=$3 modules=$4 tests=$5 versions=$6
build_dir=$(cd "$(dirname "$program")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
export TABULO_WINE_BUILD_DIR=$build_dir
# Arguments reach the Windows program in its ANSI code page from UTF-8.
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
. "$(dirname "$0")/../../../tools/tests/test_helpers.sh"
plugins='HKCU\Software\Tabulo\Tabulo Pro\5.0\Plug-Ins'
web='HKCU\Software\Tabulo\Tabulo Pro\5.0\Web'
work=$(mktemp -d)
logs=$(dirname "$program")
# Registry changes in one import each (every Wine start costs seconds):
# both keys removed, then the values given.
set_registry() {
  { printf 'REGEDIT4\n\n[-%s]\n[-%s]\n' "${plugins/HKCU/HKEY_CURRENT_USER}" "${web/HKCU/HKEY_CURRENT_USER}"
    printf '%s\n' "$@"; } >"$work/settings.reg"
  "$wine_run" regedit /S "$(winpath "$work/settings.reg")" >/dev/null 2>&1
}
clean() {
  set_registry
  for folder in "$logs" "$(dirname "$versions")"; do
    rm -f "$folder/Access.log" "$folder/Error.log" "$folder/Info.log"
  done
}
trap 'clean; rm -rf "$work"' EXIT
winpath() { echo "Z:${1//\//\\}"; }

cp "$database" "$work/web.TQ5" || fail "no database $database"
run() {
  TABULO_PLUGIN_TRACE=$(winpath "$work/trace.txt") "$wine_run" "$program" "$(winpath "$work/web.TQ5")" \
    "$(winpath "$modules")\\" "$@" >/dev/null 2>"$work/stderr" || fail "plugin-host failed: $(cat "$work/stderr")"
  tr -d '\r' <"$work/trace.txt"
  rm -f "$work/trace.txt"
}

rm -f "$logs/Access.log" "$logs/Error.log" "$logs/Info.log"
# Only the data access plug-in stays switched off: the web plug-in starts;
# "Logging" 20. Its server listens on a free port, never on the default 80
# that another run may hold (a taken port stops the start at an alert).
port=$(python3 "$here/../../server/tests/free_port.py")
set_registry "[${plugins/HKCU/HKEY_CURRENT_USER}]" '"Disabled"="RDAJ"' "[${web/HKCU/HKEY_CURRENT_USER}]" \
  '"Logging"=dword:00000014' "$(printf '"Port"=dword:%08x' "$port")" || fail "regedit failed"
# U+017D is the Windows byte 0x8E, the Macintosh e acute; U+00A6 is 0xA6,
# the Macintosh character a calculation's text reads as a return.
run list calc 'External("Web-Version", "")' calc 'External("Web-ToHTTP", "a b/Ž")' \
  calc 'External("web-tohtml", "x<y¦z")' calc 'External("Web-ClientIP", "")' \
  calc 'External("Web-ClientName", "x")' idle 1 idle 0 shutdown >"$work/run.log"
diff -u "$tests/web_plugin_host_expected.txt" "$work/run.log" || fail "the trace differs from the expected one"
# "Logging" 20: the access and information logs, not the error log.
[ -f "$logs/Access.log" ] && [ -f "$logs/Info.log" ] && [ ! -f "$logs/Error.log" ] ||
  fail "Logging 20 opened $(cd "$logs" && ls ./*.log 2>/dev/null | tr '\n' ' ')"
rm -f "$logs/Access.log" "$logs/Info.log"
# Hosts of other interface versions: only 13 to 255 are served.
"$wine_run" "$versions" "$(winpath "$modules")\\" 12 13 255 256 2>"$work/stderr" | tr -d '\r' >"$work/versions.txt" ||
  fail "web_plugin_versions failed: $(cat "$work/stderr")"
printf 'version %s: answer %s\n' 12 -1 13 13 255 13 256 -1 | diff -u - "$work/versions.txt" ||
  fail "the answers by host version differ"
rm -f "$logs/Access.log" "$logs/Info.log"
"$wine_run" reg add "$web" /v Logging /t REG_DWORD /d 1 /f >/dev/null 2>&1 || fail "reg add failed"
run list shutdown >/dev/null
[ -f "$logs/Error.log" ] && [ ! -f "$logs/Access.log" ] && [ ! -f "$logs/Info.log" ] ||
  fail "Logging 1 opened $(cd "$logs" && ls ./*.log 2>/dev/null | tr '\n' ' ')"
"$wine_run" reg query "$web" /v Logging 2>/dev/null | tr -d '\r' | grep -q 'Logging[[:space:]]*REG_DWORD[[:space:]]*0x1$' ||
  fail "reg query does not show the Logging value"
echo "the plug-in host runs the web plug-in as expected"
