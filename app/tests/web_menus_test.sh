#!/usr/bin/env bash
# Web publishing as a user reaches it from the menus of tools/run's program
# (the product build, on this build with a run folder of the test's own),
# driven with xdotool by the dialogs' keys and read with tesseract:
#  1. the browse window shows record 1's Order Date and Order Time as
#     Python writes the stored values in layout Orders' formats;
#  2. File > Preferences > Application, the Plug-ins page: Space switches
#     the web and the remote data access plug-ins on (their rows found by
#     tesseract), each then listening on its port; Configure on the web
#     plug-in turns automatic web publishing on, chooses the built-in
#     homepage and types a new port, to which the server moves (the old port
#     then refuses);
#  3. File > Sharing marks both plug-ins for the sample; Set Up Views opens
#     the View Setup sheet: style "Blue and Grey" (code 2), table and search
#     views over the list layout "Order", the sort fields City and Amount
#     through the Sort page's Specify Sort Order dialog;
#  4. web_menus_check.py then checks what the program serves: "/" links the
#     sample to theme 2's start page over layout Orders with the Wheat style
#     sheet; a format file of the Web folder shows record 1's date and time
#     as the window does (curl and Chromium); XML of the open file passes
#     `xmllint --noout` with one row per record and record 1's values (the
#     window's found set of all records); in headless Chromium "/",
#     the start link, next, a search by City and a sort from the sort page
#     offering City and Amount show what Python expects from `tqdb records`;
#     a POST to /QVDAC on port 2399 (the ODBC driver's request) gives a raw
#     reply that a Python reader finds equal to `tqdb records` (pyodbc
#     through the native driver too when one is named);
#  5. after File > Exit, `tqdb records` lists the records as before and
#     `tqdb get` reads the view setup the sheet stored (Python's struct).
# The web server's first port is set in the registry beforehand: the
# default, 80, needs privileges here.
# usage: web_menus_test.sh <wine-run> <QVPRO50.exe> <Sample.TQ5> <tqdb.exe> [native ODBC driver]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  exec "$here/../../tools/with-display" "$0" --on-display "$@"
fi
wine_run=$2 program=$3 sample=$4 tqdb=$5 driver=${6:-}
test_name=web_menus_test
source "$here/program_test_helpers.sh"
source "$here/traced_program_helpers.sh"
export LC_ALL=C.UTF-8
run_dir=$work/run
copy=$run_dir/Sample.TQ5
program_dir=$(dirname "$program")
web_dir=$program_dir/Web
format_name=wmenu_dates.htm
free_port() { python3 "$here/../../web/server/tests/free_port.py"; }
first_port=$(free_port)
port=$(free_port)
while [ "$port" = "$first_port" ]; do port=$(free_port); done
# What this test adds beside the program goes with it: the format file,
# the Web folder when it made it, the logs the plug-in opened.
made_web=""
[ -d "$web_dir" ] || made_web=1
kept_logs=()
for name in Access Error Info; do [ -f "$program_dir/$name.log" ] && kept_logs+=("$name"); done
cleanup_more() {
  rm -f "$web_dir/$format_name"
  [ -n "$made_web" ] && rmdir "$web_dir" 2>/dev/null
  for name in Access Error Info; do
    [[ " ${kept_logs[*]} " == *" $name "* ]] || rm -f "$program_dir/$name.log"
  done
  WINEPREFIX=$run_dir/wineprefix wineserver -k 2>/dev/null
}
mkdir -p "$web_dir" "$run_dir"
printf '%s' '<html><body>[qvp-record]<p><date>[qvp-field: Order Date, format]</date> <time>[qvp-field: Order Time, format]</time></p>[/qvp-record]</body></html>' \
  >"$web_dir/$format_name"

# The run folder's prefix, made as tools/run makes it, holds the first port
# and automatic web publishing switched off (on by default), as a user left it.
run_wine() { TABULO_WINE_BUILD_DIR=$run_dir TABULO_WINE_TEMPLATE_BUILD=$build_dir "$wine_run" "$@"; }
run_wine reg add "$root\\Web" /v Port /t REG_DWORD /d "$first_port" /f >/dev/null 2>&1 &&
  run_wine reg add "$root\\Web" /v AutoPages /d 0 /f >/dev/null 2>&1 || fail "the first settings could not be set"

