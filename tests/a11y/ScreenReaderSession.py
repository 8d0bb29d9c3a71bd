# The console under a screen reader's eyes: a listener registered over the
# real AT-SPI bus for text, state, caret and focus events, as Orca registers,
# while the console goes through a session driven through AT-SPI itself:
# connect to a loopback peer, traffic both ways, "Limpar", "Desfazer
# limpeza", "Mostrar hora" on and off, "Localizar…", then a large log. It
# checks that the console lives through all of it, that the text read is
# the text shown (with and without the times), that every item of the log's
# context menu is there on its first and its third opening, and what one
# read of the last 600 characters costs after a new entry on a large log.
#
#   ScreenReaderSession.py ORVALISMANAGER
# Needs DISPLAY and an AT-SPI bus (run-with-atspi sets both up).
import os
import re
import socket
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

from atspi_support import check, failures, find, pump, wait_for  # noqa: E402

MENU = ["Copiar", "Selecionar tudo", "", "Reconectar automaticamente", "Aguardar conexão da placa…", "", "Localizar…", "Localizar próxima", "Desfazer limpeza", "",
        "Mostrar hora", "Salvar como…", "Gravar em arquivo…"]
TIME = re.compile(r"^\d\d:\d\d:\d\d\.\d{3} ")
LARGE = 16 << 20        # bytes of the large log
READ_LIMIT_MS = 50.0    # one read over the bus, after a new entry on it

events = {}
shown_menus = []  # the popup menus that said they are showing, as a screen reader learns of them


def on_event(event):
    kind = event.type.split(":")[0] + ":" + (event.type.split(":")[1] if ":" in event.type else "")
    events[kind] = events.get(kind, 0) + 1
    try:
        if event.type.startswith("object:state-changed:showing") and event.detail1 == 1 \
                and event.source.getRoleName() == "popup menu":
            shown_menus.append(event.source)
    except Exception:
        pass


def press(accessible, action):
    actions = accessible.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            try:
                actions.doAction(i)
            except Exception:
                pass  # an action that opens a modal box answers once it closes
            return True
    return False


