#!/usr/bin/env python3
"""The layer check passes on the tree as it is, and fails on each kind of
breach planted in a copy of it."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-layers")
FOLDERS = ("common", "config", "manager", "tools", "tests", "bench", "fuzz")


def run(root):
    result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return result.returncode, result.stdout


def first(root, pattern):
    found = sorted(glob.glob(os.path.join(root, pattern)))
    assert found, pattern
    return found[0]


def append(path, text):
    with open(path, "a", encoding="utf-8") as f:
        f.write(text)


class LayerCheck(unittest.TestCase):
    def test_tree_as_it_is_passes(self):
        status, out = run(ROOT)
        self.assertEqual((status, out), (0, ""))

    def test_each_breach_fails(self):
        # (name, file pattern, planted text, what the report says)
        cases = [
            ("console header in OrvalisConfig", "config/protocol/*.cpp", '#include "core/TrafficLog.h"\n',
             "config may not include manager/core"),
            ("OrvalisConfig header in the console", "manager/windows/*.cpp", '#include "protocol/Codec.h"\n',
             "manager may not include config"),
            ("Qt in the console's core", "manager/core/*.cpp", "#include <QString>\n", "no Qt on this floor"),
            ("Qt in the system seam", "common/system/*.h", "#include <QtCore/QObject>\n", "no Qt on this floor"),
            ("widgets under the code page", "common/text/*.cpp", '#include "app/ErrorBox.h"\n',
             "common/text may not include common/app"),
            ("Qt in the sequence runner", "common/sequence/*.cpp", "#include <QString>\n", "no Qt on this floor"),
            ("widgets under the sequence runner", "common/sequence/*.cpp", '#include "app/ErrorBox.h"\n',
             "common/sequence may not include common/app"),
            ("socket call outside the seam", "config/protocol/*.cpp", "#include <sys/socket.h>\n",
             "only common/system calls the system"),
            ("include without its folder", "manager/core/*.cpp", '#include "TrafficLog.h"\n',
             "an include carries its folder"),
            ("console target linked by OrvalisConfig", "config/protocol/CMakeLists.txt",
             "target_link_libraries(config_protocol PRIVATE manager_core)\n", "config may not link manager"),
            ("Qt linked by the code page", "common/text/CMakeLists.txt",
             "target_link_libraries(common_text PRIVATE Qt6::Core)\n", "no Qt on this floor"),
            ("Winsock linked above the seam", "manager/CMakeLists.txt",
             "target_link_libraries(manager_platform PRIVATE ws2_32)\n", "only common/system calls the system"),
            ("memory calls outside the seam", "manager/platform/*.cpp", "#include <sys/mman.h>\n",
             "only common/system calls the system"),
            ("C library's malloc header outside the seam", "manager/platform/*.cpp", "#include <malloc.h>\n",
             "only common/system calls the system"),
            ("Windows header outside the seam", "config/discovery/*.cpp", "#include <windows.h>\n",
             "only common/system calls the system"),
            ("POSIX file calls outside the seam", "tools/orvalis/*.cpp", "#include <unistd.h>\n",
             "only common/system calls the system"),
            ("file control outside the seam", "common/app/*.cpp", "#include <fcntl.h>\n",
             "only common/system calls the system"),
            ("widgets under the QtCore floor", "common/qtcore/*.cpp", '#include "app/ErrorBox.h"\n',
             "common/qtcore may not include common/app"),
            ("widgets linked by the QtCore floor", "common/qtcore/CMakeLists.txt",
             "target_link_libraries(common_qtcore PRIVATE Qt6::Widgets)\n", "QtCore alone on this floor"),
            ("two targets in one folder of common", "common/app/CMakeLists.txt",
             "add_library(common_more STATIC More.cpp)\n", "one target to a folder of common/"),
        ]
        with tempfile.TemporaryDirectory() as scratch:
            for name, pattern, text, said in cases:
                with self.subTest(name):
                    copy = os.path.join(scratch, name.replace(" ", "_"))
                    for folder in FOLDERS + ("scripts",):
                        shutil.copytree(os.path.join(ROOT, folder), os.path.join(copy, folder),
                                        ignore=shutil.ignore_patterns("corpus", "*.png"))
                    append(first(copy, pattern), text)
                    status, out = run(copy)
                    self.assertEqual(status, 1, out)
                    self.assertIn(said, out)
            with self.subTest("two headers of one name"):
                copy = os.path.join(scratch, "twice")
                for folder in FOLDERS:
                    shutil.copytree(os.path.join(ROOT, folder), os.path.join(copy, folder),
                                    ignore=shutil.ignore_patterns("corpus", "*.png"))
                shutil.copy(first(copy, "manager/core/TrafficLog.h"), os.path.join(copy, "config", "protocol"))
                status, out = run(copy)
                self.assertEqual(status, 1, out)
                self.assertIn("header name TrafficLog.h used twice", out)


if __name__ == "__main__":
    unittest.main()
