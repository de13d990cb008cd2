#!/usr/bin/env bash
# The fuzz build's compiler launcher: runs the compile command given with the tree's folder, the
# first argument, written relative to the build folder. The sanitizers keep the names of the
# source files in the program (for their reports), and their lengths move every constant and
# global after them; a deck named at one address in one clone and at another in the next is a
# different value to the fuzzer, which mutates with the values it sees compared. With relative
# names, a build folder at the same place in any clone gives the same program.
set -euo pipefail
root=$1
shift
relative=$(realpath -m --relative-to=. "$root")
args=()
for arg in "$@"; do args+=("${arg//"$root/"/"$relative/"}"); done
exec "${args[@]}"
