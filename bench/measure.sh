#!/usr/bin/env bash
# Measures what BENCHMARKS.md reports: instruction counts (callgrind), bytes sent to a real
# terminal (a pseudo-terminal), peak resident memory, and times (Google Benchmark, and medians
# of repeated whole-process runs).  Usage: bench/measure.sh [BUILD_DIR]  (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
bench=$build/bench
work=$(mktemp -d "${TMPDIR:-/tmp}/de91-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

command -v valgrind >/dev/null || { echo "measure.sh: valgrind is needed" >&2; exit 1; }

# Instructions of a command as a whole process, or only inside the functions of --toggle-collect.
# The command runs in a fixed environment (PATH, HOME, TERM and the DE91_ variables): the static C
# library's start-up reads every variable, about 500 instructions each, so the figures would
# otherwise follow the size of the measuring shell's environment.
instructions() {
  local keep=("PATH=$PATH" "HOME=${HOME:-/}" "TERM=$TERM") v
  while IFS= read -r v; do keep+=("$v"); done < <(env | grep '^DE91_')
  env -i "${keep[@]}" valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : //p'
  rm -f "$work/cg.out"
}

# A fresh drive C: with the options file of the tests and the typical return to recall.
fresh_drive() {
  local d=$work/$1
  rm -rf "$d"
  mkdir -p "$d/DE91" "$d/RETURNS"
  printf 'BC:\\RETURNS\r\nCC:\\DE91\r\nFN2YY\r\n' >"$d/DE91/DE91.OPT"
  cp "$bench/data/TYPICAL.MA1" "$d/RETURNS/"
  echo "$d"
}

# Median wall time in milliseconds of N runs of a command.
median_ms() {
  local n=$1
  shift
  for _ in $(seq "$n"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
  done | sort -n | awk '{ a[NR] = $1 } END { printf "%.2f ms", a[int((NR + 1) / 2)] / 1000 }'
}

typical=$bench/data/TYPICAL.MA1
full=$bench/data/FULL100.MA1
full_data=$bench/data/forms
export DE91_CLOCK="1992-04-10 09:30" TERM=xterm-256color

echo "== Link"
for program in de91 de91-tool; do
  if ldd "$build/$program" >/dev/null 2>&1; then echo "$program: dynamic"; else echo "$program: static"; fi
done

echo "== Batch: de91-tool as a whole process (instructions)"
printf '%-44s %12s\n' "de91-tool --version" "$(instructions "$build/de91-tool" --version)"
printf '%-44s %12s\n' "de91-tool calc TYPICAL.MA1" "$(instructions "$build/de91-tool" calc "$typical")"
printf '%-44s %12s\n' "de91-tool calc typical.json" \
  "$(instructions "$build/de91-tool" calc "$here/data/typical.json")"
printf '%-44s %12s\n' "de91-tool calc FULL100.MA1" \
  "$(instructions "$build/de91-tool" calc "$full" --data "$full_data")"

echo "== Paper: the typical return printed for an HP LaserJet, and its sheets drawn (instructions)"
if [ -x "$build/de91-paper" ]; then
  DE91_DRIVE_C=$work "$build/de91-tool" print "$typical" --printer 5 --out "$work/typical.prn"
  "$build/de91-paper" --printer hp --text "$work/typical.txt" "$work/typical.prn"
  sheets=$(( $(tr -cd '\f' <"$work/typical.txt" | wc -c) + 1 ))
  printed=$(DE91_DRIVE_C=$work instructions "$build/de91-tool" print "$typical" --printer 5 \
    --out "$work/again.prn")
  drawn=$(instructions "$build/de91-paper" --printer hp --pdf "$work/typical.pdf" "$work/typical.prn")
  text=$(instructions "$build/de91-paper" --printer hp --text "$work/again.txt" "$work/typical.prn")
  printf '%-44s %12s\n' "sheets" "$sheets"
  printf '%-44s %12s\n' "de91-tool print, whole process" "$printed"
  printf '%-44s %12s\n' "de91-paper --pdf, whole process" "$drawn"
  printf '%-44s %12s\n' "de91-paper --text, whole process" "$text"
  printf '%-44s %12s\n' "printing, per sheet" "$((printed / sheets))"
  printf '%-44s %12s\n' "drawing a PDF, per sheet" "$((drawn / sheets))"
  printf '%-44s %12s\n' "drawing per sheet / printing per sheet" \
    "$(awk -v d="$drawn" -v p="$printed" 'BEGIN { printf "%.1f", d / p }')"
fi

echo "== Many returns: de91-tool calc on a folder of 10,000 saved returns, one command (instructions)"
many=$work/many
mkdir -p "$many"
for i in $(seq -w 1 10000); do ln "$typical" "$many/R$i.MA1"; done
one=$(instructions "$build/de91-tool" calc "$many/R00001.MA1")
all=$(instructions "$build/de91-tool" calc "$many")
printf '%-44s %12s\n' "one return, alone" "$one"
printf '%-44s %12s\n' "10,000 returns in one command" "$all"
printf '%-44s %12s\n' "per return, in the command" "$((all / 10000))"
printf '%-44s %12s\n' "per return / one return alone" \
  "$(awk -v a="$all" -v o="$one" 'BEGIN { printf "%.2f", a / 10000 / o }')"
rm -rf "$many"

echo "== Operations on a return in memory (instructions of one call)"
for op in calc_all calc_return_list save recall screen_file screen_cache; do
  for size in typical full; do
    [ "$op" = calc_return_list ] && [ "$size" = typical ] && continue
    printf '%-44s %12s\n' "$op $size" \
      "$(instructions --toggle-collect='*bench::measured*' "$bench/de91_probe" "$op" "$size")"
  done
done

if [ -x "$bench/de91_draw_probe" ]; then
  echo "== Drawing sheets of 60 x 80 cells (instructions of one call)"
  for args in "pdf 1" "pdf 10" "png 1"; do
    printf '%-44s %12s\n' "de91_draw_probe $args" \
      "$(instructions --toggle-collect='*bench::measured*' "$bench/de91_draw_probe" $args)"
  done
fi

echo "== Interaction: de91 on an 80 x 25 pseudo-terminal (bytes written, instructions)"
drive=$(fresh_drive interaction)
DE91_DRIVE_C=$drive "$bench/de91_pty" "$here/interaction.keys" -- "$build/de91" >/dev/null
rm -rf "$work/dumps"
mkdir -p "$work/dumps"
DE91_DRIVE_C=$drive "$bench/de91_pty" --quiet 1500 --dumps "$work/dumps/cg.out" \
  "$here/interaction.keys" -- valgrind --log-file="$work/dumps/valgrind.log" --tool=callgrind \
  --callgrind-out-file="$work/dumps/cg.out" --dump-before=poll "$build/de91" |
  grep -v '^peak resident' | sed 's#  */[^ ]*$##'

echo "== First start-up, the data files installed into the program directory"
drive=$(fresh_drive first)
rm -rf "$work/dumps"
mkdir -p "$work/dumps"
printf 'start-up to main menu\t\n' >"$work/start.keys"
DE91_DRIVE_C=$drive "$bench/de91_pty" --quiet 1500 --dumps "$work/dumps/cg.out" "$work/start.keys" \
  -- valgrind --log-file="$work/dumps/valgrind.log" --tool=callgrind \
  --callgrind-out-file="$work/dumps/cg.out" --dump-before=poll "$build/de91" |
  grep -v '^peak resident' | sed 's#  */[^ ]*$##'

echo "== Peak resident memory of de91 opening every form of a Form 1 return"
drive=$(fresh_drive every)
DE91_DRIVE_C=$drive "$bench/de91_pty" "$here/every_form.keys" -- "$build/de91" | tail -1

echo "== Times: whole process, median of 21 runs"
printf '%-44s %12s\n' "de91-tool calc TYPICAL.MA1" "$(median_ms 21 "$build/de91-tool" calc "$typical")"
printf '%-44s %12s\n' "de91-tool calc FULL100.MA1" \
  "$(median_ms 21 "$build/de91-tool" calc "$full" --data "$full_data")"

echo "== Times: Google Benchmark, median of 5 repetitions"
"$bench/de91_return_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E '_median|^Benchmark|^---'
if [ -x "$bench/de91_draw_bench" ]; then
  "$bench/de91_draw_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    2>/dev/null | grep -E '_median'
fi
