#!/usr/bin/env bash
# Builds a libFuzzer target with clang++ (under AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs it for SECONDS (default 60) from a random seed, growing its corpus in
# build-fuzz/corpus[-options]/. FUZZ_TARGET chooses the target: deck (the default: decks, key
# scripts, picture files, printers, screenshots and listings, seeded from tests/data/ and
# examples/ as fuzz/deck_fuzzer.h describes) or options (the command line and key-script
# parsing). FUZZ_WORKERS=N fuzzes in N processes. FUZZ_RUNS=N instead replays the inputs in
# tests/data/fuzz/ and then runs N inputs in one process from the fixed seed FUZZ_SEED (default
# 1), starting from the seeds alone, in a fixed environment, so that the inputs and their order
# are the same each time; it ends with digests of the inputs kept and of libFuzzer's lines for
# them, to compare two runs by (FUZZ_BUILD/fixed-TARGET.kept and .lines hold what they digest,
# fuzz-fixed-TARGET.log the whole output).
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
limits=(-timeout=20 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 -print_funcs=0)
# An input slower than 10 s is written as slow-unit-*: shown, but not a find, since how slow it
# is depends on the machine's load.
finds() { ls "$build/artifacts" | grep -cv '^slow-unit-' || true; }
# The replay and the fixed run give the test command its verdict, which must not turn on the
# machine's load: an input that takes 15 s on a busy machine is no time-out there, while an
# endless one still ends the run, after two minutes.
verdict_limits=("${limits[@]}" -timeout=120)
before=$(finds)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
if [[ -n "$runs" ]]; then
  if [[ $target == deck ]]; then
    echo "replaying tests/data/fuzz/"
    inputs=("$root"/tests/data/fuzz/*)
    "$build/fuzz/${target}_fuzzer" "${verdict_limits[@]}" -artifact_prefix="$build/artifacts/" \
      "${inputs[@]}" || status=$?
  fi
  if [[ $status -eq 0 ]]; then
    # A corpus of the seeds alone, not the one longer runs grow, and one process that does not
    # look for inputs other processes add. The fuzzer mutates with values it saw compared, and
    # some of them are addresses (of stack buffers, heap blocks and mappings: std::string's
    # overlap test compares its buffer with the text put in, for one), so whatever moves memory
    # about from run to run is held fixed as well: no address randomisation; the same
    # environment, and arguments of the same length whatever the build folder's path (both lie
    # on the stack); no memory given back to the system on a timer (that maps a buffer at a
    # moment the machine's speed sets, and every later mapping lies elsewhere); no alternate
    # signal stack (AddressSanitizer maps one for libFuzzer's memory-watch thread when that
    # thread first runs, a moment the scheduler sets); no report of slow inputs (writing one
    # allocates, and whether an input is slow depends on the load). The fuzzers' programs also
    # start each thread in turn (fuzz/threads_in_turn.cpp: a thread's start allocates too). A stack overflow fails the
    # run without writing its input. The fuzzer runs in fixed-TARGET/run and the target's own folder
    # is made beside it (fuzz/own_folder.h), so that the relative names reach the same files from
    # both: a crash or a time-out is written while the input runs in its folder.
    rm -rf "$build/corpus-fixed-$target" "$build/fixed-$target"
    mkdir -p "$build/corpus-fixed-$target" "$build/fixed-$target/run"
    fixed=()
    if setarch "$(uname -m)" -R true 2>/dev/null; then
      fixed=(setarch "$(uname -m)" -R)
    else
      echo "fuzz.sh: cannot turn address randomisation off; the inputs may vary from run to run" >&2
    fi
    log=$build/fuzz-fixed-$target.log
    set +e
    (cd "$build/fixed-$target/run" && env -i PATH=/usr/bin:/bin TMPDIR=.. \
      ASAN_OPTIONS="$ASAN_OPTIONS:allocator_release_to_os_interval_ms=-1:use_sigaltstack=0" \
      UBSAN_OPTIONS="$UBSAN_OPTIONS" "${fixed[@]}" "../../fuzz/${target}_fuzzer" \
      "${verdict_limits[@]}" \
      -artifact_prefix=../../artifacts/ -purge_allocator_interval=-1 -report_slow_units=100000 \
      -seed="${FUZZ_SEED:-1}" -runs="$runs" -reload=0 "$@" "../../corpus-fixed-$target" \
      "../../seeds-$target") 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    set -e
    rm -rf "$build/fixed-$target"
    # Two runs of the same commit try the same inputs in the same order and keep the same ones:
    # the digests of the inputs kept (their names are their SHA-1) and of the fuzzer's lines for
    # them (without the speed and memory figures) tell two runs apart at a glance.
    ls "$build/corpus-fixed-$target" >"$build/fixed-$target.kept"
    grep -E '^#[0-9]+[[:space:]]+(NEW|REDUCE)' "$log" |
      sed -E 's/ exec\/s: [0-9]+//; s/ rss: [0-9]+Mb//' >"$build/fixed-$target.lines" || true
    digest() { echo "$(wc -l <"$1") $2, digest $(sha256sum <"$1" | cut -c1-16)"; }
    echo "fuzz.sh: $target, seed ${FUZZ_SEED:-1}, $runs inputs: $(digest "$build/fixed-$target.kept" \
      kept); $(digest "$build/fixed-$target.lines" "new-input lines")"
  fi
else
  mkdir -p "$corpus"
  workers=()
  if [[ -n "${FUZZ_WORKERS:-}" ]]; then
    workers=(-fork="$FUZZ_WORKERS" -ignore_crashes=0 -ignore_ooms=0 -ignore_timeouts=0)
  fi
  "$build/fuzz/${target}_fuzzer" "${limits[@]}" -artifact_prefix="$build/artifacts/" \
    -max_total_time="$seconds" "${workers[@]}" "$@" "$corpus" "$seeds" || status=$?
fi
after=$(finds)
if [[ $status -eq 0 && $after -gt $before ]]; then
  echo "fuzz.sh: $((after - before)) new input(s) in $build/artifacts/" >&2
  status=1
fi
exit "$status"
