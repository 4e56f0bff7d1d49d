# What the program's tests under Wine on the display share: the work
# folder and the processes to end, Windows paths and the registry, and the
# waits for event-log lines, windows, menus and the program's end.
# Sourced after `wine_run`, `program` and `test_name` are set. A test that
# keeps a trace sets `log` after sourcing; a failure then shows its end. A
# test with more to undo at its end defines `cleanup_more`.
# Tesseract's own threads spin against each other on a loaded machine
# (minutes for one screen); one thread reads a screen in seconds.
export OMP_THREAD_LIMIT=1
build_dir=$(cd "$(dirname "$program")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
export TABULO_WINE_BUILD_DIR=$build_dir
work=$(mktemp -d)
pids=()
pid=""
log=""
cleanup() {
  for p in "${pids[@]}" $pid; do kill "$p" 2>/dev/null; done
  if declare -F cleanup_more >/dev/null; then cleanup_more; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$test_name: $*" >&2
  if [ -n "$log" ] && [ -f "$log" ]; then
    echo "--- trace:" >&2
    tail -60 "$log" >&2
  fi
  exit 1
}
root='HKCU\Software\Tabulo\Tabulo Pro\5.0'
reg() { "$wine_run" reg "$@" 2>/dev/null | tr -d '\r'; }
winpath() { echo "Z:${1//\//\\}"; }
# A Windows console tool under Wine, without carriage returns: `wine_tool`
# prints its stderr after its stdout, `wine_tool_quiet` drops it. On a loaded
# machine a Wine start can fail before the tool runs (a failing status and
# nothing but Wine's own lines): that start alone is tried again, so a
# failure of the tool itself, which says why, fails once.
wine_tool() { run_wine_tool keep "$@"; }
wine_tool_quiet() { run_wine_tool drop "$@"; }
run_wine_tool() {
  local keep=$1 out status err=$work/.wine_tool_stderr
  shift
  for _ in 1 2 3; do
    out=$("$wine_run" "$@" 2>"$err")
    status=$?
    [ "$status" -eq 0 ] && break
    { printf '%s\n' "$out"; cat "$err"; } | grep -qv -e '^wine: ' -e '^[[:space:]]*$' && break
  done
  { [ -z "$out" ] || printf '%s\n' "$out"; [ "$keep" = drop ] || cat "$err"; } | tr -d '\r'
  return "$status"
}
# Ends the test prefix's Wine session, so the next test starts from a fresh one.
stop_wine() { wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; }
# Ends the Wine session and forgets the preferences the program stored, from
# the hive file the ended session wrote (starting Wine only to delete a key
# would cost seconds each time).
helpers_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools" && pwd)
# tools/run on this build with the run folder $run_dir, in the background:
# `pid` is its script's, `frame` the program's frame once shown. tools/run
# first sets up and checks the build, which a busy machine stretches: the
# frame is waited for while the script lives.
start_tools_run() {
  TABULO_RUN_BUILD_DIR=$build_dir TABULO_RUN_DIR=$run_dir "$helpers_tools/run" "$@" >"$work/run.out" 2>&1 &
  pid=$!
  pids+=("$pid")
  frame=""
  for _ in $(seq 5); do
    frame=$(program_window frame) && break
    kill -0 "$pid" 2>/dev/null || break
  done
  [ -n "$frame" ] || fail "tools/run showed no frame: $(tail -5 "$work/run.out")"
}
forget_program_settings() {
  stop_wine
  [ ! -f "$WINEPREFIX/user.reg" ] ||
    "$helpers_tools/forget-registry-key" "$WINEPREFIX/user.reg" "${root#HKCU\\}"
}

wait_line() {
  local file=$1 pattern=$2
  for _ in $(seq 300); do
    # grep reads to the end: one leaving early would fail the pipe under pipefail.
    tr -d '\r' <"$file" 2>/dev/null | grep -- "$pattern" >/dev/null && return 0
    sleep 0.2
  done
  return 1
}
# Waits until the trace $log holds a line matching $2 (extended regular
# expressions) after its last line matching $1: a window drawn again after
# a change that the trace names.
wait_line_after() {
  for _ in $(seq 300); do
    tr -d '\r' <"$log" 2>/dev/null |
      awk -v after="$1" -v want="$2" '$0 ~ after { at = NR } at && NR > at && $0 ~ want { seen = 1 } END { exit !seen }' &&
      return 0
    sleep 0.2
  done
  return 1
}
# Waits until the file holds at least $3 lines matching the pattern: for a
# trace line the program writes again on each opening of the same dialog.
wait_lines() {
  local file=$1 pattern=$2 count=$3
  for _ in $(seq 300); do
    [ "$(tr -d '\r' <"$file" 2>/dev/null | grep -c -- "$pattern")" -ge "$count" ] && return 0
    sleep 0.2
  done
  return 1
}
wait_window() {
  local pattern=$1 pid=$2
  for _ in $(seq 300); do
    local id
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# The dialog titled like the pattern, raised and activated by a click on its
# caption: without a window manager, the frame's X window can end up above a
# dialog that a dialog it owned, or an alert, has just given back.
activate_dialog() {
  local dialog
  dialog=$(wait_window "$1" "$pid") || fail "no window $1"
  xdotool windowraise "$dialog"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click 1
  focus_window "$dialog"
}
# Gives the window $1 (an id) the X focus. Without a window manager only
# Wine asks for the focus of a window it shows, and on a loaded machine
# that request has been seen to go unanswered: a dialog shown without the
# focus for half a minute, its keys going to the window under the pointer.
focus_window() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; }
# Keys to a window of the program titled like the pattern, focused first,
# then typed one by one (a modifier typed at full speed can be lost on the
# way through Wine).
titled_keys() {
  local pattern=$1 window
  shift
  window=$(wait_window "$pattern" "$pid") || fail "no window $pattern"
  focus_window "$window"
  xdotool key --clearmodifiers --delay 150 "$@"
}
# Keys to that dialog.
dialog_keys() {
  activate_dialog "$1"
  shift
  xdotool key --clearmodifiers --delay 120 "$@"
}
wait_gone() {
  local id=$1
  for _ in $(seq 150); do
    xdotool getwindowname "$id" >/dev/null 2>&1 || return 0
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$id" || return 0
    sleep 0.2
  done
  return 1
}
visible_windows() { xdotool search --onlyvisible --classname '^qvpro50\.exe$' 2>/dev/null; }
# Sends keys and waits until a window of the program shows that did not
# before (a menu). Compared by id, not counted: a progress window or dialog
# going away meanwhile would hide the menu in a count.
open_popup() {
  local before
  before=$(visible_windows | sort)
  xdotool key --clearmodifiers "$@"
  for _ in $(seq 50); do
    [ -n "$(comm -13 <(echo "$before") <(visible_windows | sort))" ] && return 0
    sleep 0.1
  done
  return 1
}
# A menu of the bar in the frame $frame opened by its keys ($1), then the
# keys of the item ($2...).
frame_menu() {
  local opener=$1
  shift
  xdotool windowfocus --sync "$frame" 2>/dev/null
  open_popup "$opener" || fail "the menu of $opener did not open"
  xdotool key "$@"
}
# Keys ($2...) to the dialog titled like the pattern $1 that close it (OK,
# Cancel, Escape): waits until that dialog is gone, so that the next keys go
# to the window it gives back.
close_dialog() {
  local dialog
  dialog=$(wait_window "$1" "$pid") || fail "no window $1"
  dialog_keys "$@"
  wait_gone "$dialog" || fail "the window $1 stayed after ${*:2}"
}
wait_exit() {
  local pid=$1
  for _ in $(seq 150); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      code=$?
      return 0
    fi
    sleep 0.2
  done
  return 1
}
# Presses a key (through the test's own `keys`) until a window titled as
# the pattern shows, three times at most, since a key can be lost while the
# window is still drawing: the window's id, or failure when the program
# ended or nothing showed.
key_until_window() {
  local key=$1 pattern=$2 pid=$3 id
  for _ in 1 2 3; do
    keys "$key"
    for _ in $(seq 50); do
      id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1)
      [ -n "$id" ] && { echo "$id"; return 0; }
      kill -0 "$pid" 2>/dev/null || return 1
      sleep 0.2
    done
  done
  return 1
}
keys_to() {
  local id=$1
  shift
  focus_window "$id"
  xdotool key --clearmodifiers "$@"
}
# The frame (titled "Tabulo Pro", with the document's name while one is
# open) or an alert (a small window titled "Tabulo Pro"). Waited for as long
# as the program's start may take on a loaded machine (up to three minutes:
# on two cores shared with seven other tests' one has taken more than one).
# A second argument names a window passed over (another copy's frame).
program_window() {
  local kind=$1 except=${2:-}
  for _ in $(seq 900); do
    local id
    for id in $(xdotool search --onlyvisible --name '^Tabulo Pro' 2>/dev/null); do
      [ "$id" = "$except" ] && continue
      eval "$(xdotool getwindowgeometry --shell "$id")"
      if { [ "$kind" = frame ] && [ "$WIDTH" -ge 600 ]; } || { [ "$kind" = alert ] && [ "$WIDTH" -lt 600 ]; }; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.2
  done
  return 1
}
# Quits the program $pid through File > Exit of its frame and waits for its end.
quit_program() {
  local frame
  frame=$(program_window frame) || fail "no frame to quit"
  keys_to "$frame" alt+f x
  wait_exit "$pid" || fail "the program did not end"
}
# Whether tesseract reads the text $2 in the window $1 (its screenshot
# scaled to 200, 300 and 150 %, found as a page of blocks and then as one
# block, for a page tesseract cannot cut into blocks), tried for about five
# seconds while it is drawn; the last reading is left in $work/$3.txt.
window_reads() {
  local window=$1 text=$2 base=$work/$3 scale segmentation
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    # Each scaling of a screenshot is made once: the second way of reading
    # takes the first's (scaling a window three times over costs more than
    # reading it).
    rm -f "$base"-{200,300,150}.png
    if import -window "$window" "$base.png"; then
      for segmentation in 3 6; do
        for scale in 200 300 150; do
          { [ -f "$base-$scale.png" ] || convert "$base.png" -colorspace Gray -resize "$scale%" "$base-$scale.png"; } &&
            tesseract "$base-$scale.png" "$base" --psm "$segmentation" >/dev/null 2>&1 &&
            grep -qF -- "$text" "$base.txt" && return 0
        done
      done
    fi
    sleep 0.5
  done
  return 1
}
# A click on a sheet's tab (this system's sheets do not take Ctrl+Tab) or a
# control's text, where tesseract finds its first word: the highest such
# word of the window.
click_tab() {
  local window=$1 word=$2 base=$work/tabs at="" psm
  for _ in 1 2 3 4 5; do
    for psm in 11 6; do
      import -window "$window" "$base.png" &&
        convert "$base.png" -colorspace Gray -resize 300% "$base-big.png" &&
        tesseract "$base-big.png" "$base" --psm "$psm" tsv >/dev/null 2>&1 || continue
      at=$(awk -F'\t' -v w="$word" 'NR > 1 && index($12, w) == 1 { print $8, int(($7 + $9 / 2) / 3), int(($8 + $10 / 2) / 3) }' \
             "$base.tsv" | sort -n | head -1)
      [ -n "$at" ] && break 2
    done
    sleep 0.5
  done
  [ -n "$at" ] || return 1
  read -r _ dx dy <<<"$at"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --sync $((X + dx)) $((Y + dy)) click 1
}
# The last line of the trace $log matching the pattern, waited for while the
# program $pid runs.
last_log_line() {
  for _ in $(seq 300); do
    local line
    line=$(grep -E "$1" "$log" 2>/dev/null | tail -1) && [ -n "$line" ] && { echo "$line"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# The maps of the Linux process that runs this test's program: the one of
# the processes naming it (the launcher scripts do too) with the program's
# image mapped (other builds may run theirs), in this test's Wine prefix
# (other tests run the same program beside this one).
program_maps() {
  local linux_pid
  for linux_pid in $(pgrep -f "$(echo "$program" | sed 's|/|.|g')"); do
    tr '\0' '\n' <"/proc/$linux_pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    if grep -q "$program" "/proc/$linux_pid/maps" 2>/dev/null; then
      cat "/proc/$linux_pid/maps"
      return 0
    fi
  done
  return 1
}
