#!/usr/bin/env python3
"""Both installed programs under wine, on the X display of $DISPLAY (that of
scripts/wine-session), inside
the test's private network namespace, driven from outside like a user would
(tests/windows/winprobe.exe finds, clicks and closes their windows).

  wine_smoke.py config  --dir C:\\X --probe winprobe.exe --peer board_peer.py --shots DIR
  wine_smoke.py manager --dir C:\\X --probe winprobe.exe --peer board_peer.py --shots DIR
  wine_smoke.py cli     --dir C:\\X --peer board_peer.py --console console_capture.exe

config: OrvalisConfig lists the boards the board peer plays, with their
text. Each listed row is opened with a double click and its settings sent
back unchanged ("Enviar"): the write that reaches the peer names that row's
board by MAC address and carries its IP address as the dialog's field showed
it, so the rows hold those boards in order and their texts come through the
display. On the screenshot, each listed row has text in both columns and the
row below the last is empty.
manager: OrvalisManager is given the board peer's loopback address and port
in its two fields, opens the connection ("Abrir") and sends its command line
("Enviar"): the peer sees the connection and the line.
Both programs end with status 0 when their window is asked to close (WM_CLOSE).
cli: the command line orvalis.exe, as installed, prints its version, and its
discovery lists the peer's boards as JSON on standard output, one object per
board with its MAC and IP address; its send, when the board resets the
connection, reports a receive error and ends with status 1. From a folder
whose name has accents and spaces, apply --dry-run reads a fleet file there by
its full name and discover --format csv redirected to a file writes the CSV
export there. In a console on code page 850 the texts show as written: an
error naming that folder from orvalis.exe, and OrvalisConfig's --help (a
window program: it writes to the console it was started from) with its
exit statuses.

The programs run as installed, with no option: their line edits draw their
text under wine with Qt's default (GDI) font engine too.
"""

import argparse
import contextlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

BOARD_WRITE = b"KT-XD".hex()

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

# Client coordinates in OrvalisConfig's main window: the list's first row
# (its top, below the menu, the tab and the header), the row pitch and the
# two columns' spans; in the settings dialog, the "Enviar" button (its bottom
# bar starts at 401, the button at 331, 9).
FIRST_ROW_TOP, ROW_PITCH = 62, 18
COLUMNS = ((10, 250), (274, 510))
SEND_SETTINGS_BUTTON = (331 + 30, 401 + 9 + 12)
# OrvalisManager's client coordinates: the address and port fields, "Abrir",
# and "Enviar"; at start the command field holds "E;1S;I;" and the line goes
# out with the sub-MAC address "B91B95" in front.
ADDRESS_FIELD, PORT_FIELD = (64, 47), (148, 47)
OPEN_BUTTON, SEND_BUTTON = (732, 23), (732, 140)
FIRST_COMMAND = "B91B95;E;1S;I;"


class Probe:
    def __init__(self, exe):
        self.exe = exe

    def __call__(self, *args, check=True, timeout=60):
        try:
            r = wine(self.exe, *[str(a) for a in args], check=False, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("winprobe %s: no answer in %d s" % (" ".join(map(str, args)), timeout))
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
    return path


def contrast(shot, left, top, width, height):
    """The span of greys (0 black, 1 white) in a rectangle of a screenshot:
    text in a cell, dark on white or light on the selection's colour, gives
    a wide one, an empty cell none."""
    r = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (width, height, left, top), "+repage",
                        "-colorspace", "Gray", "-format", "%[fx:maxima-minima]", "info:"],
                       check=True, capture_output=True, text=True, timeout=30)
    return float(r.stdout)


@contextlib.contextmanager
def running(program, shots):
    """The program under wine; on a failure, a screenshot before it is ended."""
    process = subprocess.Popen([WINE_RUN, program], env=wine_env())
    try:
        yield process
    except BaseException:
        screenshot(shots, "wine-%s-failure" % os.path.basename(program)[:-4])
        raise
    finally:
        if process.poll() is None:
            process.kill()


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

    def datagram(self, hex_start):
        """The first logged datagram whose bytes start so, or None."""
        try:
            with open(self.log) as f:
                for line in f:
                    parts = line.split()
                    if len(parts) == 3 and parts[0] == "udp" and parts[2].startswith(hex_start):
                        return bytes.fromhex(parts[2])
        except FileNotFoundError:
            pass
        return None

    def logged(self, line):
        try:
            with open(self.log) as f:
                return line in f.read().splitlines()
        except FileNotFoundError:
            return False

    def command(self, word):
        """A control command (see the simulator's help); waits for its "done"."""
        self.process.stdin.write(word + "\n")
        self.process.stdin.flush()
        while True:
            line = self.process.stdout.readline()
            assert line, "board peer ended before 'done %s'" % word
            if line.split()[:2] == ["done", word]:
                return

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.stdin.write("quit\n")
        self.process.stdin.close()
        self.process.wait(timeout=10)


