#!/usr/bin/env python3
"""The Windows installer under wine.

  installer_test.py install   --installer SETUP.exe --manifest FILE --dir C:\\X --version V
                              --shortcut NAME=PROGRAM.exe ...
  installer_test.py uninstall --manifest FILE --dir C:\\X --shortcut NAME=PROGRAM.exe ...

install: a silent install into --dir must give exactly the files of the
manifest (byte for byte the staged ones) plus the uninstaller, a Start-menu
entry per program (which carries an icon and the version resource), and an
Add/Remove Programs entry that names the uninstaller.
uninstall: the registered quiet uninstaller removes every installed file, the
Start-menu entries and the registry entries, and leaves a file of the user's.
"""

import argparse
import pathlib
import shutil
import sys

from wintest import (START_MENU, UNINSTALL_KEY, pe_resource_types, reg_key_exists, reg_value, unix_path,
                     version_strings, wait_for, wine)

USER_FILE = "notes of the user.txt"


def installed_files(root):
    return sorted(str(p.relative_to(root)) for p in root.rglob("*") if p.is_file())


def check(condition, message, failures):
    if not condition:
        failures.append(message)


def install(a, failures):
    target = unix_path(a.dir)
    # A clean machine: nothing from an earlier run.
    shutil.rmtree(target, ignore_errors=True)
    shutil.rmtree(unix_path(START_MENU), ignore_errors=True)
    wine("reg", "delete", UNINSTALL_KEY, "/f", check=False)

    # NSIS takes the rest of the command line after /D= as the folder, spaces
    # and all, unquoted: the pieces go in as separate words.
    r = wine(a.installer, "/S", *("/D=" + a.dir).split(" "))
    check(r.returncode == 0, "installer exit status %d" % r.returncode, failures)

    stage = pathlib.Path(a.manifest).parent.parent / "stage"
    manifest = [l for l in pathlib.Path(a.manifest).read_text().splitlines() if l]
    expected = sorted(manifest + ["Uninstall.exe"])
    got = installed_files(target)
    check(got == expected, "installed files differ:\n  missing %s\n  extra %s"
          % (sorted(set(expected) - set(got)), sorted(set(got) - set(expected))), failures)
    for f in manifest:
        p = target / f
        if p.is_file():
            check(p.read_bytes() == (stage / f).read_bytes(), f + " differs from the staged copy", failures)
    for needed in ("platforms/qwindows.dll", "styles/qwindowsvistastyle.dll", "Qt6Widgets.dll",
                   "libstdc++-6.dll", "libwinpthread-1.dll"):
        check(needed in got, needed + " not installed", failures)

    # Each program with a menu entry carries its icon and version resource.
    for _, program in a.shortcut:
        exe = target / program
        if not exe.is_file():
            continue
        types = pe_resource_types(exe)
        check({3, 14, 16} <= types, "%s has resource types %s, not icon, icon group and version"
              % (program, sorted(types)), failures)
        strings = version_strings(exe)
        for name, want in (("FileVersion", a.version + ".0"), ("ProductVersion", a.version + ".0"),
                           ("OriginalFilename", program)):
            check(strings.get(name) == want, "%s: %s is %r, not %r" % (program, name, strings.get(name), want),
                  failures)

    menu = unix_path(START_MENU)
    for name, program in a.shortcut:
        link = menu / (name + ".lnk")
        if not link.is_file():
            failures.append("no Start-menu entry " + link.name)
            continue
        data = link.read_bytes()
        check(program.encode("utf-16-le") in data or program.encode() in data,
              link.name + " does not point at " + program, failures)
    check(sorted(p.name for p in menu.glob("*")) == sorted(n + ".lnk" for n, _ in a.shortcut),
          "Start-menu folder holds %s" % sorted(p.name for p in menu.glob("*")), failures)

    uninstaller = '"%s\\Uninstall.exe"' % a.dir
    for name, want in (("DisplayName", "Orvalis"), ("DisplayVersion", a.version),
                       ("UninstallString", uninstaller), ("QuietUninstallString", uninstaller + " /S"),
                       ("InstallLocation", a.dir)):
        got_value = reg_value(UNINSTALL_KEY, name)
        check(got_value == want, "%s is %r, not %r" % (name, got_value, want), failures)


def uninstall(a, failures):
    target = unix_path(a.dir)
    (target / USER_FILE).write_text("kept\n")
    quiet = reg_value(UNINSTALL_KEY, "QuietUninstallString")
    if not quiet or not quiet.startswith('"'):
        failures.append("no quiet uninstaller registered: %r" % quiet)
        return
    program, rest = quiet[1:].split('"', 1)
    r = wine(program, *rest.split())
    check(r.returncode == 0, "uninstaller exit status %d" % r.returncode, failures)
    # The uninstaller runs on from a copy of itself in the temporary folder.
    try:
        wait_for(lambda: installed_files(target) == [USER_FILE], 60, "the installed files to go")
    except AssertionError as e:
        failures.append("%s; left: %s" % (e, installed_files(target)))
    check(not unix_path(START_MENU).exists(), "Start-menu folder still there", failures)
    check(not reg_key_exists(UNINSTALL_KEY), "Add/Remove Programs entry still there", failures)
    check(not reg_key_exists(r"HKLM\Software\Orvalis"), "HKLM\\Software\\Orvalis still there", failures)
    shutil.rmtree(target, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("action", choices=["install", "uninstall"])
    ap.add_argument("--installer")
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--version")
    ap.add_argument("--shortcut", action="append", default=[],
                    type=lambda s: tuple(s.rsplit("=", 1)))
    a = ap.parse_args()
    failures = []
    (install if a.action == "install" else uninstall)(a, failures)
    for f in failures:
        print("FAIL:", f)
    print("%s: %s" % (a.action, "failed" if failures else "ok"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
