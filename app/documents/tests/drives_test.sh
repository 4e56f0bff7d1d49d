#!/usr/bin/env bash
# Runs the stored file reference tests over real drives of Wine: three
# folders of a temporary tree become drive letters of the test prefix
# (links in its "dosdevices"), two of them labelled ARCHIVE in their
# ".windows-label" and one without a label; the letters are the first three
# free ones from M on. Wine's mount manager learns a prefix's drives when it
# starts, so the services of the test's prefix (its sandbox's own) are stopped
# after it is made and start again once the drives are linked. The tree goes
# when the test ends, the prefix with the sandbox.
# usage: drives_test.sh <wine-run> <app_documents_drives_tests.exe>
set -uo pipefail
wine_run=$1 tests=$2
tree=$(mktemp -d)
[ -n "${WINEPREFIX:-}" ] || { echo "drives_test: run it in a sandbox (tools/with-display)" >&2; exit 1; }
prefix=$WINEPREFIX
cleanup() {
  wineserver -k 2>/dev/null
  rm -rf "$tree"
}
trap cleanup EXIT
# The prefix is made by its first use.
"$wine_run" cmd /c exit >/dev/null 2>&1
[ -d "$prefix/dosdevices" ] || { echo "drives_test: no prefix at $prefix" >&2; exit 1; }
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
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
