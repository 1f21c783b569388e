#!/bin/sh
# Writes the golden print files again: every return of tests/data/returns printed by de91-tool in
# every mode on each printer driver, as tests/e2e/golden_print_test.cpp prints them.
#   tests/data/golden/regenerate.sh [BUILD_DIR]      (BUILD_DIR defaults to build)
# Review them as the sheets their printer prints, never as bytes: the page check of the golden
# test lays every file out with the printer emulator (run it, it prints what it finds), and
#   build/de91-paper --printer hp --text - tests/data/golden/form1_full.draft.laserjet.prn | less
#   build/de91-paper --printer epson9 --pdf /tmp/draft.pdf tests/data/golden/form1_full.draft.epson9.prn
# show a file's sheets as text or as a PDF (printers: epson9 epson24 ibm9 ibm24 hp).
# `git diff --stat tests/data/golden` names every file that changed.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target de91_e2e de91-tool
DE91_GOLDEN_WRITE=1 "$build/tests/de91_e2e" --gtest_filter='EveryModeAndPrinter/GoldenPrint.*'
"$build/tests/de91_e2e" --gtest_filter='GoldenPrintPages.*'
