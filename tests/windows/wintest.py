"""Shared helpers of the Windows tests: wine through scripts/wine-run, paths
inside the wine prefix, the registry, and waiting for conditions."""

import atexit
import os
import pathlib
import shutil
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


# The programs' per-user settings and data of this run, never the prefix
# user's own (Z: is the Unix root under wine).
SETTINGS = tempfile.mkdtemp(prefix="orvalis-settings-")
atexit.register(shutil.rmtree, SETTINGS, True)


def wine_env():
    """The environment for a shipped program: no DLL path of ours, so the
    program finds its DLLs only beside itself, as on a user's PC; settings of
    this run's own."""
    env = dict(os.environ)
    env.pop("WINEPATH", None)
    env["ORVALIS_SETTINGS_DIR"] = "Z:" + SETTINGS.replace("/", "\\")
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


class _Pe:
    """The headers of a PE file, enough to find what its data directories
    point at."""

    def __init__(self, path):
        import struct
        self.path = path
        self.data = data = pathlib.Path(path).read_bytes()
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        assert data[pe:pe + 4] == b"PE\0\0", path
        self.sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        self.pe64 = struct.unpack_from("<H", data, optional)[0] == 0x20B
        self.directories = optional + (112 if self.pe64 else 96)
        self.table = optional + optional_size

    def directory(self, index):
        import struct
        return struct.unpack_from("<I", self.data, self.directories + index * 8)[0]

    def offset(self, rva):
        """The file offset of a relative virtual address."""
        import struct
        for i in range(self.sections):
            size, start, _, raw = struct.unpack_from("<IIII", self.data, self.table + i * 40 + 8)
            if start <= rva < start + size:
                return raw + rva - start
        raise AssertionError("no section of %s holds the address 0x%x" % (self.path, rva))

    def text(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii", "replace")


def pe_resource_types(path):
    """The resource type numbers at the top of a PE file's resource tree
    (3 icon, 14 icon group, 16 version, 24 manifest)."""
    import struct
    pe = _Pe(path)
    resource_rva = pe.directory(2)
    if resource_rva == 0:
        return set()
    root = pe.offset(resource_rva)
    named, numbered = struct.unpack_from("<HH", pe.data, root + 12)
    types = set()
    for i in range(named, named + numbered):
        types.add(struct.unpack_from("<I", pe.data, root + 16 + 8 * i)[0])
    return types


def pe_imports(path):
    """What a PE file imports by name, as {DLL name in lower case: {function names}}."""
    import struct
    pe = _Pe(path)
    imports = {}
    descriptor_rva = pe.directory(1)
    if descriptor_rva == 0:
        return imports
    at = pe.offset(descriptor_rva)
    entry, flag = (8, 1 << 63) if pe.pe64 else (4, 1 << 31)
    while True:
        lookup, _, _, name, thunks = struct.unpack_from("<IIIII", pe.data, at)
        if name == 0:
            return imports
        names = imports.setdefault(pe.text(name).lower(), set())
        row = pe.offset(lookup or thunks)
        while True:
            value = struct.unpack_from("<Q" if pe.pe64 else "<I", pe.data, row)[0]
            if value == 0:
                break
            if not value & flag:
                names.add(pe.text((value & 0x7FFFFFFF) + 2))
            row += entry
        at += 20


def hardening(path):
    """What a PE file shows of the build's hardening, as (stack protector,
    checked functions): whether it imports __stack_chk_fail from libssp-0.dll,
    and which of _FORTIFY_SOURCE's checked functions (__memcpy_chk and the
    like) it imports from there. A file built with _FORTIFY_SOURCE imports
    none where the compiler could prove every size, so the second is only
    telling over a set of files built alike."""
    ssp = pe_imports(path).get("libssp-0.dll", set())
    return "__stack_chk_fail" in ssp, {n for n in ssp if n.endswith("_chk") and not n.startswith("__stack_chk")}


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
