#!/usr/bin/env python3
"""Refuses an include that reaches up the layers of src/: each folder may include only itself and
the folders below it, in the order console, fieldtext, geometry, deck, check, viewer, output,
shell, apps.
Prints every include that breaks the order and exits 1; exits 0 when there is none."""
import pathlib
import re
import sys

ORDER = ["console", "fieldtext", "geometry", "deck", "check", "viewer", "output", "shell", "apps"]
INCLUDE = re.compile(r'\s*#\s*include\s+"([^/"]+)/')


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in ORDER:
            faults.append(f"{path}: folder {folder} has no place in the layer order")
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target not in ORDER or ORDER.index(target) > ORDER.index(folder):
                faults.append(f"{path}:{number}: {folder} includes {target}: {line.strip()}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
