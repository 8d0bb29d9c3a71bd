#!/usr/bin/env python3
"""The shipped programs with an error box up at start, on a private X server
(Xvfb): a SIGTERM while the box waits for its click ends the program within a
second, with the status a SIGTERM gives without the box (0), and it leaves no
window behind.

usage: start_box_termination_test.py MANAGER CONFIG
Runs inside the test's private network namespace: OrvalisConfig's box comes
from the discovery port 49401, held here.
"""

import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time

MANAGER_BOX = ("Dravik Orvalis Manager", "OrvalisManager")
CONFIG_BOX = ("Orvalis Line, Ethernet Config", "OrvalisConfig")


def start_display(work):
    read, write = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                raise RuntimeError("Xvfb gave no display")
            number += chunk
    return xvfb, ":" + number.decode().strip()


def viewable_windows(display):
    """(title, class) of every viewable top-level window on the display."""
    env = dict(os.environ, DISPLAY=display)
    tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True, text=True).stdout
    found = []
    for line in tree.splitlines():
        match = re.match(r'\s*(0x[0-9a-f]+) "(.*)": \("([^"]*)"', line)
        if not match:
            continue
        info = subprocess.run(["xwininfo", "-id", match.group(1)], env=env, capture_output=True, text=True).stdout
        if "Map State: IsViewable" in info:
            found.append((match.group(2), match.group(3)))
    return found


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def run_case(name, command, box, display, work):
    # Settings of the run's own: nothing the user set changes the case, and
    # the case changes nothing of the user's.
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               XDG_RUNTIME_DIR=tempfile.mkdtemp(dir=work),
               ORVALIS_SETTINGS_DIR=tempfile.mkdtemp(dir=work))
    env.pop("WAYLAND_DISPLAY", None)
    program = subprocess.Popen(command, env=env, stderr=subprocess.DEVNULL)
    try:
        if not wait_for(lambda: box in viewable_windows(display) or program.poll() is not None, 20):
            return f"{name}: no box came up"
        if program.poll() is not None:
            return f"{name}: ended by itself with {program.returncode} before its box"
        program.send_signal(signal.SIGTERM)
        sent = time.monotonic()
        try:
            status = program.wait(timeout=5)
        except subprocess.TimeoutExpired:
            left = viewable_windows(display)
            return f"{name}: still running 5 s after SIGTERM, showing {left}"
        took = time.monotonic() - sent
        print(f"{name}: ended {took * 1000:.0f} ms after SIGTERM, status {status}")
        if status != 0:
            return f"{name}: status {status}, not 0"
        if took >= 1.0:
            return f"{name}: took {took:.2f} s"
        return None
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def main():
    manager, config = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        xvfb, display = start_display(work)
        try:
            for name, arguments in [
                ("a port that is not a number", ["--connect", "127.0.0.1:abc"]),
                ("a port out of range", ["--connect", "127.0.0.1:99999"]),
                ("a log file that cannot be made", ["--log", os.path.join(work, "no-folder", "x.log")]),
            ]:
                failures.append(run_case("OrvalisManager, " + name, [manager] + arguments, MANAGER_BOX, display, work))
            held = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            held.bind(("0.0.0.0", 49401))
            try:
                failures.append(run_case("OrvalisConfig, its listening port held", [config], CONFIG_BOX, display, work))
            finally:
                held.close()
        finally:
            xvfb.terminate()
            xvfb.wait()
    failures = [f for f in failures if f]
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
