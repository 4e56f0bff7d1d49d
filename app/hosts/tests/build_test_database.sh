#!/usr/bin/env bash
# Builds a test database with tqdb from a description file, replacing the
# file of an earlier run; under Wine when a runner is given. Each
# "#tqdb COMMAND ARGUMENTS" comment of the description then runs as
# "tqdb COMMAND DATABASE ARGUMENTS" (a relationship, a record put by key).
# usage: build_test_database.sh <wine-run or ""> <tqdb> <database> <description>
set -euo pipefail
wine_run=$1 tqdb=$2 database=$3 description=$4
cd "$(dirname "$database")"
rm -f "$database"
run_tqdb() {
  if [ -n "$wine_run" ]; then "$wine_run" "$tqdb" "$@" >/dev/null; else "$tqdb" "$@" >/dev/null; fi
}
if [ -n "$wine_run" ]; then
  run_tqdb build "$(basename "$database")" "Z:${description//\//\\}"
else
  run_tqdb build "$(basename "$database")" "$description"
fi
while read -r command arguments; do
  read -r -a arguments <<<"$arguments"
  run_tqdb "$command" "$(basename "$database")" "${arguments[@]}"
done < <(sed -n 's/^#tqdb //p' "$description")
