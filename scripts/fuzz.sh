#!/usr/bin/env bash
# Builds the libFuzzer deck fuzzer with clang++ (under AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs it for SECONDS (default 60) on the seed decks of tests/data/ and
# examples/, growing the corpus in build-fuzz/corpus/. FUZZ_WORKERS=N fuzzes in N processes.
# Further arguments go to libFuzzer. An input that shows a fault is written to
# build-fuzz/artifacts/ and the script fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=$root/build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)
"$root/scripts/install-deps.sh" --test

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNECVIEW_FUZZ=ON -DNECVIEW_WERROR=ON -DNECVIEW_TESTS=OFF -DNECVIEW_BENCH=OFF \
  -DNECVIEW_WINDOW=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target deck_fuzzer

# The first byte of an input chooses the reading (bit 1: relaxed), the program (bit 2: the one
# that mirrors) and the display (bit 4: 640 x 350 only); each seed deck goes in with a few.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus" "$build/artifacts"
shopt -s nullglob
for deck in "$root"/tests/data/*.nec "$root"/examples/*.nec; do
  for settings in 0 1 6; do
    # shellcheck disable=SC2059 # the format is the octal escape of the settings byte
    { printf "\\$(printf '%03o' "$settings")"; cat "$deck"; } \
      >"$seeds/$(basename "$deck" .nec)-$settings.nec"
  done
done
# The inputs that once showed a fault seed the corpus as they are.
for input in "$root"/tests/data/fuzz/*; do cp "$input" "$seeds/"; done

workers=()
if [[ -n "${FUZZ_WORKERS:-}" ]]; then workers=(-fork="$FUZZ_WORKERS"); fi
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "$build/fuzz/deck_fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
  -max_len=16384 -print_final_stats=1 -print_funcs=0 -artifact_prefix="$build/artifacts/" "${workers[@]}" "$@" \
  "$build/corpus" "$seeds"
