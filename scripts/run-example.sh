#!/usr/bin/env bash
# Builds both programs and opens the viewer on a bundled example deck.
# Usage: scripts/run-example.sh [deck] [options...]   (default deck: examples/yagi3.nec)
# The example opens framed on its structure (--fit), so that a first look shows all of it; the
# programs' own first picture, without the option, is framed about the origin.
# The build is the Release build of build/, the one the test command builds there too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target tolvane velmira
deck=${1:-$root/examples/yagi3.nec}
shift || true
exec "$root/build/tolvane" --fit "$@" "$deck"
