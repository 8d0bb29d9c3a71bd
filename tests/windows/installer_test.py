#!/usr/bin/env python3
"""The Windows installer under wine.

  installer_test.py install   --installer SETUP.exe --manifest FILE --dir C:\\X --version V
                              --shortcut NAME=PROGRAM.exe ... --netsh NETSH_RECORDER.exe
                              --makensis MAKENSIS --probe winprobe.exe
  installer_test.py uninstall --manifest FILE --dir C:\\X --shortcut NAME=PROGRAM.exe ...

install: a silent install into --dir must give exactly the files of the
manifest (byte for byte the staged ones) plus the uninstaller, a Start-menu
entry per program (which carries an icon and the version resource), and an
Add/Remove Programs entry that names the uninstaller.
Before it, an earlier version (this installer made again with another version
and one more file) is installed into another folder with /PATH; the real
install replaces it (no file, folder or PATH entry of it stays, one
Add/Remove entry) and keeps the PATH choice; installing once more over it
changes nothing; with OrvalisManager running from the folder, a silent
install fails with a non-zero status and replaces nothing.
netsh.exe is a recording stand-in meanwhile (--netsh): the firewall rules the
calls leave are exactly one inbound UDP 49401 rule per program that listens
for the boards' answers, scoped to that program in the current folder.
uninstall: the registered quiet uninstaller removes every installed file, the
Start-menu entries, the registry entries, the firewall rules and the PATH
entry, and leaves a file of the user's; the real netsh.exe is put back.
"""

import argparse
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile

from wintest import (START_MENU, UNINSTALL_KEY, WINE_RUN, hardening, pe_resource_types, prefix, reg_key_exists, reg_value,
                     unix_path, version_strings, wait_for, wine, wine_env)

USER_FILE = "notes of the user.txt"
OLD_DIR = "C:\\Orvalis Versao Anterior"
OLD_ONLY_FILE = "leftover of 0.9.txt"
ENV_KEY = r"HKLM\System\CurrentControlSet\Control\Session Manager\Environment"
# The programs that listen for the boards' answers, and their rules' names.
FIREWALL_RULES = {
    "OrvalisConfig.exe": "Orvalis Config: respostas das placas (UDP 49401)",
    "orvalis.exe": "Orvalis linha de comando: respostas das placas (UDP 49401)",
}


def system32():
    return prefix() / "drive_c" / "windows" / "system32"


def netsh_log():
    return system32() / "netsh-calls.txt"


def put_netsh_stand_in(recorder):
    real, kept = system32() / "netsh.exe", system32() / "netsh.exe.real"
    if not kept.exists():
        shutil.copy2(real, kept)
    shutil.copy2(recorder, real)
    netsh_log().unlink(missing_ok=True)


def put_real_netsh_back():
    real, kept = system32() / "netsh.exe", system32() / "netsh.exe.real"
    if kept.exists():
        shutil.move(kept, real)
    netsh_log().unlink(missing_ok=True)


def firewall_rules():
    """The rules the recorded netsh calls leave, as netsh keeps them: "add
    rule" adds one, "delete rule name=N" removes every rule named N."""
    rules = []
    text = netsh_log().read_text(encoding="utf-8") if netsh_log().exists() else ""
    for line in text.splitlines():
        words = shlex.split(line)[1:]
        assert words[:2] == ["advfirewall", "firewall"], line
        fields = dict(w.split("=", 1) for w in words[4:])
        if words[2:4] == ["add", "rule"]:
            rules.append(fields)
        elif words[2:4] == ["delete", "rule"]:
            assert set(fields) == {"name"}, line
            rules = [r for r in rules if r["name"] != fields["name"]]
        else:
            raise AssertionError("unexpected netsh call: " + line)
    return sorted(rules, key=lambda r: r["name"])


# The programs that wait for a board in client mode on a TCP port of the
# operator's choice, and their rules' names.
TCP_FIREWALL_RULES = {
    "OrvalisManager.exe": "Orvalis Manager: placas em modo cliente (TCP)",
    "orvalis.exe": "Orvalis linha de comando: placas em modo cliente (TCP)",
}


def expected_rules(folder):
    udp = ({"name": name, "dir": "in", "action": "allow", "program": folder + "\\" + program,
            "protocol": "UDP", "localport": "49401", "remoteip": "any", "profile": "any", "enable": "yes"}
           for program, name in FIREWALL_RULES.items())
    tcp = ({"name": name, "dir": "in", "action": "allow", "program": folder + "\\" + program,
            "protocol": "TCP", "remoteip": "any", "profile": "any", "enable": "yes"}
           for program, name in TCP_FIREWALL_RULES.items())
    return sorted([*udp, *tcp], key=lambda r: r["name"])


