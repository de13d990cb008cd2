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

# The builds are the presets of CMakePresets.json.
run_suite() {
  local preset=$1
  cd "$root"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

echo "== normal build"
run_suite release
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
run_suite sanitize
echo "== the same decks through four builds (g++ Release, Debug and native, clang++ Release)"
"$root/scripts/differential.sh"
echo "== deck fuzzer (clang++, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer): the"
echo "   regression inputs, then 40000 inputs from seed 1"
FUZZ_RUNS=40000 FUZZ_SEED=1 "$root/scripts/fuzz.sh"
echo "== command-line fuzzer: 200000 inputs from seed 1"
FUZZ_TARGET=options FUZZ_RUNS=200000 FUZZ_SEED=1 "$root/scripts/fuzz.sh"
