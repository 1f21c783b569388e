#!/usr/bin/env bash
# Installs the Debian packages DE91 needs that the machine lacks, and says which.
#   tools/setup/install-packages.sh run|test [--dry-run]
# run: what building and starting de91 (and de91-paper, its PDF printer) needs;
# test: that and what every test (groff for the manual pages), the sanitizer builds, the fuzz
# targets and the benchmarks need.
# --dry-run names what would be installed and installs nothing. sudo is asked for only when the
# script does not run as root.
set -euo pipefail

usage() { echo "usage: $0 run|test [--dry-run]" >&2; exit 2; }
[ $# -ge 1 ] || usage
what=$1
dry=0
[ "${2:-}" = "--dry-run" ] && dry=1
[ $# -le 2 ] || usage

run_packages=(cmake make g++ ninja-build nlohmann-json3-dev libcairo2-dev fonts-dejavu-core)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev tmux clang poppler-utils valgrind groff-base)
case $what in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
updated=0
would=0

install() {
  local missing=()
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -gt 0 ] || return 0
  would=1
  if [ "$dry" -eq 1 ]; then
    echo "install-packages: would install: ${missing[*]}"
    return 0
  fi
  echo "install-packages: installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if [ "$updated" -eq 0 ]; then
    "${sudo_cmd[@]}" apt-get update -q
    updated=1
  fi
  "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
}

# The sanitizer runtime of the installed clang, or of the clang the package archive would install:
# its package carries clang's major version (libclang-rt-14-dev for clang 14).
clang_runtime() {
  local major=""
  if command -v clang >/dev/null 2>&1; then
    major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -1)
  else
    major=$(apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9][0-9]*\)$/\1/p' |
      head -1)
  fi
  [ -n "$major" ] && echo "libclang-rt-$major-dev"
}

install "${wanted[@]}"
if [ "$what" = test ]; then
  runtime=$(clang_runtime || true)
  if [ -n "$runtime" ]; then
    install "$runtime"
  else
    echo "install-packages: cannot tell which clang runtime to install (is clang installable?)" >&2
    [ "$dry" -eq 1 ] || exit 1
  fi
fi
if [ "$would" -eq 0 ]; then
  echo "install-packages: everything for '$what' is installed"
elif [ "$dry" -eq 0 ]; then
  echo "install-packages: installed what '$what' needs"
fi
