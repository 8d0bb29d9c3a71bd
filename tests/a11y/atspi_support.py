"""What the screen-reader sessions share: their checks, the wait that keeps
the AT-SPI events flowing, and the look for an accessible by role and name."""

import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(condition, seconds=10.0, step=0.01):
    """condition()'s first true value within `seconds`, the events served
    meanwhile; its last value when none came."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


def find(root, role, name=None, depth=0):
    """The first accessible under `root` of this role (and name)."""
    if root is None or depth > 30:
        return None
    try:
        if root.getRoleName() == role and (name is None or root.name == name):
            return root
        for i in range(root.childCount):
            hit = find(root.getChildAtIndex(i), role, name, depth + 1)
            if hit is not None:
                return hit
    except Exception:
        return None
    return None
