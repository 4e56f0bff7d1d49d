#!/usr/bin/env bash
# Builds a test database with tqdb from a description file, replacing the
# file of an earlier run; under Wine when a runner is given.
# usage: build_test_database.sh <wine-run or ""> <tqdb> <database> <description>
set -euo pipefail
wine_run=$1 tqdb=$2 database=$3 description=$4
cd "$(dirname "$database")"
rm -f "$database"
if [ -n "$wine_run" ]; then
  "$wine_run" "$tqdb" build "$(basename "$database")" "Z:${description//\//\\}" >/dev/null
else
  "$tqdb" build "$(basename "$database")" "$description" >/dev/null
fi
