#!/usr/bin/env bash
# Plants faults in the source one at a time and runs the test suite against each: a fault the
# suite passes has survived, and shows a behaviour no test pins down. Not part of the test command.
#
#   scripts/mutation_run.sh MUTATIONS [WORK]
#
# MUTATIONS has one fault a line, "FILE :: SED-SCRIPT" (blank lines and lines starting with #
# are skipped), e.g.
#   src/check/pair_rules.cpp :: s/ || (b_on_a\[0\] && b_on_a\[1\])//
# The sed script must change FILE (one that does not is reported as not applied). Everything
# happens in a copy of the committed tree under WORK (default: a new temporary folder), so that
# no fault can reach the working tree or a commit. One line a fault goes to standard output:
# killed (with the first test that failed), survived, not applied, or not built.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list=$(realpath "$1")
work=${2:-$(mktemp -d)}
jobs=${MUTATION_JOBS:-4}
tree=$work/tree
mkdir -p "$tree"
# The committed tree, not the working one: what is tested is what is on the branch.
git -C "$root" archive HEAD | tar -x -C "$tree"
cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNECVIEW_WERROR=ON \
  -DNECVIEW_BENCH=OFF >/dev/null
if ! cmake --build "$tree/build" -j "$jobs" >"$work/build.log" 2>&1; then
  echo "the unchanged tree does not build: $work/build.log" >&2
  exit 1
fi
if ! ctest --test-dir "$tree/build" -j "$jobs" --timeout 300 >"$work/suite.log" 2>&1; then
  echo "the unchanged tree fails its suite: $work/suite.log" >&2
  exit 1
fi
n=0 killed=0 survived=0
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in '' | '#'*) continue ;; esac
  file=${line%% :: *}
  script=${line#* :: }
  n=$((n + 1))
  original=$work/original
  cp "$tree/$file" "$original"
  sed -i -e "$script" "$tree/$file"
  if cmp -s "$original" "$tree/$file"; then
    echo "$n not applied: $line"
  elif ! cmake --build "$tree/build" -j "$jobs" >"$work/mutant-$n.build.log" 2>&1; then
    echo "$n not built: $line"
  else
    # Stops at the first failure; a test hung by the fault is ended by the time-out and fails.
    ctest --test-dir "$tree/build" -j "$jobs" --timeout 300 --stop-on-failure \
      >"$work/mutant-$n.log" 2>&1
    failed=$(grep -m1 -E '\*\*\*(Failed|Timeout|Exception)|\(Failed\)|\(Timeout\)|\(SEGFAULT\)|\(Subprocess aborted\)|Exception:' "$work/mutant-$n.log" | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: //; s/ \.+.*//')
    if grep -q '100% tests passed' "$work/mutant-$n.log"; then
      survived=$((survived + 1))
      echo "$n SURVIVED: $line"
    else
      killed=$((killed + 1))
      echo "$n killed by ${failed:-?}: $line"
    fi
  fi
  cp "$original" "$tree/$file"
done <"$list"
# The tree as it was, for the next run in the same folder.
cmake --build "$tree/build" -j "$jobs" >/dev/null 2>&1
echo "$killed of $((killed + survived)) built faults killed, $survived survived ($n listed)"
