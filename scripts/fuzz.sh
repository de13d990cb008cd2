#!/usr/bin/env bash
# Builds a libFuzzer target with clang++ (under AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs it for SECONDS (default 60) from a random seed, growing its corpus in
# build-fuzz/corpus[-options]/. FUZZ_TARGET chooses the target: deck (the default: decks, key
# scripts, picture files, printers, screenshots and listings, seeded from tests/data/ and
# examples/ as fuzz/deck_fuzzer.h describes) or options (the command line and key-script
# parsing). FUZZ_WORKERS=N fuzzes in N processes. FUZZ_RUNS=N instead replays the inputs in
# tests/data/fuzz/ and then runs N inputs in one process from the fixed seed FUZZ_SEED (default
# 1), starting from the seeds alone, so that the inputs and their order are the same each time.
# FUZZ_BUILD names another build folder. Further arguments go to libFuzzer. Any find (a crash, a
# sanitizer report, a leak, an input that runs out of memory or time) is written to
# build-fuzz/artifacts/ and the script fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${FUZZ_BUILD:-$root/build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)
target=${FUZZ_TARGET:-deck}
runs=${FUZZ_RUNS:-}
"$root/scripts/install-deps.sh" --test

# The fuzz preset of CMakePresets.json, in FUZZ_BUILD where that is set.
(cd "$root" && cmake --preset fuzz -B "$build" >/dev/null)
cmake --build "$build" -j "$jobs" --target "${target}_fuzzer" deck_fuzz_replay

seeds=$build/seeds-$target
rm -rf "$seeds"
mkdir -p "$seeds" "$build/artifacts"
shopt -s nullglob
case $target in
  deck)
    corpus=$build/corpus
    "$build/fuzz/deck_fuzz_replay" --seeds "$seeds" "$root"/tests/data/*.nec \
      "$root"/tests/data/nec2/*.nec "$root"/examples/*.nec
    # The inputs that once showed a fault seed the corpus as they are.
    for input in "$root"/tests/data/fuzz/*; do cp "$input" "$seeds/"; done
    ;;
  options)
    corpus=$build/corpus-options
    i=0
    for args in "--wires deck.nec" "--keys PGUP_n_1_ENTER_ESC --display ega deck.nec" \
                "--keys-file=ESC_HOME --zoom 16 -- --deck" "--screenshot s.png --printer=p x y" \
                "--relaxed --display=none --zoom=3 --version" "-h"; do
      printf '%s' "$args" | tr ' _' '\0 ' >"$seeds/args-$((i += 1))"
    done
    ;;
  *)
    echo "unknown FUZZ_TARGET $target: use deck or options" >&2
    exit 2
    ;;
esac

# Every kind of find fails the run, with workers too (fork mode passes over inputs that run out of
# memory or time, and over crashes, unless told not to). An input may take 20 seconds and 2 GB,
# far more than any deck needs under the sanitizers.
limits=(-timeout=20 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 -print_funcs=0
  -artifact_prefix="$build/artifacts/")
before=$(ls "$build/artifacts" | wc -l)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
if [[ -n "$runs" ]]; then
  if [[ $target == deck ]]; then
    echo "replaying tests/data/fuzz/"
    inputs=("$root"/tests/data/fuzz/*)
    "$build/fuzz/${target}_fuzzer" "${limits[@]}" "${inputs[@]}" || status=$?
  fi
  if [[ $status -eq 0 ]]; then
    # A corpus of the seeds alone, not the one longer runs grow, and one process that does not
    # look for inputs other processes add; without address randomisation, since where the heap
    # lies changes a few branches taken, and with them which inputs are kept.
    corpus=$build/corpus-fixed-$target
    rm -rf "$corpus"
    mkdir -p "$corpus"
    fixed=()
    if setarch "$(uname -m)" -R true 2>/dev/null; then
      fixed=(setarch "$(uname -m)" -R)
    else
      echo "fuzz.sh: cannot turn address randomisation off; the inputs may vary from run to run" >&2
    fi
    "${fixed[@]}" "$build/fuzz/${target}_fuzzer" "${limits[@]}" -seed="${FUZZ_SEED:-1}" -runs="$runs" -reload=0 \
      "$@" "$corpus" "$seeds" || status=$?
  fi
else
  mkdir -p "$corpus"
  workers=()
  if [[ -n "${FUZZ_WORKERS:-}" ]]; then
    workers=(-fork="$FUZZ_WORKERS" -ignore_crashes=0 -ignore_ooms=0 -ignore_timeouts=0)
  fi
  "$build/fuzz/${target}_fuzzer" "${limits[@]}" -max_total_time="$seconds" "${workers[@]}" "$@" \
    "$corpus" "$seeds" || status=$?
fi
after=$(ls "$build/artifacts" | wc -l)
if [[ $status -eq 0 && $after -gt $before ]]; then
  echo "fuzz.sh: $((after - before)) new input(s) in $build/artifacts/" >&2
  status=1
fi
exit "$status"