def main():
    app_path = sys.argv[1]
    for kind in ("object:text-changed", "object:state-changed", "object:text-caret-moved", "focus:", "window:"):
        pyatspi.Registry.registerEventListener(on_event, kind)

    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    port = listener.getsockname()[1]

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    console = subprocess.Popen([app_path], env=env)
    alive = lambda: console.poll() is None  # noqa: E731

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == "Dravik Orvalis Manager" and a.childCount > 0:
                return a
        return None

    app = wait_for(application, 20)
    if not check(app is not None, "the console is on the AT-SPI bus"):
        console.kill()
        return 1
    log = wait_for(lambda: find(app, "text", "Registro de tráfego"))
    check(log is not None, "the log is there as a text")
    text = log.queryText()

    def read():
        return text.getText(0, -1)

    find(app, "text", "Endereço IP remoto").queryEditableText().setTextContents("127.0.0.1")
    find(app, "text", "Porta TCP remota").queryEditableText().setTextContents(str(port))
    press(find(app, "push button", "Abrir"), "Press")
    listener.settimeout(10)
    peer, _ = listener.accept()
    check(wait_for(lambda: "[Info] Write..." in read()), "connected: the log reads its entries")

    # Traffic: lines from the peer (the fault that crashed the console was on
    # the first of them), and a command sent.
    peer.sendall(b"1E;1;\r\n")
    check(wait_for(lambda: "[Rxd] 1E;1;" in read()), "a line from the peer is read")
    for n in range(50):
        peer.sendall(("B91B95;ES;%d;\r\n" % n).encode())
    check(wait_for(lambda: "B91B95;ES;49;" in read()), "fifty more lines are read")
    press(find(app, "push button", "Ligar relé - end;E,nS;L/1;"), "Press")
    peer.settimeout(5)
    check(peer.recv(100).startswith(b"B91B95;E;1S;L;"), "a command reaches the peer")
    check(wait_for(lambda: "[Txd] B91B95;E;1S;L;" in read()), "the command is read in the log")
    check(alive(), "the console lives through the traffic")
    before = read()

    def open_menu(opening):
        known = len(shown_menus)
        check(press(log, "ShowMenu"), "opening %d: the log offers to show its menu" % opening)
        if not check(wait_for(lambda: len(shown_menus) > known), "opening %d: the menu says it shows" % opening):
            return None
        menu = shown_menus[-1]
        items = [menu.getChildAtIndex(i) for i in range(menu.childCount)]
        names = [item.name if item is not None else None for item in items]
        check(names == MENU, "opening %d: every item of the menu: %r" % (opening, names))
        return menu

    def choose(opening, caption):
        """Opens the menu and chooses `caption`: whether it could."""
        menu = open_menu(opening)
        for i in range(menu.childCount if menu is not None else 0):
            item = menu.getChildAtIndex(i)
            if item is not None and item.name == caption:
                return press(item, "Press")
        return check(False, "opening %d: no menu item %s" % (opening, caption))

    press(find(app, "push button", "Limpar"), "Press")
    check(wait_for(lambda: text.characterCount == 0), "\"Limpar\": nothing left to read")
    if choose(1, "Desfazer limpeza"):
        check(wait_for(lambda: read() == before), "\"Desfazer limpeza\": the text read is back")
    if choose(2, "Mostrar hora"):
        timed = wait_for(lambda: TIME.match(read()) and read())
        check(bool(timed), "\"Mostrar hora\": the text read has the times")
        if timed:
            lines, plain = timed.split("\n"), before.split("\n")
            check(len(lines) == len(plain) and all(
                line == p or (TIME.match(line) and line[13:] == p) for line, p in zip(lines, plain)),
                "with the times, each line reads as the time and the line before")
    if choose(3, "Mostrar hora"):
        check(wait_for(lambda: read() == before), "without the times, the text reads as before")
    if choose(4, "Localizar…"):
        dialog = wait_for(lambda: find(app, "dialog", "Localizar"))
        if check(dialog is not None, "\"Localizar…\" asks for the text"):
            find(dialog, "text").queryEditableText().setTextContents("ES;7;")
            press(find(dialog, "push button", "OK"), "Press")
            selected = wait_for(lambda: text.getNSelections() == 1 and text.getSelection(0))
            check(bool(selected) and text.getText(selected[0], selected[1]) == "ES;7;",
                  "the text found is selected for the reader")
    check(alive(), "the console lives through the menu")

    # A large log, then one more entry: what one read costs.
    line = b"B91B95;ES;" + b"x" * 87 + b"\r\n"
    block = line * (64 * 1024 // len(line))
    sent = 0
    while sent < LARGE:
        peer.sendall(block)
        sent += len(block)
    peer.sendall(b"END;\r\n")
    check(wait_for(lambda: read_end(text).endswith("\nEND;\n"), 60), "a large log is read to its end")
    count = text.characterCount
    peer.sendall(b"LAST;\r\n")
    check(wait_for(lambda: text.characterCount > count, 10), "a new entry after it is counted")
    costs = []
    for _ in range(5):
        start = time.monotonic()
        n = text.characterCount
        last = text.getText(n - 600, n)
        costs.append((time.monotonic() - start) * 1000)
    costs.sort()
    check(last.endswith("[Rxd] LAST;\n") and costs[2] < READ_LIMIT_MS,
          "one read of the last 600 characters on a %d MiB log: median %.1f ms (limit %.0f ms)"
          % (LARGE >> 20, costs[2], READ_LIMIT_MS))
    check(alive(), "the console lives through the large log")

    pump()
    check(events.get("object:text-changed", 0) > 0, "the listener heard text changes: %r" % events)
    peer.close()
    console.terminate()
    code = console.wait(10)
    check(code == 0, "the console ends normally (exit status %d)" % code)
    return 1 if failures else 0


def read_end(text):
    n = text.characterCount
    return text.getText(max(0, n - 200), n)


if __name__ == "__main__":
    Atspi.set_timeout(2000, 15000)
    sys.exit(main())