cp "$sample" "$copy"
tq records "$(winpath "$copy")" >"$work/before.txt"
mapfile -t shown < <(python3 "$here/web_menus_check.py" expected "$work/before.txt")
[ "${#shown[@]}" = 2 ] || fail "Python gave no date and time for record 1"

start_tools_run

# 1. Record 1's date and time in the browse window.
window_reads "$frame" "${shown[0]}" browse-date || fail "the window does not show ${shown[0]}: $(cat "$work/browse-date.txt")"
window_reads "$frame" "${shown[1]}" browse-time || fail "the window does not show ${shown[1]}: $(cat "$work/browse-time.txt")"
echo "ok   the browse window shows ${shown[0]} and ${shown[1]}"

# The row of each plug-in in a list read by tesseract (0 the first), "" when
# not found: the rows are listed in the order the plug-ins were loaded.
row_of() {
  awk -v name="$2" 'NF { rows++ } index($0, name) { print rows - 1; exit }' "$1"
}
read_window() {  # window, base name: the text tesseract reads, one line a row
  import -window "$1" "$work/$2.png" &&
    convert "$work/$2.png" -colorspace Gray -resize 300% "$work/$2-big.png" &&
    tesseract "$work/$2-big.png" "$work/$2" --psm 6 >/dev/null 2>&1
}

# 2. The Plug-ins page of the application preferences.
keys_to "$frame" alt+f
xdotool key --clearmodifiers --delay 150 f a
sheet=$(wait_window '^Preferences$' "$pid") || fail "File > Preferences > Application showed no sheet"
click_tab "$sheet" Plug || fail "no Plug-ins tab on the sheet"
window_reads "$sheet" "Web Adjunct" prefs-page || fail "the last page does not list the web plug-in: $(cat "$work/prefs-page.txt")"
grep -v -e '^\s*$' "$work/prefs-page.txt" | grep -n -e 'Adjunct' >"$work/prefs-rows.txt"
web_row=$(awk -F: '/Web Adjunct/ { print NR - 1; exit }' "$work/prefs-rows.txt")
remote_row=$(awk -F: '/Remote Data Access/ { print NR - 1; exit }' "$work/prefs-rows.txt")
[ -n "$web_row" ] && [ -n "$remote_row" ] || fail "the plug-in rows were not read: $(cat "$work/prefs-page.txt")"
# Into the list, to its first row, down to each plug-in and Space.
list_to_row() {
  local moves=(Home)
  for _ in $(seq "$2"); do moves+=(Down); done
  keys_to "$1" "${moves[@]}"
}
xdotool key --clearmodifiers Tab
list_to_row "$sheet" "$remote_row"
keys_to "$sheet" space
list_to_row "$sheet" "$web_row"
keys_to "$sheet" space
# Switched on, each plug-in listens: the web server on the first port, the
# remote data access plug-in on 2399.
listens() { for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.2; done; return 1; }
listens "$first_port" || fail "the web plug-in does not listen on port $first_port"
listens 2399 || fail "the remote data access plug-in does not listen on port 2399"
echo "ok   both plug-ins switched on: ports $first_port and 2399 listen"
keys_to "$sheet" alt+o
config=$(wait_window '^Web Adjunct Configuration$' "$pid") || fail "Configure showed no configuration dialog"
# Automatic web publishing on, the homepage the built-in one (the list's
# last entry, which the check adds), the port typed over the old one.
# The check box on; the homepage list offers "(Built-in)" only while it is
# checked. The language list takes the focus last, so that the homepage
# shows unselected.
keys_to "$config" --delay 150 alt+a alt+h End alt+l
window_reads "$config" "Built-in" config-home ||
  fail "automatic web publishing was not switched on: $(cat "$work/config-home.txt")"
