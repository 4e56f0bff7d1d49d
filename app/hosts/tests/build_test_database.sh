#!/usr/bin/env bash
# Builds a test database with tqdb from a description file, replacing the
# file of an earlier run; under Wine when a runner is given. Each
# "#tqdb COMMAND ARGUMENTS" comment of the description then runs as
# "tqdb COMMAND DATABASE ARGUMENTS" (a relationship, a record put by key);
# each "#tqdb> OUTPUT COMMAND ARGUMENTS" comment after them writes what
# tqdb prints to OUTPUT beside the database, for the test to compare with.
# usage: build_test_database.sh <wine-run or ""> <tqdb> <database> <description>
set -euo pipefail
wine_run=$1 tqdb=$2 database=$3 description=$4
cd "$(dirname "$database")"
rm -f "$database"
run_tqdb() {
  if [ -n "$wine_run" ]; then "$wine_run" "$tqdb" "$@"; else "$tqdb" "$@"; fi
}
# What tqdb said is shown when a step fails (the steps' output is otherwise
# not wanted).
trap 'status=$?; [ $status -eq 0 ] || { echo "building $database failed ($status):" >&2; cat "$database.log" >&2 2>/dev/null; }' EXIT
if [ -n "$wine_run" ]; then
  run_tqdb build "$(basename "$database")" "Z:${description//\//\\}" >"$database.log" 2>&1
else
  run_tqdb build "$(basename "$database")" "$description" >"$database.log" 2>&1
fi
while read -r command arguments; do
  read -r -a arguments <<<"$arguments"
  run_tqdb "$command" "$(basename "$database")" "${arguments[@]}" >"$database.log" 2>&1
done < <(sed -n 's/^#tqdb //p' "$description")
while read -r output command arguments; do
  read -r -a arguments <<<"$arguments"
  run_tqdb "$command" "$(basename "$database")" "${arguments[@]}" | tr -d '\r' >"$output"
done < <(sed -n 's/^#tqdb> //p' "$description")
