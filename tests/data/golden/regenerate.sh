#!/bin/sh
# Writes the golden print files again: every return of tests/data/returns printed by de91-tool in
# every mode on each printer, as tests/e2e/golden_print_test.cpp prints them.
#   tests/data/golden/regenerate.sh [BUILD_DIR]      (BUILD_DIR defaults to build)
# Review before keeping them: the drafts read as the forms when shown as text, e.g.
#   tr -d '\r' < tests/data/golden/form1_full.draft.epson9.prn | iconv -f CP437 -t UTF-8 | less
# and `git diff --stat tests/data/golden` names every file that changed.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target de91_e2e de91-tool
DE91_GOLDEN_WRITE=1 "$build/tests/de91_e2e" --gtest_filter='EveryModeAndPrinter/GoldenPrint.*'
