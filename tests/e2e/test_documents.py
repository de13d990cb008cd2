"""The examples of the README and docs/ hold: every `$ tolvane ...` or `$ velmira ...` line of a
shown session, run from the source folder, prints what the lines after it show, exactly (a line
of `...` stands for any number of lines)."""
import glob
import os
import re
import shlex
import shutil

from e2e_support import main, run

PROGRAMS = ("tolvane", "velmira")


def source_root(c):
    return os.path.dirname(os.path.abspath(c.examples))


def documents(c):
    root = source_root(c)
    return [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "*.md")))


def sessions(text):
    """Each shown command and the lines it prints, from the blocks of the text that hold them."""
    found = []
    for block in re.findall(r"^```[a-z]*\n(.*?)^```", text, re.S | re.M):
        lines = block.splitlines()
        for i, line in enumerate(lines):
            if not line.startswith("$ "):
                continue
            shown = []
            for following in lines[i + 1:]:
                if following.startswith("$ "):
                    break
                shown.append(following)
            found.append((line[2:], shown))
    return found


def matches(printed, shown):
    """The printed lines are the shown ones, a `...` line standing for any number of lines."""
    if not shown:
        return not printed
    if shown[0] == "...":
        return any(matches(printed[k:], shown[1:]) for k in range(len(printed) + 1))
    return bool(printed) and printed[0] == shown[0] and matches(printed[1:], shown[1:])


def every_shown_session_prints_what_it_shows(c):
    ran = 0
    for path in documents(c):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for command, shown in sessions(text):
            words = shlex.split(command)
            program = os.path.basename(words[0])
            assert program in PROGRAMS, f"{path}: a session runs {words[0]}"
            if ("--currents" in words or "--results" in words) and shutil.which("nec2c") is None:
                continue  # the engine these run is not installed here
            r = run(os.path.join(c.bin, program), words[1:], cwd=source_root(c))
            assert matches(r.out.splitlines(), shown), f"{path}: $ {command}\n{r}"
            ran += 1
    assert ran >= 1, "no session found in the documents"


if __name__ == "__main__":
    main([every_shown_session_prints_what_it_shows])