def system_path():
    return (reg_value(ENV_KEY, "Path") or "").split(";")


def path_entries(folder):
    return [p for p in system_path() if p.lower() == folder.lower()]


def with_netsh_stand_in():
    """The environment that runs the stand-in: wine otherwise prefers its own
    netsh to the file in system32."""
    env = wine_env()
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml=;netsh.exe=n;winemenubuilder.exe=d"
    return env


def silent_install(installer, folder, *options):
    # NSIS takes the rest of the command line after /D= as the folder, spaces
    # and all, unquoted: the pieces go in as separate words. No pipes: wine's
    # desktop process, which the installer's run of netsh can start, would
    # inherit them and hold them open after the installer has ended.
    return subprocess.run([WINE_RUN, installer, "/S", *options, *("/D=" + folder).split(" ")], timeout=120,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=with_netsh_stand_in())


def earlier_installer(a, work):
    """This installer made again as version 0.9.0 with one file more."""
    nsis = pathlib.Path(a.manifest).parent
    build = pathlib.Path(work) / "nsis"
    shutil.copytree(nsis, build)
    extra = build / OLD_ONLY_FILE
    extra.write_text("shipped by 0.9 only\n")
    with open(build / "files.nsh", "a") as f:
        f.write('SetOutPath "$INSTDIR"\nFile "%s"\n' % extra)
    with open(build / "unfiles.nsh", "a") as f:
        f.write('Delete "$INSTDIR\\%s"\n' % OLD_ONLY_FILE)
    out = pathlib.Path(work) / "Orvalis-0.9.0-win64-setup.exe"
    subprocess.run([a.makensis, "-V2", "-DVERSION=0.9.0", "-DOUTFILE=" + str(out), "orvalis.nsi"], cwd=build,
                   check=True, timeout=300)
    return out


def installed_files(root):
    return sorted(str(p.relative_to(root)) for p in root.rglob("*") if p.is_file())


def check(condition, message, failures):
    if not condition:
        failures.append(message)


