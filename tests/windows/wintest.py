"""Shared helpers of the Windows tests: wine through scripts/wine-run, paths
inside the wine prefix, the registry, and waiting for conditions."""

import os
import pathlib
import subprocess
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
WINE_RUN = str(ROOT / "scripts" / "wine-run")


def prefix():
    return pathlib.Path(os.environ.get("WINEPREFIX", ROOT / "build" / "wine"))


def unix_path(windows_path):
    """C:\\Some Folder -> <prefix>/drive_c/Some Folder."""
    drive, rest = windows_path.split(":", 1)
    assert drive.upper() == "C", windows_path
    return prefix() / "drive_c" / rest.replace("\\", "/").lstrip("/")


def wine_env():
    """The environment for a shipped program: no DLL path of ours, so the
    program finds its DLLs only beside itself, as on a user's PC."""
    env = dict(os.environ)
    env.pop("WINEPATH", None)
    return env


def wine(*args, check=True, timeout=120, **kw):
    kw.setdefault("env", wine_env())
    return subprocess.run([WINE_RUN, *args], check=check, timeout=timeout,
                          capture_output=True, text=True, errors="replace", **kw)


def reg_value(key, name):
    """A registry value as text, or None when the key or value is absent."""
    r = wine("reg", "query", key, "/v", name, check=False)
    if r.returncode != 0:
        return None
    for line in r.stdout.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[0] == name and parts[1].startswith("REG_"):
            return parts[2] if len(parts) == 3 else ""
    return None


def reg_key_exists(key):
    return wine("reg", "query", key, check=False).returncode == 0


def wait_for(condition, timeout, what):
    """Polls condition() until it returns something true; fails after timeout."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvalis"
START_MENU = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Orvalis"
