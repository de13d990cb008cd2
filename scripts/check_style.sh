#!/usr/bin/env bash
# Checks the conventions of the project's own code (src/, tests/, bench/, fuzz/): fails on a
# source file that clang-format (version 14, the one the test command installs) would change
# under .clang-format, and on any warning of clang-tidy (version 14) under .clang-tidy.
# Usage: scripts/check_style.sh [--format | --tidy] [BUILD_DIR]
# clang-tidy reads the compilation database of BUILD_DIR (default: build/, configured with the
# release preset when it has none). Each finding is listed; the last lines give the counts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
which=both
case "${1:-}" in
  --format) which=format; shift ;;
  --tidy) which=tidy; shift ;;
esac
build=${1:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)
format=${CLANG_FORMAT:-clang-format-14}
tidy=${RUN_CLANG_TIDY:-run-clang-tidy-14}

mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')

unformatted=0
if [[ $which != tidy ]]; then
  for file in "${files[@]}"; do
    if ! "$format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
      echo "clang-format would change $file"
      unformatted=$((unformatted + 1))
    fi
  done
fi

warnings=0
if [[ $which != format ]]; then
  if [[ ! -f $build/compile_commands.json ]]; then
    cmake --preset release >/dev/null
    build=$root/build
  fi
  # Each translation unit of the project, its own headers included, once per warning.
  report=$(mktemp)  # removed on exit
  trap 'rm -f "$report"' EXIT
  # The project's clang builds leave out -Wdouble-promotion (CMakeLists.txt): so does clang-tidy.
  own="^$root/(src|tests|bench|fuzz)/"
  "$tidy" -p "$build" -j "$jobs" -quiet -extra-arg=-Wno-double-promotion -header-filter="$own" \
    "$own" 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' >"$report" || true
  grep -E '^/.*: (warning|error): ' "$report" | sort -u | sed "s|^$root/||" || true
  warnings=$(grep -E '^/.*: (warning|error): ' "$report" | sort -u | wc -l)
fi

[[ $which != tidy ]] && echo "files clang-format would change: $unformatted of ${#files[@]}"
[[ $which != format ]] && echo "clang-tidy warnings: $warnings"
[[ $unformatted -eq 0 && $warnings -eq 0 ]]
