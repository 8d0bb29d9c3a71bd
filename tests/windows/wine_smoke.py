#!/usr/bin/env python3
"""Both installed programs under wine, on the X display of $DISPLAY, inside
the test's private network namespace, driven from outside like a user would
(tests/windows/winprobe.exe finds, clicks and closes their windows).

  wine_smoke.py config  --dir C:\\X --probe winprobe.exe --peer board_peer.py --shots DIR
  wine_smoke.py manager --dir C:\\X --probe winprobe.exe --shots DIR

config: OrvalisConfig lists the boards the board peer plays. Each listed row
is opened with a double click and its settings dialog's "Padrão" button
pressed: the factory-settings order that reaches the peer names the MAC
address of that row's board, so the rows hold those boards in order.
manager: OrvalisManager starts, shows its window, and ends with status 0 when
the window is asked to close (WM_CLOSE).

Line edits draw no text under wine with Qt's GDI font engine: the programs are
started with "-platform windows:fontengine=freetype" here only.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

from wintest import WINE_RUN, unix_path, wait_for, wine, wine_env

BOARDS = [
    {"mac": "00:1A:2B:00:00:01", "ip": "192.168.0.11", "serial": 11},
    {"mac": "00:1A:2B:00:00:02", "ip": "192.168.0.12", "serial": 12},
    {"mac": "00:1A:2B:00:00:03", "ip": "192.168.0.13", "serial": 13},
]
CONFIG_CAPTION = "Orvalis Line, Ethernet Config"
DIALOG_CAPTION = "Configura"
WAIT_CAPTION = "Aguarde"
MANAGER_CAPTION = "Dravik Orvalis Manager"
PLATFORM = ["-platform", "windows:fontengine=freetype"]

# Client coordinates in OrvalisConfig's main window: a point in the MAC column
# of the list's first row, and the row pitch; in the settings dialog, the
# "Padrão" button (its bottom bar starts at 401, the button at 10, 9).
LIST_X, FIRST_ROW_Y, ROW_PITCH = 100, None, 18
DEFAULT_BUTTON = (40, 401 + 9 + 12)


class Probe:
    def __init__(self, exe):
        self.exe = exe

    def __call__(self, *args, check=True):
        r = wine(self.exe, *[str(a) for a in args], check=False, timeout=60)
        if check and r.returncode != 0:
            raise AssertionError("winprobe %s: status %d %s" % (" ".join(map(str, args)), r.returncode, r.stderr))
        return r

    def wait(self, caption, ms=30000):
        return [int(v) for v in self("wait", caption, ms).stdout.split()]

    def gone(self, caption, ms=10000):
        self("gone", caption, ms)


def screenshot(shots, name):
    os.makedirs(shots, exist_ok=True)
    path = os.path.join(shots, name + ".png")
    subprocess.run(["import", "-window", "root", path], check=True, timeout=30)
    print("screenshot:", path)


def start(program):
    return subprocess.Popen([WINE_RUN, program, *PLATFORM], env=wine_env())


def end_cleanly(probe, process, caption):
    probe("close", caption)
    try:
        status = process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        raise AssertionError(caption + " did not end after WM_CLOSE")
    if status != 0:
        raise AssertionError("%s ended with status %d" % (caption, status))


def smoke_config(a, probe):
    tmp = tempfile.mkdtemp(prefix="wine-smoke-")
    fixture = os.path.join(tmp, "boards.json")
    log = os.path.join(tmp, "peer.log")
    with open(fixture, "w") as f:
        json.dump(BOARDS, f)
    peer = subprocess.Popen([sys.executable, a.peer, "--fixture", fixture, "--log", log],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        ready = peer.stdout.readline()
        assert ready.startswith("ready"), "board peer: " + ready

        def logged(line):
            try:
                with open(log) as f:
                    return line in f.read().splitlines()
            except FileNotFoundError:
                return False

        process = start(unix_path(a.dir + "\\OrvalisConfig.exe"))
        try:
            probe.wait(CONFIG_CAPTION)
            # The discovery shows its wait dialog while it collects replies
            # and fills the list when the dialog goes.
            probe.wait(WAIT_CAPTION, 15000)
            probe.gone(WAIT_CAPTION, 15000)
            wait_for(lambda: logged("udp 5 " + b"KT-XL".hex()), 5, "the discovery request")
            screenshot(a.shots, "wine-OrvalisConfig")
            for row in (3, 1):
                mac = BOARDS[row - 1]["mac"]
                probe("double-click", CONFIG_CAPTION, LIST_X, FIRST_ROW_Y + (row - 1) * ROW_PITCH)
                probe.wait(DIALOG_CAPTION, 10000)
                if row == 3:
                    screenshot(a.shots, "wine-OrvalisConfig-settings")
                probe("click", DIALOG_CAPTION, *DEFAULT_BUTTON)
                order = "udp 11 " + b"DEFAU".hex() + mac.replace(":", "").lower()
                wait_for(lambda: logged(order), 10, "row %d's factory order (%s)" % (row, mac))
                probe.gone(DIALOG_CAPTION)
            end_cleanly(probe, process, CONFIG_CAPTION)
        finally:
            if process.poll() is None:
                process.kill()
    finally:
        peer.stdin.write("quit\n")
        peer.stdin.close()
        peer.wait(timeout=10)


def smoke_manager(a, probe):
    process = start(unix_path(a.dir + "\\OrvalisManager.exe"))
    try:
        probe.wait(MANAGER_CAPTION)
        screenshot(a.shots, "wine-OrvalisManager")
        # Still there a moment later: it did not fail after showing.
        try:
            process.wait(timeout=1)
            raise AssertionError("OrvalisManager ended by itself")
        except subprocess.TimeoutExpired:
            pass
        end_cleanly(probe, process, MANAGER_CAPTION)
    finally:
        if process.poll() is None:
            process.kill()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program", choices=["config", "manager"])
    ap.add_argument("--dir", required=True)
    ap.add_argument("--probe", required=True)
    ap.add_argument("--peer")
    ap.add_argument("--shots", required=True)
    a = ap.parse_args()
    probe = Probe(a.probe)
    (smoke_config if a.program == "config" else smoke_manager)(a, probe)
    print(a.program + ": ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
