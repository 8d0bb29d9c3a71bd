#!/usr/bin/env python3
"""The portable zip under wine, unpacked into a folder of a user's own (one
with spaces and accents) without the installer:

  portable_test.py --zip Orvalis-V-win64.zip --manifest FILE --version V --probe winprobe.exe

The archive holds one folder, Orvalis-V, with exactly the installer's files
and a LEIA-ME.txt for Notepad (UTF-8 with a byte order mark, CR LF): what each
program is, the two firewall rules to add by hand for that folder, how to
uninstall;
from there orvalis.exe prints its version, and OrvalisManager opens its
window and ends with status 0 when asked to close: both find every DLL they
need beside themselves.
"""

import argparse
import pathlib
import shutil
import subprocess
import sys
import zipfile

from wintest import WINE_RUN, unix_path, wine, wine_env

FOLDER = "C:\\Users\\Public\\Ferramentas Portáteis"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zip", required=True)
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--probe", required=True)
    a = ap.parse_args()
    failures = []
    top = "Orvalis-" + a.version
    manifest = sorted(l for l in pathlib.Path(a.manifest).read_text().splitlines() if l)
    expected = sorted(manifest + ["LEIA-ME.txt"])
    with zipfile.ZipFile(a.zip) as z:
        names = sorted(n[len(top) + 1:] for n in z.namelist() if not n.endswith("/"))
        outside = [n for n in z.namelist() if not n.startswith(top + "/")]
        if outside or names != expected:
            failures.append("the zip holds %s outside %s/; missing %s, extra %s"
                            % (outside, top, sorted(set(expected) - set(names)), sorted(set(names) - set(expected))))
        readme = z.read(top + "/LEIA-ME.txt") if top + "/LEIA-ME.txt" in z.namelist() else b""
        text = readme[3:].decode("utf-8", errors="replace")
        rules = [l for l in text.split("\r\n") if l.startswith("netsh advfirewall firewall add rule ")]
        if not readme.startswith(b"\xef\xbb\xbf") or b"\n" in readme.replace(b"\r\n", b"") or \
                "\ufffd" in text or "@VERSION@" in text:
            failures.append("LEIA-ME.txt is not UTF-8 with a byte order mark and CR LF: %r" % readme[:80])
        for program in ("OrvalisConfig.exe", "OrvalisManager.exe", "orvalis.exe"):
            if program not in text:
                failures.append("LEIA-ME.txt does not name " + program)
        if len(rules) != 2 or not all("localport=49401" in r and top + "\\" in r for r in rules) or \
                "apague esta pasta" not in text:
            failures.append("LEIA-ME.txt lacks the two firewall rules for the folder or how to uninstall: %r" % rules)
        target = unix_path(FOLDER)
        shutil.rmtree(target, ignore_errors=True)
        target.mkdir(parents=True)
        z.extractall(target)
    here = FOLDER + "\\" + top
    try:
        r = wine(here + "\\orvalis.exe", "--version", check=False, timeout=60)
        if r.returncode != 0 or r.stdout.strip() != "orvalis " + a.version:
            failures.append("orvalis --version from the zip: status %d, %r %r" % (r.returncode, r.stdout, r.stderr))
        manager = subprocess.Popen([WINE_RUN, here + "\\OrvalisManager.exe"], env=wine_env())
        try:
            # No pipes: wine's desktop process, which the first window
            # starts, would inherit them and hold them open.
            def probe(*args):
                return subprocess.run([WINE_RUN, a.probe, *args], env=wine_env(), timeout=60,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode

            if probe("wait", "Dravik Orvalis Manager", "30000") != 0:
                failures.append("OrvalisManager from the zip opened no window")
            else:
                probe("close", "Dravik Orvalis Manager")
                status = manager.wait(timeout=20)
                if status != 0:
                    failures.append("OrvalisManager from the zip ended with status %d" % status)
        finally:
            if manager.poll() is None:
                manager.kill()
    finally:
        shutil.rmtree(unix_path(FOLDER), ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    print("portable: %s" % ("failed" if failures else "ok"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
