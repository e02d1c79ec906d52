#!/usr/bin/env python3
"""What README.md shows is what is there.

  readme_check.py self-test
      How an example's lines are matched, on cases of its own.
  readme_check.py links ROOT
      Every relative link and image in README.md and docs/*.md names a file
      (or folder) of the repository.
  readme_check.py examples README PROGRAM
      Every shell example of README.md (a fenced block whose first line starts
      with "$ ") is run as written, with PROGRAM as veltrane-calc, in a folder
      of its own, and prints what the README shows.

How an example is read:
  - "$ " starts a command, a line ending in "\\" goes on to the next; every
    other line is what the commands before it print (standard output and
    error, as a terminal shows them).
  - A line that is "..." stands for any number of lines left out; "..." inside
    a line stands for any text left out of it. Every other line shown is a
    line printed, in order and next to the one before it, the first line
    printed first and the last last (unless "..." stands before or after
    them). Blanks at a line's end do not count.
  - "..." among a command's words stands for the options of the README's first
    example command that the command does not give itself (--all-targets
    gives --target), as the README's text says.
  - The files the examples read are the README's setup file (a.json and
    mine.json: the first fenced block that is a JSON object with a "weapon"),
    and guide.json, that setup with the guide's values the plan example shows.
"""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```[^\n]*\n(.*?)^```", re.S | re.M)


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def anchors(text):
    """The places of a page a link can name after '#': its headings as GitHub
    names them (lower case, punctuation dropped, blanks as hyphens)."""
    names = set()
    for heading in re.findall(r"^#+\s+(.*)$", FENCE.sub("", text), re.M):
        names.add(re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-"))
    return names


def check_links(root):
    root = os.path.abspath(root)
    # Markdown links and images, [text](target) and ![alt](target), and HTML's
    # src="..." and href="...".
    pattern = re.compile(r"\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)|(?:src|href)=\"([^\"]+)\"")
    files = ["README.md"] + sorted(
        os.path.join("docs", name) for name in os.listdir(os.path.join(root, "docs")) if name.endswith(".md")
    )
    broken = []
    checked = 0
    for name in files:
        with open(os.path.join(root, name), encoding="utf-8") as f:
            text = f.read()
        # Code is no link: fenced blocks and `spans` are left out.
        text = FENCE.sub("", text)
        text = re.sub(r"`[^`\n]*`", "", text)
        for match in pattern.finditer(text):
            target = match.group(1) or match.group(2)
            if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I) or target.startswith("#"):
                continue  # another site's address, or a place in this page
            path, _, place = target.partition("#")
            resolved = os.path.normpath(os.path.join(root, os.path.dirname(name), path))
            checked += 1
            if not resolved.startswith(root + os.sep) or not os.path.exists(resolved):
                broken.append(f"{name}: {target}")
            elif place and resolved.endswith(".md"):
                with open(resolved, encoding="utf-8") as f:
                    if place not in anchors(f.read()):
                        broken.append(f"{name}: {target} (no such heading)")
    if broken:
        fail("links to no file of the repository:\n  " + "\n  ".join(broken))
    if checked == 0:
        fail("no relative link found: the check read nothing")
    print(f"{checked} links resolve")


def examples(readme):
    """Each shell example as [(command, [lines shown])]."""
    found = []
    for block in FENCE.findall(readme):
        lines = block.rstrip("\n").split("\n")
        if not lines[0].startswith("$ "):
            continue
        steps = []
        command = None
        for line in lines:
            if command is not None and command.endswith("\\"):
                command = command[:-1].rstrip() + " " + line.strip()
                steps[-1] = (command, [])
            elif line.startswith("$ "):
                command = line[2:]
                steps.append((command, []))
            else:
                command = ""  # output: a later "\" ends no command
                steps[-1][1].append(line)
        found.append(steps)
    return found


def options_of(command):
    """The options of a command (its words after the program's name) as
    [(name, [values])], in order."""
    words = shlex.split(command)[1:]
    options = []
    for word in words:
        if word.startswith("--"):
            options.append((word, []))
        elif options:
            options[-1][1].append(word)
    return options


def expand(command, defaults):
    words = shlex.split(command)
    if "..." not in words:
        return command
    given = {w for w in words if w.startswith("--")}
    if "--all-targets" in given:
        given.add("--target")
    filled = []
    for name, values in defaults:
        if name not in given:
            filled += [name] + values
    at = words.index("...")
    return shlex.join(words[:at] + filled + words[at + 1 :])


def line_pattern(shown):
    return re.compile("^" + ".*".join(re.escape(part) for part in shown.split("...")) + "$")


