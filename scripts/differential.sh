#!/usr/bin/env bash
# Builds tolvane and velmira four ways - g++ Release, g++ Debug, clang++ Release, and g++ Release
# for this machine's own processor (-march=native: with FMA where it has it) - in build-diff/,
# and checks that all of them list and draw the same decks byte for byte: every deck of
# tests/data/ and examples/ and RANDOM (default 300) random decks of a fixed seed.
# Usage: scripts/differential.sh [RANDOM [SEED]]
# A deck that comes out differently is named with the first row that differs, and kept in
# build-diff/failures/ with its key script; the script fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
random_decks=${1:-300}
seed=${2:-14}
out=$root/build-diff
jobs=$(nproc 2>/dev/null || echo 2)
"$root/scripts/install-deps.sh" --test

# The builds are the diff-* presets of CMakePresets.json, each in build-diff/NAME.
build() {
  local name=$1
  (cd "$root" && cmake --preset "diff-$name" >/dev/null)
  cmake --build "$out/$name" -j "$jobs" --target tolvane velmira >/dev/null
}
build gcc-release
build gcc-debug
build clang-release
build gcc-native

rm -rf "$out/failures"
# Debian's own interpreter first, for its python3-pil.
python=$(command -v /usr/bin/python3 || command -v python3)
"$python" "$root/tests/differential/compare_builds.py" \
  --build "g++ Release=$out/gcc-release" --build "g++ Debug=$out/gcc-debug" \
  --build "clang++ Release=$out/clang-release" --build "g++ Release native=$out/gcc-native" \
  --data "$root/tests/data" --examples "$root/examples" \
  --random "$random_decks" --seed "$seed" --failures "$out/failures" --jobs "$jobs"
