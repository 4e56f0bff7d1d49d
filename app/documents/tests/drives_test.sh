#!/usr/bin/env bash
# Runs the stored file reference tests over real drives of Wine: three
# folders of a temporary tree become drive letters of the test prefix
# (links in its "dosdevices"), two of them labelled ARCHIVE in their
# ".windows-label" and one without a label; the letters are the first three
# free ones from M on. Wine's mount manager learns a prefix's drives when it
# starts, so the test has a prefix of its own, whose services are stopped
# after it is made and start again once the drives are linked (the build's
# prefix serves other tests at the same time). The prefix and the tree go when
# the test ends.
# usage: drives_test.sh <wine-run> <app_documents_drives_tests.exe>
set -uo pipefail
wine_run=$1 tests=$2
own=$(mktemp -d)
tree=$(mktemp -d)
export TABULO_WINE_BUILD_DIR=$own
# The test opens no window. A second Wine session on the shared display would
# run a clipboard manager of its own, which takes the X clipboard over from
# the build's session and empties the clipboard of tests running beside it;
# with a display that cannot be opened its session stays off X.
export DISPLAY=:no-display
prefix=$own/wineprefix
cleanup() {
  WINEPREFIX=$prefix wineserver -k 2>/dev/null
  rm -rf "$tree" "$own"
}
trap cleanup EXIT
# The prefix is made by its first use.
"$wine_run" cmd /c exit >/dev/null 2>&1
[ -d "$prefix/dosdevices" ] || { echo "drives_test: no prefix at $prefix" >&2; exit 1; }
WINEPREFIX=$prefix wineserver -k 2>/dev/null
WINEPREFIX=$prefix wineserver -w 2>/dev/null
letters=()
for letter in m n o p q r s t u v w x y; do
  [ -e "$prefix/dosdevices/$letter:" ] || [ -L "$prefix/dosdevices/$letter:" ] || letters+=("$letter")
  [ "${#letters[@]}" -eq 3 ] && break
done
[ "${#letters[@]}" -eq 3 ] || { echo "drives_test: no free drive letters" >&2; exit 1; }
labels=(ARCHIVE ARCHIVE "")
drives=""
for i in 0 1 2; do
  mkdir -p "$tree/drive$i"
  [ -n "${labels[$i]}" ] && printf '%s\n' "${labels[$i]}" >"$tree/drive$i/.windows-label"
  ln -s "$tree/drive$i" "$prefix/dosdevices/${letters[$i]}:"
  drives+="${letters[$i]^^}:${labels[$i]} "
done
TABULO_TEST_DRIVES=$drives "$wine_run" "$tests"