def matches(shown, printed):
    """Whether the shown lines stand for the printed ones (see the top)."""
    printed = [line.rstrip() for line in printed]
    # Runs of lines that must be next to each other, split at "..." lines.
    runs = [[]]
    for line in shown:
        if line.strip() == "...":
            runs.append([])
        else:
            runs[-1].append(line_pattern(line.rstrip()))

    def run_at(run, i):
        return 0 <= i and i + len(run) <= len(printed) and all(p.match(printed[i + k]) for k, p in enumerate(run))

    if len(runs) == 1:
        return len(runs[0]) == len(printed) and run_at(runs[0], 0)
    first, middle, last = runs[0], runs[1:-1], runs[-1]
    if not run_at(first, 0):
        return False
    position = len(first)
    # The earliest place of each run leaves the most room for the runs after it.
    for run in middle:
        at = next((i for i in range(position, len(printed) - len(run) + 1) if run_at(run, i)), None)
        if at is None:
            return False
        position = at + len(run)
    return run_at(last, len(printed) - len(last)) and len(printed) - len(last) >= position


def check_examples(readme_path, program):
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()
    found = examples(readme)
    if not found:
        fail("no shell example found: the check read nothing")
    defaults = options_of(found[0][0][0])

    setup_text = next(
        block
        for block in FENCE.findall(readme)
        if block.lstrip().startswith("{") and '"weapon"' in block and not block.startswith("$")
    )
    setup = json.loads(setup_text)
    # The guide the plan example goes to: its steps' goal values.
    guide = dict(setup, attack=9000, ranks=dict(setup["ranks"], **{"smash-mastery": "6", "thousand-needle": "6"}))

    bin_dir = tempfile.mkdtemp(prefix="veltrane-readme-bin-")
    os.symlink(os.path.abspath(program), os.path.join(bin_dir, "veltrane-calc"))
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], LC_ALL="C.UTF-8")
    failures = []
    count = 0
    # One folder for every example, in the README's order, as a reader goes:
    # a file one example writes (b.json) is read by a later one.
    folder = tempfile.mkdtemp(prefix="veltrane-readme-")
    for name, content in (("a.json", setup_text), ("mine.json", setup_text), ("guide.json", json.dumps(guide))):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(content)
    for steps in found:
        for command, shown in steps:
            count += 1
            run = expand(command, defaults)
            done = subprocess.run(
                ["bash", "-c", run], cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT
            )
            printed = done.stdout.decode("utf-8").split("\n")
            if printed and printed[-1] == "":
                printed.pop()
            if not matches(shown, printed):
                failures.append(
                    f"$ {command}\n  run as: {run}\n  README shows:\n"
                    + "\n".join("    " + line for line in shown)
                    + "\n  it printed:\n"
                    + "\n".join("    " + line for line in printed[:60])
                )
    shutil.rmtree(folder)
    shutil.rmtree(bin_dir)
    if failures:
        fail("README examples that print otherwise:\n\n" + "\n\n".join(failures))
    print(f"{count} example commands print what README.md shows")


# How shown lines stand for printed ones: {shown, printed, expected, why}.
MATCH_CASES = [
    (["a", "b"], ["a", "b"], True, "every line shown, in order"),
    (["a", "b"], ["a", "b", "c"], False, "a line printed after the last shown, with no ... for it"),
    (["b"], ["a", "b"], False, "a line printed before the first shown, with no ... for it"),
    (["a", "b"], ["b", "a"], False, "out of order"),
    (["a", "..."], ["a", "b", "c"], True, "... at the end"),
    (["...", "b", "..."], ["a", "b", "c"], True, "... on both sides"),
    (["a", "...", "c"], ["a", "b", "b", "c"], True, "... for two lines"),
    (["a", "...", "c"], ["a", "c"], True, "... for none"),
    (["a", "...", "c"], ["a", "c", "b"], False, "the last line shown is not the last printed"),
    (["a", "...", "b", "c"], ["a", "b", "x", "c"], False, "lines shown together are printed together"),
    (["a", "...", "b", "...", "b"], ["a", "b"], False, "one printed line stands for one shown"),
    (["x...z"], ["xyz"], True, "... inside a line"),
    (["x...z"], ["xy"], False, "the text after ... inside a line"),
    (["a  "], ["a"], True, "blanks at a line's end"),
    (["a"], ["a b"], False, "a line is shown whole"),
]


def self_test():
    wrong = [why for shown, printed, expected, why in MATCH_CASES if matches(shown, printed) != expected]
    if wrong:
        fail("the matching of shown lines is wrong: " + "; ".join(wrong))
    print(f"{len(MATCH_CASES)} cases of matching hold")


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "self-test":
        self_test()
    elif len(sys.argv) == 3 and sys.argv[1] == "links":
        check_links(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "examples":
        check_examples(sys.argv[2], sys.argv[3])
    else:
        fail(__doc__)
