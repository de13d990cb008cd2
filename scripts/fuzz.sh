#!/usr/bin/env bash
# Builds a libFuzzer target with clang++ (under AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs it for SECONDS (default 60), growing its corpus in
# build-fuzz/corpus[-options]/. FUZZ_TARGET chooses the target: deck (the default: decks, key
# scripts, picture files, printers, screenshots and listings, seeded from tests/data/ and
# examples/) or options (the command line and key-script parsing). FUZZ_WORKERS=N fuzzes in N
# processes. Further arguments go to libFuzzer. An input that shows a fault is written to
# build-fuzz/artifacts/ and the script fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=$root/build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)
target=${FUZZ_TARGET:-deck}
"$root/scripts/install-deps.sh" --test

# The fuzz preset of CMakePresets.json.
(cd "$root" && cmake --preset fuzz >/dev/null)
cmake --build "$build" -j "$jobs" --target "${target}_fuzzer"

seeds=$build/seeds-$target
rm -rf "$seeds"
mkdir -p "$seeds" "$build/artifacts"
shopt -s nullglob
case $target in
  deck)
    corpus=$build/corpus
    # The first byte of an input chooses the reading (bit 1: relaxed), the program (bit 2: the
    # one that mirrors), the display (bit 4: 640 x 350 only), a key script (bit 8), the printer
    # (bits 16, 32), the listing (bit 64) and a screenshot (bit 128); the byte after the key count
    # also chooses the NEC-2 reading (16) and the --segments listing (32). Each seed deck goes in
    # with a few settings, once with a script that presses every picture, print and entry key,
    # and read as NEC-2 engines read it, drawn and listed.
    for deck in "$root"/tests/data/*.nec "$root"/tests/data/nec2/*.nec "$root"/examples/*.nec; do
      name=$(basename "$deck" .nec)
      python3 - "$deck" "$seeds/$name" <<'PY'
import sys
deck = open(sys.argv[1], "rb").read()
named = ["ESC", "ENTER", "SPACE", "TAB", "BKSP", "UP", "DOWN", "LEFT", "RIGHT", "PGUP", "PGDN",
         "HOME", "END", "INS", "DEL"] + [f"F{i}" for i in range(1, 11)]
def key(token):
    return named.index(token) if token in named else len(named) + ord(token) - 32
script = "PGUP n 1 2 BKSP 3 ENTER + - c t o B L RIGHT UP 4 HOME O".split()
keys = bytes(key(t) for t in script)
for settings in (0, 1, 6, 64, 65):
    open(f"{sys.argv[2]}-{settings}.nec", "wb").write(bytes([settings]) + deck)
for printer in range(4):
    settings = 8 | printer << 4 | (128 if printer == 1 else 0)
    open(f"{sys.argv[2]}-keys-{printer}.nec", "wb").write(
        bytes([settings, len(keys), 2 + (8 if printer == 3 else 0)]) + keys + deck)
for settings, listing in ((8, 16), (8 | 64, 16), (8 | 64, 32)):
    open(f"{sys.argv[2]}-nec2-{settings}-{listing}.nec", "wb").write(
        bytes([settings, 0, listing]) + deck)
PY
    done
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
mkdir -p "$corpus"

workers=()
if [[ -n "${FUZZ_WORKERS:-}" ]]; then workers=(-fork="$FUZZ_WORKERS"); fi
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
  -max_len=16384 -print_final_stats=1 -print_funcs=0 -artifact_prefix="$build/artifacts/" "${workers[@]}" "$@" \
  "$corpus" "$seeds"
