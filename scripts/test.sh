#!/usr/bin/env bash
# Builds everything and runs the whole test suite: once in the normal (Release) build and once
# more in a build under AddressSanitizer and UndefinedBehaviorSanitizer, with warnings as errors;
# checks that builds of other compilers and optimisation levels list and draw every deck alike;
# then a minute of the deck fuzzer and half a minute of the command-line fuzzer.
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
echo "== deck fuzzer (clang++, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer), one minute"
"$root/scripts/fuzz.sh" 60
echo "== command-line fuzzer, half a minute"
FUZZ_TARGET=options "$root/scripts/fuzz.sh" 30
