"""Shared helpers of the Windows tests: wine through scripts/wine-run, paths
inside the wine prefix, the registry, and waiting for conditions."""

import os
import pathlib
import subprocess
import tempfile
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
    # ORVALIS_WINE_LOCALE (pt_BR.UTF-8, ...): the locale of the Windows the
    # programs run on. Wine takes it from each program's Unix locale, and
    # reads the Unix arguments in that locale's code set: a locale the
    # machine lacks would turn "João" into "JoC#o", so it is compiled into
    # the build tree (localedef, from the C library's sources) and found
    # there through LOCPATH.
    name = env.get("ORVALIS_WINE_LOCALE")
    if name:
        env["LOCPATH"] = str(compiled_locale(name))
        env["LANG"] = env["LC_ALL"] = name
    return env


def compiled_locale(name):
    """The folder holding the compiled Unix locale `name` (language_COUNTRY.CODESET)."""
    folder = ROOT / "build" / "locales"
    if not (folder / name / "LC_CTYPE").exists():
        folder.mkdir(parents=True, exist_ok=True)
        source, codeset = name.split(".", 1)
        subprocess.run(["localedef", "-i", source, "-f", codeset, str(folder / name)], check=True,
                       stdout=subprocess.DEVNULL)
    return folder


def wine(*args, check=True, timeout=120, **kw):
    """Runs a wine program to its end, its output as text. The output goes
    to files, not pipes: a process the program starts in wine (the desktop
    process that the first window of a session starts) inherits them and
    keeps a pipe open after the program ended, which would hold the read
    until the time-out, and after it for ever."""
    kw.setdefault("env", wine_env())
    command = [WINE_RUN, *args]
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(command, stdout=out, stderr=err, **kw)
        try:
            status = process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=10)
            raise
        out.seek(0)
        err.seek(0)
        # As text mode reads it: every line end a "\n".
        def text(f):
            return f.read().decode(errors="replace").replace("\r\n", "\n").replace("\r", "\n")

        r = subprocess.CompletedProcess(command, status, text(out), text(err))
    if check:
        r.check_returncode()
    return r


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


def pe_resource_types(path):
    """The resource type numbers at the top of a PE file's resource tree
    (3 icon, 14 icon group, 16 version, 24 manifest)."""
    import struct
    data = pathlib.Path(path).read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0", path
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    if resource_rva == 0:
        return set()
    table = optional + optional_size
    for i in range(sections):
        size, rva, _, raw = struct.unpack_from("<IIII", data, table + i * 40 + 8)
        if rva <= resource_rva < rva + size:
            root = raw + resource_rva - rva
            break
    else:
        raise AssertionError("no section holds the resources of " + str(path))
    named, numbered = struct.unpack_from("<HH", data, root + 12)
    types = set()
    for i in range(named, named + numbered):
        types.add(struct.unpack_from("<I", data, root + 16 + 8 * i)[0])
    return types


def version_strings(path):
    """The texts of a PE file's version resource, as {name: value}."""
    data = pathlib.Path(path).read_bytes()
    found = {}
    for name in ("FileVersion", "ProductVersion", "OriginalFilename", "FileDescription", "LegalCopyright"):
        key = (name + "\0").encode("utf-16-le")
        at = data.find(key)
        if at < 0:
            continue
        at += len(key)
        at += (4 - at % 4) % 4  # values start on a 32-bit boundary
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        found[name] = data[at:end].decode("utf-16-le")
    return found
