#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build at once, each on its corpus under tests/fuzz/corpus/:
#   run_fuzz.sh BUILD_DIR time SECONDS   fuzz each for SECONDS; new inputs are kept in the build
#                                        tree (BUILD_DIR/fuzz-corpus/<target>) for the next run
#   run_fuzz.sh BUILD_DIR runs N         the corpus, then N inputs more with a fixed seed
# A target may have a dictionary of tokens, tests/fuzz/<target>.dict. The corpora in the
# repository are only read. A finding is written to BUILD_DIR/fuzz-findings/
# and makes the run fail; copy it into the target's corpus once it is fixed.
set -uo pipefail
cd "$(dirname "$0")/../.."
build=$1 mode=$2 amount=$3
case $mode in
  time) limit=(-max_total_time="$amount") ;;
  runs) limit=(-runs="$amount" -seed=1) ;;
  *) echo "usage: $0 BUILD_DIR time SECONDS | runs N" >&2; exit 2 ;;
esac
logs=$build/fuzz-logs findings=$build/fuzz-findings
mkdir -p "$logs" "$findings"
scratch=$(mktemp -d "$build/fuzz-scratch-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

targets=()
for bin in "$build"/tests/fuzz/*_fuzz; do
  name=$(basename "$bin" _fuzz)
  seeds=tests/fuzz/corpus/$name
  [ -d "$seeds" ] || { echo "no corpus $seeds for $bin" >&2; exit 1; }
  if [ "$mode" = time ]; then work=$build/fuzz-corpus/$name; else work=$scratch/$name; fi
  mkdir -p "$work"
  dict=()
  [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
  "$bin" "${limit[@]}" "${dict[@]}" -timeout=25 -print_final_stats=1 -artifact_prefix="$findings/$name-" \
    "$work" "$seeds" >"$logs/$name.log" 2>&1 &
  targets+=("$name:$!")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/tests/fuzz" >&2; exit 1; }

failed=0
for entry in "${targets[@]}"; do
  name=${entry%%:*} pid=${entry##*:}
  if wait "$pid"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log")
    secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$logs/$name.log")
    echo "fuzz $name: ${runs:-?} inputs in ${secs:-?} s, no findings"
  else
    failed=1
    echo "fuzz $name: FAILED (log $logs/$name.log)"
    grep -E -A12 "^==[0-9]+==ERROR|runtime error|^SUMMARY|Test unit written" "$logs/$name.log" | head -40
  fi
done
exit $failed