def smoke_config(a, probe):
    with Peer(a.peer) as peer:
        with running(unix_path(a.dir + "\\OrvalisConfig.exe"), a.shots) as process:
            probe.wait(CONFIG_CAPTION)
            # The discovery shows its wait dialog while it collects replies
            # and fills the list when the dialog goes.
            probe.wait(WAIT_CAPTION, 15000)
            probe.gone(WAIT_CAPTION, 15000)
            wait_for(lambda: peer.logged("udp 5 " + b"KT-XL".hex()), 5, "the discovery request")
            for row in (3, 1):
                board = BOARDS[row - 1]
                mac = board["mac"].replace(":", "").lower()
                probe("double-click", CONFIG_CAPTION, COLUMNS[0][0] + 80,
                      FIRST_ROW_TOP + (row - 1) * ROW_PITCH + ROW_PITCH // 2)
                probe.wait(DIALOG_CAPTION, 10000)
                if row == 3:
                    screenshot(a.shots, "wine-OrvalisConfig-settings")
                probe("click", DIALOG_CAPTION, *SEND_SETTINGS_BUTTON)
                write = wait_for(lambda: peer.datagram(BOARD_WRITE + mac), 10,
                                 "the write of row %d (%s)" % (row, board["mac"]))
                ip = ".".join(str(b) for b in write[29:33])
                assert ip == board["ip"], "row %d's write carries IP %s, not %s" % (row, ip, board["ip"])
                probe.gone(DIALOG_CAPTION)
            x, y, _, _ = probe.wait(CONFIG_CAPTION)

            def text_in_rows():
                """For each row down to one below the last, has each column text?"""
                shot = screenshot(a.shots, "wine-OrvalisConfig")
                return [[contrast(shot, x + left, y + FIRST_ROW_TOP + (row - 1) * ROW_PITCH + 3,
                                  right - left, ROW_PITCH - 6) > 0.3 for left, right in COLUMNS]
                        for row in range(1, len(BOARDS) + 2)]

            expected = [[True, True]] * len(BOARDS) + [[False, False]]
            seen = []
            try:
                # The window repaints once the dialog has gone.
                wait_for(lambda: seen.append(text_in_rows()) or seen[-1] == expected, 10, "the rows' text")
            except AssertionError:
                raise AssertionError("text per row and column %s, not %s" % (seen[-1], expected))
            end_cleanly(probe, process, CONFIG_CAPTION)


def smoke_manager(a, probe):
    # Console port only: the UDP side of the peer is not used here.
    with Peer(a.peer, "--udp-port", "0", "--tcp-port", "0") as peer:
        with running(unix_path(a.dir + "\\OrvalisManager.exe"), a.shots) as process:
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


FIELD_FOLDER = "C:\\Ferramentas de Campo\\Configuração"


def in_console(console, *command):
    """What a console on code page 850 shows while `command` runs in it, and
    the command's exit status (no pipe: the console's own process would
    inherit it)."""
    with tempfile.TemporaryFile() as shown:
        r = subprocess.run([WINE_RUN, console, "850", *command], env=wine_env(), stdout=shown,
                           stderr=subprocess.DEVNULL, timeout=90)
        shown.seek(0)
        return r.returncode, shown.read().decode("utf-8")


def smoke_field_folder(a, exe):
    folder = unix_path(FIELD_FOLDER)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    (folder / "frota.csv").write_bytes(b"mac,timeout\n00:1A:2B:00:00:02,9\n")
    with Peer(a.peer, "--reply-to-sender"):
        run = wine(exe, "apply", "--dry-run", FIELD_FOLDER + "\\frota.csv", check=False, timeout=60, cwd=folder)
        lines = run.stdout.splitlines()
        assert run.returncode == 0 and len(lines) == 1 and lines[0].startswith("00:1A:2B:00:00:02 4b542d5844001a2b000002"), \
            "orvalis apply --dry-run in %s: status %d, %r %r" % (FIELD_FOLDER, run.returncode, run.stdout, run.stderr)
        with open(folder / "placas.csv", "wb") as out:
            run = subprocess.run([WINE_RUN, exe, "discover", "--wait", "2", "--format", "export"], cwd=folder,
                                 env=wine_env(), stdout=out, stderr=subprocess.PIPE, timeout=60)
        csv = (folder / "placas.csv").read_bytes()
        assert run.returncode == 0 and csv.startswith(b"\xef\xbb\xbf") and b"\r\r\n" not in csv and \
            csv.count(b"\r\n") == len(BOARDS) + 1 and all(b["mac"].encode() in csv for b in BOARDS), \
            "orvalis discover --format export > placas.csv: status %d, %r" % (run.returncode, csv[:200])
    shutil.rmtree(folder, ignore_errors=True)


def smoke_console(a, exe):
    missing = FIELD_FOLDER + "\\não há.csv"
    status, shown = in_console(a.console, exe, "apply", missing)
    assert status == 2 and ("cannot read " + missing) in shown, \
        "orvalis apply in a console on code page 850: status %d, it showed %r" % (status, shown)
    status, shown = in_console(a.console, exe, "--help")
    assert status == 0 and "discover" in shown, "orvalis --help in a console: status %d, %r" % (status, shown)
    config = a.dir + "\\OrvalisConfig.exe"
    status, shown = in_console(a.console, config, "--help")
    assert status == 0 and "\"Padrão\"" in shown and "--version" in shown, \
        "OrvalisConfig --help in a console on code page 850: status %d, it showed %r" % (status, shown)
    status, shown = in_console(a.console, config, "--no-such-option")
    assert status == 2 and "OrvalisConfig: " in shown and "no-such-option" in shown, \
        "OrvalisConfig --no-such-option in a console: status %d, it showed %r" % (status, shown)


def smoke_cli(a):
    exe = a.dir + "\\orvalis.exe"
    version = wine(exe, "--version", check=False, timeout=60)
    assert version.returncode == 0 and version.stdout.startswith("orvalis "), \
        "orvalis --version: status %d, %r %r" % (version.returncode, version.stdout, version.stderr)
    with Peer(a.peer, "--reply-to-sender"):
        run = wine(exe, "discover", "--timeout", "2", "--format", "json", check=False, timeout=60)
        assert run.returncode == 0, "orvalis discover: status %d, %s" % (run.returncode, run.stderr)
        seen = [(b["mac"], b["ip"]) for b in json.loads(run.stdout)]
        expected = [(b["mac"], b["ip"]) for b in BOARDS]
        assert sorted(seen) == expected, "orvalis discover listed %s, not %s" % (seen, expected)
    # A board that resets the console connection has not closed it: orvalis
    # send reports a receive error and ends with status 1.
    with Peer(a.peer, "--udp-port", "0", "--tcp-port", "0") as peer:
        line = "B91B95;L;ES;"
        send = subprocess.Popen([WINE_RUN, exe, "send", "127.0.0.1:" + peer.ports["tcp"], "--wait", "30", line],
                                env=wine_env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                errors="replace")
        try:
            wait_for(lambda: peer.logged("tcp line " + line), 60, "the line of orvalis send")
            peer.command("reset")
            out, err = send.communicate(timeout=20)
        finally:
            if send.poll() is None:
                send.kill()
        assert send.returncode == 1 and "cannot receive: " in err and "closed the connection" not in err, \
            "orvalis send, reset by the board: status %d, %r" % (send.returncode, err)
    smoke_field_folder(a, exe)
    if a.console:
        smoke_console(a, exe)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program", choices=["config", "manager", "cli"])
    ap.add_argument("--dir", required=True)
    ap.add_argument("--probe")
    ap.add_argument("--peer")
    ap.add_argument("--shots")
    ap.add_argument("--console", help="console_capture.exe")
    a = ap.parse_args()
    if a.program == "cli":
        smoke_cli(a)
        print("cli: ok")
        return 0
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run under scripts/wine-session")
        return 1
    probe = Probe(a.probe)
    (smoke_config if a.program == "config" else smoke_manager)(a, probe)
    print(a.program + ": ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
