#!/usr/bin/env bash
# Builds everything and runs the whole test suite: once in the normal (Release) build and once
# more in a build under AddressSanitizer and UndefinedBehaviorSanitizer, with warnings as errors;
# checks that builds of other compilers and optimisation levels list and draw every deck alike;
# then replays the fuzzers' regression inputs and runs a fixed number of fuzzed inputs of each
# fuzzer from a fixed seed, so that every run of the same commit is given the same inputs in the
# same order (scripts/fuzz.sh SECONDS fuzzes longer, from random seeds).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --test
jobs=$(nproc 2>/dev/null || echo 2)

run_suite() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== normal build"
run_suite "$root/build" -DCMAKE_BUILD_TYPE=Release -DNECVIEW_WERROR=ON
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DNECVIEW_SANITIZE=ON -DNECVIEW_BENCH=OFF \
  -DNECVIEW_WERROR=ON
echo "== the same decks through four builds (g++ Release, Debug and native, clang++ Release)"
"$root/scripts/differential.sh"
echo "== deck fuzzer (clang++, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer): the"
echo "   regression inputs, then 40000 inputs from seed 1"
FUZZ_RUNS=40000 FUZZ_SEED=1 "$root/scripts/fuzz.sh"
echo "== command-line fuzzer: 200000 inputs from seed 1"
FUZZ_TARGET=options FUZZ_RUNS=200000 FUZZ_SEED=1 "$root/scripts/fuzz.sh"
