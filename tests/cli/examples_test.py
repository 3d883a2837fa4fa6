#!/usr/bin/env python3
"""Every example of docs/cli.md and of the manual page, run against the
program as a terminal shows it.

    examples_test.py QUOBRIX-CLI DOCS/CLI.MD QUOBRIX-CLI.1

An example is a block of lines that begin with "$ " (a command) and the
lines after each one (what the terminal shows): the sh blocks of the page
and the .EX blocks of the manual page. Each block runs in a directory of
its own, with the program first on PATH, each command under a
pseudo-terminal as standard input, output and error. The rows of the
page's line table are examples too: each line in backquotes in the first
column (a tab written as a tab sign; not those in parentheses, which are
remarks) gives the output line of the last column, or an empty line where
it has no backquotes.
"""
import os
import re
import select
import subprocess
import sys
import tempfile
import time

TIME_LIMIT = 60


def run_in_terminal(command, directory, env):
    """What a terminal shows for a command run by sh, and its status."""
    master, slave = os.openpty()
    process = subprocess.Popen(["sh", "-c", command], cwd=directory, env=env,
                               stdin=slave, stdout=slave, stderr=slave,
                               start_new_session=True)
    os.close(slave)
    shown = b""
    deadline = time.monotonic() + TIME_LIMIT
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], deadline - time.monotonic())
        if not ready:
            break
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal's last writer has gone
            break
        if not chunk:
            break
        shown += chunk
    os.close(master)
    try:
        process.wait(timeout=max(1, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None
    return shown.replace(b"\r\n", b"\n").decode("utf-8")


def page_blocks(text):
    return re.findall(r"^```sh\n(.*?)^```$", text, re.S | re.M)


def manual_blocks(text):
    escapes = [(r"\(aq", "'"), (r"\(dq", '"'), (r"\-", "-"), (r"\e", "\\")]
    blocks = []
    for block in re.findall(r"^\.EX\n(.*?)^\.EE$", text, re.S | re.M):
        for escape, character in escapes:
            block = block.replace(escape, character)
        blocks.append(block)
    return blocks


def commands_of(block):
    """The block's commands, each with the lines shown after it."""
    commands = []
    for line in block.splitlines():
        if line.startswith("$ "):
            commands.append([line[2:], ""])
        elif commands:
            commands[-1][1] += line + "\n"
        else:
            return None
    return commands


def table_rows(text):
    """The line table: (inputs, expected output line) for each row."""
    section = text.split("## The line format", 1)[1].splitlines()
    start = next(i for i, line in enumerate(section) if line.startswith("|"))
    end = next(i for i in range(start, len(section)) if not section[i].startswith("|"))
    rows = []
    for row in section[start + 2:end]:
        cells = row.strip("|").split(" | ")
        lines = re.sub(r"\([^)]*\)", "", cells[0])
        inputs = [span.replace("⇥", "\t") for span in re.findall(r"`([^`]*)`", lines)]
        outputs = re.findall(r"`([^`]*)`", cells[-1])
        rows.append((row, inputs, outputs[0] if outputs else ""))
    return rows


def main():
    program, page_path, manual_path = sys.argv[1:4]
    env = dict(os.environ, PATH=os.path.dirname(os.path.abspath(program)) + ":/usr/bin:/bin",
               LC_ALL="C.UTF-8")
    with open(page_path, encoding="utf-8") as page:
        page_text = page.read()
    with open(manual_path, encoding="utf-8") as manual:
        manual_text = manual.read()
    failures = 0
    examples = 0
    for source, blocks in (("docs/cli.md", page_blocks(page_text)),
                           ("the manual page", manual_blocks(manual_text))):
        for block in blocks:
            commands = commands_of(block)
            if not commands:
                print(f"{source}: a block that is no example:\n{block}")
                failures += 1
                continue
            with tempfile.TemporaryDirectory() as directory:
                for command, expected in commands:
                    examples += 1
                    shown = run_in_terminal(command, directory, env)
                    if shown != expected:
                        failures += 1
                        print(f"{source}: $ {command}\n  shows    {shown!r}\n  expected {expected!r}")
    for row, inputs, expected in table_rows(page_text):
        if not inputs:
            print(f"docs/cli.md: a row of the line table without a line: {row}")
            failures += 1
        for line in inputs:
            examples += 1
            got = subprocess.run([program], input=(line + "\n").encode(), capture_output=True,
                                 timeout=TIME_LIMIT).stdout.decode("utf-8")
            if got != expected + "\n":
                failures += 1
                print(f"docs/cli.md, line table: {line!r}\n  gives    {got!r}\n  expected {expected!r}")
    print(f"{examples} examples, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
