#!/usr/bin/env python3
"""Both installed programs under wine, on the X display of $DISPLAY, inside
the test's private network namespace, driven from outside like a user would
(tests/windows/winprobe.exe finds, clicks and closes their windows).

  wine_smoke.py config  --dir C:\\X --probe winprobe.exe --peer board_peer.py --shots DIR
  wine_smoke.py manager --dir C:\\X --probe winprobe.exe --peer board_peer.py --shots DIR

config: OrvalisConfig lists the boards the board peer plays. Each listed row
is opened with a double click and its settings dialog's "Padrão" button
pressed: the factory-settings order that reaches the peer names the MAC
address of that row's board, so the rows hold those boards in order.
manager: OrvalisManager is given the board peer's loopback address and port
in its two fields, opens the connection ("Abrir") and sends its command line
("Enviar"): the peer sees the connection and the line.
Both programs end with status 0 when their window is asked to close (WM_CLOSE).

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
# OrvalisManager's client coordinates: the address and port fields, "Abrir",
# and "Enviar" (its command field holds "E;1S;I;" at start).
ADDRESS_FIELD, PORT_FIELD = (64, 47), (148, 47)
OPEN_BUTTON, SEND_BUTTON = (732, 23), (732, 140)
FIRST_COMMAND = "E;1S;I;"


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


class Peer:
    """tests/peer/board_peer.py playing BOARDS, with its log."""

    def __init__(self, script, *args):
        tmp = tempfile.mkdtemp(prefix="wine-smoke-")
        fixture = os.path.join(tmp, "boards.json")
        self.log = os.path.join(tmp, "peer.log")
        with open(fixture, "w") as f:
            json.dump(BOARDS, f)
        self.process = subprocess.Popen([sys.executable, script, "--fixture", fixture, "--log", self.log, *args],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        ready = self.process.stdout.readline().split()
        assert ready and ready[0] == "ready", "board peer: %s" % ready
        self.ports = dict(p.split("=") for p in ready[1:])

    def logged(self, line):
        try:
            with open(self.log) as f:
                return line in f.read().splitlines()
        except FileNotFoundError:
            return False

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.stdin.write("quit\n")
        self.process.stdin.close()
        self.process.wait(timeout=10)


def smoke_config(a, probe):
    with Peer(a.peer) as peer:
        logged = peer.logged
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


def smoke_manager(a, probe):
    # Console port only: the UDP side of the peer is not used here.
    with Peer(a.peer, "--udp-port", "0", "--tcp-port", "0") as peer:
        process = start(unix_path(a.dir + "\\OrvalisManager.exe"))
        try:
            probe.wait(MANAGER_CAPTION)
            # The loopback address goes in before anything can connect.
            probe("type", MANAGER_CAPTION, *ADDRESS_FIELD, "127.0.0.1")
            probe("type", MANAGER_CAPTION, *PORT_FIELD, peer.ports["tcp"])
            probe("click", MANAGER_CAPTION, *OPEN_BUTTON)
            wait_for(lambda: peer.logged("tcp connect"), 10, "the console's connection")
            probe("click", MANAGER_CAPTION, *SEND_BUTTON)
            wait_for(lambda: peer.logged("tcp line " + FIRST_COMMAND), 10, "the command line")
            screenshot(a.shots, "wine-OrvalisManager")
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
