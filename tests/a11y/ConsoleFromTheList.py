#!/usr/bin/python3
"""OrvalisConfig's "Abrir console" from the keyboard (Ctrl+Enter on a row),
as a screen reader's session sees it: the simulator's two boards, one in
server mode with its console on loopback and one in client mode that dials
this PC; each Ctrl+Enter starts an OrvalisManager whose window, read over
AT-SPI by its accessible names, has that board's address, port and SUB MAC,
and whose status bar tells it connected or waiting.

    run-with-atspi python3 ConsoleFromTheList.py ORVALISCONFIG SIMULATOR

Run inside the private network namespace (the programs' own UDP ports)."""

import ctypes
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

import atspi_support
from atspi_support import check, failures, find, pump  # noqa: E402


def wait_for(condition, seconds=15.0):
    return atspi_support.wait_for(condition, seconds, 0.05)

CONSOLE = "Dravik Orvalis Manager"
CONFIG = "Orvalis Line, Ethernet Config"
CONTROL_MASK = 1 << 2  # X's ControlMask
RETURN = 0xFF0D


def applications(name):
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        try:
            if a is not None and a.name == name and a.childCount > 0:
                found.append(a)
        except Exception:
            pass
    return found


def text_of(app, name):
    field = find(app, "text", name)
    return field.queryText().getText(0, -1) if field is not None else None


def status_bar_name(app):
    bar = find(app, "status bar")
    return bar.name if bar is not None else None


def ctrl_enter():
    # Control locked in the server's state for the Return, whatever the
    # order in which the window takes the focus and the keys.
    Atspi.generate_keyboard_event(CONTROL_MASK, None, Atspi.KeySynthType.LOCKMODIFIERS)
    Atspi.generate_keyboard_event(RETURN, None, Atspi.KeySynthType.SYM)
    Atspi.generate_keyboard_event(CONTROL_MASK, None, Atspi.KeySynthType.UNLOCKMODIFIERS)


def click_row(table, row):
    """A click on the row's first cell (the keyboard then goes to the list:
    without a window manager, keys go to the window under the pointer)."""
    cell = table.queryTable().getAccessibleAt(row, 0)
    box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")


def keyboard_to_pointer():
    """Keys to the window under the pointer again, as on a desktop without a
    window manager before a window took the input focus for itself."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    pointer_root = 1
    x11.XSetInputFocus(display, pointer_root, pointer_root, 0)
    x11.XCloseDisplay(display)  # flushes


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    config_path, simulator_path = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp()
    console_port = free_port()
    fleet = os.path.join(work, "fleet.json")
    with open(fleet, "w") as f:
        json.dump([{"mac": "00:1A:2B:B9:1B:95", "ip": "127.0.0.1", "port": console_port},
                   {"mac": "00:1A:2B:3C:4D:02", "ip": "127.0.0.2", "mode": 1,
                    "remote_ip": "127.0.0.1", "remote_port": 3000}], f)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"))
    simulator = subprocess.Popen([sys.executable, simulator_path, "--fleet", fleet, "--console-port",
                                  str(console_port), "--quiet"], stdout=subprocess.PIPE)
    check(simulator.stdout.readline().startswith(b"ready "), "the simulator is ready")
    config = subprocess.Popen([config_path], env=env)
    consoles = []
    try:
        app = wait_for(lambda: (applications(CONFIG) or [None])[0], 20)
        if not check(app is not None, "OrvalisConfig is on the AT-SPI bus"):
            return 1
        table = wait_for(lambda: find(app, "table"))
        check(wait_for(lambda: table.queryTable().nRows == 2), "both boards are listed")
        click_row(table, 0)
        check(wait_for(lambda: table.getState().contains(pyatspi.STATE_FOCUSED)), "the click gives the list the focus")
        ctrl_enter()
        first = wait_for(lambda: len(applications(CONSOLE)) == 1 and applications(CONSOLE))
        check(bool(first), "Ctrl+Enter on the server-mode row starts one console")
        # The console took the keyboard; the list gets it back.
        keyboard_to_pointer()
        click_row(table, 1)
        check(wait_for(lambda: table.queryTable().isRowSelected(1)), "the click selects row 2")
        ctrl_enter()
        both = wait_for(lambda: len(applications(CONSOLE)) == 2 and applications(CONSOLE))
        check(bool(both), "Ctrl+Enter on the client-mode row starts a second console")
        consoles = both or first or []

        def console_with(field, value):
            return next((c for c in applications(CONSOLE) if text_of(c, field) == value), None)

        server = wait_for(lambda: console_with("Endereço IP remoto", "127.0.0.1"))
        if check(server is not None, "a console has the server-mode board's address 127.0.0.1"):
            check(text_of(server, "Porta TCP remota") == str(console_port), "... and its port %d" % console_port)
            check(text_of(server, "SUB MAC  Address") == "B91B95", "... and its SUB MAC B91B95")
            connected = "Conectado a 127.0.0.1:%d" % console_port
            check(wait_for(lambda: status_bar_name(server) == connected), "... and is " + connected)
        client = wait_for(lambda: console_with("SUB MAC  Address", "3C4D02"))
        if check(client is not None, "a console has the client-mode board's SUB MAC 3C4D02"):
            waiting = "Aguardando conexão na porta 3000"
            check(wait_for(lambda: status_bar_name(client) == waiting), "... and says " + waiting)
    finally:
        # The consoles OrvalisConfig started, by their process ids.
        for c in applications(CONSOLE):
            try:
                os.kill(c.get_process_id(), signal.SIGTERM)
            except Exception:
                pass
        config.terminate()
        config.wait(10)
        simulator.terminate()
        simulator.wait(10)
    print("%d failed" % len(failures) if failures else "all passed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
