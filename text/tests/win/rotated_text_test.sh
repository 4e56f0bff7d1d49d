#!/usr/bin/env bash
# A styled text drawn by the engine through the toolbox at 900, 1800 and
# 2700 (tenths of a degree) is its upright drawing turned: the pixel test
# writes the pictures, and check_rotated_text.py turns the upright one and
# compares the ink.
# usage: rotated_text_test.sh <wine-run> <text_toolbox_tests.exe>
set -euo pipefail
wine_run=$1 tests=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TABULO_ROTATED_TEXT_DIR="Z:${work//\//\\}" "$wine_run" "$tests" --gtest_filter='ToolboxRotatedText.*'
python3 "$(dirname "$0")/check_rotated_text.py" "$work"
echo "rotated_text_test: all checks passed"
