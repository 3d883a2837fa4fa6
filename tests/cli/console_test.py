#!/usr/bin/env python3
"""quobrix-cli typed at, on a pseudo-terminal: Linux's terminal, or under
Wine the console that Wine makes of it. Standard input, output and error
are that one screen. The program must say how to type and end, answer each
line before the next is typed, show each problem once (no repeat on
standard error), and end at Ctrl+D on Linux.

Wine's console drops a typed Ctrl+Z, so there the input ends by closing the
terminal instead.

    console_test.py PROGRAM [ARGS...]    e.g. tools/wine.sh quobrix-cli.exe
"""
import os
import pty
import re
import select
import signal
import sys
import termios
import time

TIME_LIMIT = 60
MALFORMED = "You must enter floating-point or integer number"
EXCHANGES = [
    ("1,2,3,4,5,6,7,8,10", "Result: -3"),
    ("1 2", "Error: 2 fields, expected 9"),
    ("1, 0, 0, 0, x, 0, 0, 0, 1", "Warning: row 2, column 2: " + MALFORMED),
    ("1 0 0 0 1 0 0 0 1", "Result: 1"),
]


class Screen:
    """What the terminal shows, as text: cursor moves forward become spaces
    (Wine draws blanks so), other control sequences and CRs are dropped."""

    def __init__(self, fd):
        self.fd = fd
        self.raw = b""

    def text(self):
        text = self.raw.decode("utf-8", "replace")
        text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), text)
        text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text)
        return text.replace("\r", "")

    def read(self, seconds):
        """Reads what arrives for that long; False once the terminal is gone."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                try:
                    data = os.read(self.fd, 4096)
                except OSError:
                    return False
                if not data:
                    return False
                self.raw += data
        return True

    def wait_for(self, text, start):
        """The end of text's first showing at or after start, or -1."""
        end = time.monotonic() + TIME_LIMIT
        while time.monotonic() < end:
            found = self.text().find(text, start)
            if found >= 0:
                return found + len(text)
            if not self.read(0.1):
                break
        return -1


def wait_raw(fd):
    """Waits until the terminal is out of canonical mode, as Wine's console
    sets it once it reads keys itself: a line typed before that is cut by
    the terminal's own line editing, and its Enter reaches the console as
    Ctrl+J. True once it is."""
    end = time.monotonic() + TIME_LIMIT
    while time.monotonic() < end:
        if not termios.tcgetattr(fd)[3] & termios.ICANON:
            return True
        time.sleep(0.05)
    return False


def wait_exit(pid):
    end = time.monotonic() + TIME_LIMIT
    while time.monotonic() < end:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
        time.sleep(0.05)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return None


def main():
    command = sys.argv[1:]
    windows = command[-1].lower().endswith(".exe")
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp(command[0], command)
    screen = Screen(fd)
    failures = []

    end_key = "Ctrl+Z, Enter" if windows else "Ctrl+D"
    hint = "quobrix-cli: nine entries per line, separated by commas; " + end_key + " to end"
    at = screen.wait_for(hint, 0)
    if at < 0:
        failures.append("no hint %r before any input" % hint)
        at = 0
    if windows and not wait_raw(fd):
        failures.append("Wine's console did not take the terminal within %d s" % TIME_LIMIT)
    for line, answer in EXCHANGES:
        os.write(fd, (line + "\r").encode())
        typed = screen.wait_for(line, at)
        found = screen.wait_for(answer, max(typed, at))
        if found < 0:
            failures.append("no %r after typing %r" % (answer, line))
        else:
            at = found
    screen.read(0.5)
    text = screen.text()
    for _, answer in EXCHANGES:
        if text.count(answer) != 1:
            failures.append("%r shown %d times" % (answer, text.count(answer)))
    if "quobrix-cli: line" in text:
        failures.append("a problem repeated from standard error")

    if windows:
        os.close(fd)
        code = wait_exit(pid)
    else:
        os.write(fd, b"\x04")
        screen.read(0.5)
        code = wait_exit(pid)
        os.close(fd)
        if code != 1:
            failures.append("exit code %r after Ctrl+D, expected 1 (lines without a result)" % code)
    if code is None:
        failures.append("did not end within %d s" % TIME_LIMIT)

    for failure in failures:
        print("console_test: " + failure, file=sys.stderr)
    if failures:
        print("the screen:\n" + screen.text(), file=sys.stderr)
        return 1
    print("console_test: %d lines answered on the terminal of %s" % (len(EXCHANGES), command[-1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
