#!/usr/bin/env bash
# Runs the Standard File open dialog on the display and drives it from
# outside: the dialog appears centred on the screen (a screenshot, kept as
# the test's artifact, shows the dialog's face colour inside its frame and
# the desktop around it), a file name typed with xdotool is chosen, and the
# reply holds that name and the folder the dialog showed.
# usage: file_dialog_test.sh <wine-run> <file_dialog_demo.exe> <screenshot.png>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=display_wait.sh
. "$here/display_wait.sh"

if [ "${1:-}" = --on-display ]; then
  wine_run=$2 demo=$3 shot=$4 work=$5
  (cd "$work/files" && exec "$wine_run" "$demo") >"$work/out.txt" 2>"$work/stderr.txt" &
  pid=$!
  if ! wait_for '^dialog-ready' "$work/out.txt" "$pid"; then
    echo "the dialog did not appear" >&2
    cat "$work/out.txt" "$work/stderr.txt" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  import -window root "$shot"
  read -r _ fx fy fw fh < <(grep '^name-field ' "$work/out.txt" | tr -d '\r')
  [ "$fw" -gt 0 ] || { echo "the dialog has no file name field" >&2; kill "$pid"; exit 1; }
  # Keys go to the dialog's own X window, so that a window of another
  # program on the shared display cannot take them.
  window=$(xdotool search --name '^Open a table$' | head -1)
  [ -n "$window" ] || { echo "no window named 'Open a table'" >&2; kill "$pid"; exit 1; }
  xdotool mousemove $((fx + fw / 2)) $((fy + fh / 2)) click 1
  xdotool type --window "$window" --delay 20 "Beta.tq5"
  xdotool key --window "$window" Return
  if ! wait_for '^reply' "$work/out.txt" "$pid"; then
    echo "the dialog did not end" >&2
    cat "$work/out.txt" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  wait "$pid"
  exit 0
fi

wine_run=$1 demo=$2 shot=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
touch "$work/files/Alpha.tq5" "$work/files/Beta.tq5" "$work/files/notes.txt"
"$here/../../../tools/with-display" "$0" --on-display "$wine_run" "$demo" "$shot" "$work"
sed -i "s/\r$//" "$work/out.txt"
cat "$work/out.txt"

# Centred on the 1280 x 1024 screen.
read -r _ x y width height < <(grep '^dialog ' "$work/out.txt")
[ $(( (1280 - width) / 2 - x )) -ge -1 ] && [ $(( (1280 - width) / 2 - x )) -le 1 ] ||
  { echo "dialog at x=$x is not centred (width $width)" >&2; exit 1; }
[ $(( (1024 - height) / 2 - y )) -ge -1 ] && [ $(( (1024 - height) / 2 - y )) -le 1 ] ||
  { echo "dialog at y=$y is not centred (height $height)" >&2; exit 1; }

# The screenshot: the dialog's face colour just inside its lower left corner,
# not the desktop's colour just outside it.
pixel() { convert "$shot" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
face=$(sed -n 's/^face //p' "$work/out.txt")
inside=$(pixel $((x + 8)) $((y + height - 8)))
outside=$(pixel $((x - 8)) $((y + height + 8)))
[ "$inside" = "$face" ] || { echo "inside the dialog the screenshot shows $inside, expected the face $face" >&2; exit 1; }
[ "$outside" != "$face" ] || { echo "outside the dialog the screenshot also shows the face colour" >&2; exit 1; }
echo "screenshot shows the dialog centred"

# The chosen name, and the folder the dialog showed.
folder="Z:${work//\//\\}\\files\\"
expected="reply good=1 name=Beta.tq5 folder=$folder version=1 standard-file=0"
actual=$(grep '^reply' "$work/out.txt")
if [ "${actual,,}" != "${expected,,}" ]; then
  printf 'reply differs:\n%s\nexpected:\n%s\n' "$actual" "$expected" >&2
  exit 1
fi
echo "the dialog returned the chosen file"