keys_to "$config" alt+t
xdotool type --delay 60 "$port"
keys_to "$config" Return
wait_gone "$config" || fail "the configuration dialog stayed open"
listens "$port" || fail "the server did not move to port $port"
(exec 3<>"/dev/tcp/127.0.0.1/$first_port") 2>/dev/null && fail "port $first_port still answers"
echo "ok   the configuration moved the server to $port"
keys_to "$sheet" Return
wait_gone "$sheet" || fail "the preferences stayed open after OK"

# 3. File > Sharing: both plug-ins marked, then the web plug-in's view setup.
keys_to "$frame" alt+f
xdotool key --clearmodifiers h
sharing=$(wait_window '^File Sharing$' "$pid") || fail "File > Sharing showed no dialog"
sharing_to_row() {
  local moves=(alt+p Down)
  for _ in $(seq 4); do moves+=(Up); done
  for _ in $(seq "$1"); do moves+=(Down); done
  keys_to "$sharing" --delay 150 "${moves[@]}"
}
sharing_to_row "$remote_row"
keys_to "$sharing" space
sharing_to_row "$web_row"
keys_to "$sharing" space
keys_to "$sharing" alt+t
setup=$(wait_window '^View Setup$' "$pid") || fail "Set Up Views showed no View Setup sheet"
# Style: the third item (Blue and Grey, code 2).
keys_to "$setup" --delay 150 alt+s Home Down Down
# Table View and Search View over the last layout (the form view keeps the first).
click_tab "$setup" Table || fail "no Table View tab"
keys_to "$setup" --delay 150 alt+l End
click_tab "$setup" Search || fail "no Search View tab"
keys_to "$setup" --delay 150 alt+l End
# Sort: by the listed fields, City and Amount, which the Specify Sort Order
# dialog chooses (City is the second field, Amount the third).
click_tab "$setup" Sort || fail "no Sort tab"
keys_to "$setup" --delay 150 alt+l alt+s
sort_dialog=$(wait_window '^Specify Sort Order$' "$pid") || fail "Specify showed no Specify Sort Order dialog"
fields=$(tq fields "$(winpath "$copy")" | grep -c ' kind=')
top=$(printf 'Up %.0s' $(seq "$fields"))
# shellcheck disable=SC2086
keys_to "$sort_dialog" --delay 150 alt+f $top Down alt+m alt+f $top Down Down alt+m Return
wait_gone "$sort_dialog" || fail "the Specify Sort Order dialog stayed open"
keys_to "$setup" Return
wait_gone "$setup" || fail "Done did not close the View Setup sheet"
keys_to "$sharing" Return
wait_gone "$sharing" || fail "the File Sharing dialog stayed open"

# 4. What the program serves.
python3 "$here/web_menus_check.py" web "$port" "$work/before.txt" "$work" "$format_name" ||
  fail "the web pages are not as expected"
/usr/bin/python3 "$here/web_menus_check.py" remote "$work/before.txt" $driver || fail "the remote plug-in's replies are not as expected"

# 5. After the end: the records as before, the view setup stored.
exit_program
[ "$code" = 0 ] || fail "tools/run ended with $code: $(tail -5 "$work/run.out")"
tq records "$(winpath "$copy")" >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >/dev/null || fail "the records changed: $(diff "$work/before.txt" "$work/after.txt" | head)"
stored=$(tq get "$(winpath "$copy")" 02/19/01)
layouts=$(tq layouts "$(winpath "$copy")" | sed -n 's/^layout [0-9]* key \([0-9A-F]*\) .*/\1/p' | tr '\n' ' ')
python3 - "$stored" "$layouts" <<'PY' || fail "the stored view setup $stored (layouts $layouts)"
import struct, sys
record = bytes.fromhex(sys.argv[1])
orders, order_list = sys.argv[2].split()[:2]
length, version, mode, _, table, form, search, style = struct.unpack(">BBBB6s6s6sB", record[:23])
def key(k):
    return k[:1 + k[0]].hex().upper() if k[0] else "-"
got = (length, mode, key(table), key(form), key(search), style)
assert got == (22, 1, order_list, orders, order_list, 2), got
print("ok   the view setup stored:", got)
PY
echo "web_menus_test: passed" >&2