def install(a, failures):
    target = unix_path(a.dir)
    # A clean machine: nothing from an earlier run.
    for folder in (target, unix_path(OLD_DIR), unix_path(START_MENU)):
        shutil.rmtree(folder, ignore_errors=True)
    wine("reg", "delete", UNINSTALL_KEY, "/f", check=False)
    wine("reg", "delete", r"HKLM\Software\Orvalis", "/f", check=False)
    put_netsh_stand_in(a.netsh)
    path_before = [p for p in system_path() if p.lower() not in (a.dir.lower(), OLD_DIR.lower())]

    with tempfile.TemporaryDirectory() as work:
        r = silent_install(earlier_installer(a, work), OLD_DIR, "/PATH")
    check(r.returncode == 0, "earlier version: installer exit status %d" % r.returncode, failures)
    check((unix_path(OLD_DIR) / OLD_ONLY_FILE).is_file(), "earlier version: no " + OLD_ONLY_FILE, failures)
    check(firewall_rules() == expected_rules(OLD_DIR), "earlier version: firewall rules %s" % firewall_rules(),
          failures)
    check(path_entries(OLD_DIR) == [OLD_DIR], "earlier version: PATH is %s" % system_path(), failures)

    for attempt in ("replacing the earlier version", "once more over itself"):
        r = silent_install(a.installer, a.dir)
        check(r.returncode == 0, "%s: installer exit status %d" % (attempt, r.returncode), failures)
        check(firewall_rules() == expected_rules(a.dir), "%s: firewall rules %s" % (attempt, firewall_rules()),
              failures)
        check(path_entries(a.dir) == [a.dir] and not path_entries(OLD_DIR),
              "%s: PATH is %s" % (attempt, system_path()), failures)
        check([p for p in system_path() if p.lower() not in (a.dir.lower(), OLD_DIR.lower())] == path_before,
              "%s: PATH lost or gained other entries: %s" % (attempt, system_path()), failures)
        check(not unix_path(OLD_DIR).exists(), "%s: the earlier folder is still there: %s"
              % (attempt, installed_files(unix_path(OLD_DIR))), failures)
        check(not (target / OLD_ONLY_FILE).exists(), attempt + ": the earlier version's file is here", failures)

    # A program of ours running from the folder: a silent install fails and
    # leaves the installation as it was.
    before = {f: (target / f).read_bytes() for f in installed_files(target)}
    manager = subprocess.Popen([WINE_RUN, a.dir + "\\OrvalisManager.exe"], env=wine_env())
    try:
        # No pipes: wine's desktop process, which the first window starts,
        # would inherit them and hold them open.
        def probe(*args):
            return subprocess.run([WINE_RUN, a.probe, *[str(x) for x in args]], env=wine_env(), timeout=60,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        check(probe("wait", "Dravik Orvalis Manager", 30000).returncode == 0, "OrvalisManager did not start",
              failures)
        r = silent_install(a.installer, a.dir)
        check(r.returncode != 0, "installer over a running OrvalisManager ended with status 0", failures)
        check(manager.poll() is None, "OrvalisManager ended during the refused install", failures)
        after = {f: (target / f).read_bytes() for f in installed_files(target)}
        check(after == before, "the refused install changed the installation", failures)
        probe("close", "Dravik Orvalis Manager")
        manager.wait(timeout=20)
    except subprocess.TimeoutExpired as e:
        failures.append("with OrvalisManager running: %s" % e)
    finally:
        if manager.poll() is None:
            manager.kill()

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

    # Every program: the application manifest (DPI awareness, supported
    # systems, common controls), a version resource with the copyright in
    # Brazilian Portuguese, and the stack protector (its runtime DLL).
    for program in sorted({p for _, p in a.shortcut} | {"orvalis.exe"}):
        exe = target / program
        if not exe.is_file():
            failures.append(program + " not installed")
            continue
        data = exe.read_bytes()
        check(24 in pe_resource_types(exe), program + " has no application manifest", failures)
        for needed in (b"PerMonitorV2", b"Microsoft.Windows.Common-Controls", b"supportedOS"):
            check(needed in data, "%s: the manifest lacks %s" % (program, needed.decode()), failures)
        check((version_strings(exe).get("LegalCopyright") or "").startswith("Copyright (C) 2026"),
              "%s: LegalCopyright is %r" % (program, version_strings(exe).get("LegalCopyright")), failures)
        check("041604b0".encode("utf-16-le") in data.lower() or "041604B0".encode("utf-16-le") in data,
              program + ": the version texts are not in pt-BR (041604B0)", failures)

    # The programs, Qt's DLLs and its plugins carry the same hardening: each
    # file the stack protector, and Qt's the checked functions of
    # _FORTIFY_SOURCE (a Qt built without it imports none of them; the
    # programs, built with it too, hand every copy to the string classes and
    # need none). The MinGW runtime's own DLLs are the compiler's.
    runtime = {"libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll", "libssp-0.dll"}
    binaries = sorted(p for p in target.rglob("*") if p.suffix.lower() in (".exe", ".dll")
                      and p.name.lower() not in runtime and p.name != "Uninstall.exe")
    check(any(p.name == "Qt6Core.dll" for p in binaries), "Qt6Core.dll not installed", failures)
    checked = set()
    for binary in binaries:
        protected, functions = hardening(binary)
        check(protected, "%s is not built with the stack protector (no __stack_chk_fail from libssp-0.dll)"
              % binary.relative_to(target), failures)
        if binary.suffix.lower() == ".dll":
            checked |= functions
    check(checked, "Qt's DLLs are not built with _FORTIFY_SOURCE (none imports a __*_chk function "
          "from libssp-0.dll)", failures)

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
    r = wine(program, *rest.split(), env=with_netsh_stand_in())
    check(r.returncode == 0, "uninstaller exit status %d" % r.returncode, failures)
    # The uninstaller runs on from a copy of itself in the temporary folder.
    try:
        wait_for(lambda: installed_files(target) == [USER_FILE], 60, "the installed files to go")
    except AssertionError as e:
        failures.append("%s; left: %s" % (e, installed_files(target)))
    check(not unix_path(START_MENU).exists(), "Start-menu folder still there", failures)
    check(not reg_key_exists(UNINSTALL_KEY), "Add/Remove Programs entry still there", failures)
    check(not reg_key_exists(r"HKLM\Software\Orvalis"), "HKLM\\Software\\Orvalis still there", failures)
    check(firewall_rules() == [], "firewall rules left: %s" % firewall_rules(), failures)
    check(not path_entries(a.dir), "the folder is still on the PATH: %s" % system_path(), failures)
    put_real_netsh_back()
    shutil.rmtree(target, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("action", choices=["install", "uninstall"])
    ap.add_argument("--installer")
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--version")
    ap.add_argument("--netsh", help="the recording stand-in for netsh.exe")
    ap.add_argument("--makensis")
    ap.add_argument("--probe")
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
