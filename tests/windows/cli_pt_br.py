#!/usr/bin/env python3
"""orvalis.exe on a Brazilian Windows (wine in the pt-BR locale: ANSI code
page 1252, the system's texts in Portuguese), in a technician's folder whose
name has accents: every command that takes a file or a name finds it as
typed, and the system's texts keep their accents.

  cli_pt_br.py --orvalis orvalis.exe --peer board_peer.py --console console_capture.exe
               --system-tests system_contract_tests.exe [--dll-dir DIR]...

- apply --dry-run reads a fleet file under C:\\users\\João\\ by its full name;
- send --sequence plays the sequence "Gravação" of a file there;
- discover --adapter names an adapter it does not know as it was typed;
- a refused connection's message ("Conexão recusada"), redirected and read
  back from a console on code page 850, keeps its accents;
- apply --dry-run reads a fleet file as Excel saves it there (Windows-1252,
  semicolons, a notes column) with its notes;
- the list separator the programs read from the regional settings (for
  OrvalisConfig's "Exportar lista…") is ";".
"""

import argparse
import shutil
import subprocess
import sys

from wintest import WINE_RUN, unix_path, wine, wine_env
from wine_smoke import BOARDS, Peer, in_console

FOLDER = "C:\\users\\João\\Documentos\\Configuração de campo"
SEQUENCES = """{"format": "orvalis-sequences", "version": 1, "sequences": [
 {"name": "Teste", "steps": [{"command": "B91B95;L;ES;"}]},
 {"name": "Gravação", "steps": [{"command": "B91B95;E;1S;L;"}, {"pause_ms": 300},
                                {"wait": "1S;1;", "timeout_ms": 100}, {"command": "B91B95;E;1S;D;"}]}]}
"""


def check(condition, what, run):
    assert condition, "%s: status %d, out %r, err %r" % (what, run.returncode, run.stdout, run.stderr)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--orvalis", required=True)
    ap.add_argument("--peer", required=True)
    ap.add_argument("--console", required=True)
    ap.add_argument("--system-tests", required=True)
    ap.add_argument("--dll-dir", action="append", default=[], help="the MinGW runtime's DLLs, for the test program")
    a = ap.parse_args()
    exe = a.orvalis
    folder = unix_path(FOLDER)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    (folder / "frota ção.csv").write_bytes(b"mac,timeout\r\n00:1A:2B:00:00:02,9\r\n")
    (folder / "sequências.json").write_text(SEQUENCES, encoding="utf-8")
    (folder / "frota excel.csv").write_bytes(
        "mac;descrição;timeout;notas\r\n00:1A:2B:00:00:03;Bomba da caldeira;9;trocar em março\r\n".encode("cp1252"))

    env = wine_env()
    env["ORVALIS_TEST_LIST_SEPARATOR"] = ";"
    dlls = [arg for d in a.dll_dir for arg in ("--dll-dir", d)]
    run = wine(*dlls, a.system_tests, "--gtest_filter=RegionalSettings.*", check=False, timeout=60, env=env)
    check(run.returncode == 0 and "[  PASSED  ] 1 test" in run.stdout, "the list separator of pt-BR", run)

    # The system's own texts are Portuguese here, or the accents below prove nothing.
    status, shown = in_console(a.console, exe, "send", "127.0.0.1:1", "X")
    assert status == 1 and "Conexão recusada" in shown, \
        "orvalis send to a closed port in a console on code page 850: status %d, it showed %r" % (status, shown)
    refused = wine(exe, "send", "127.0.0.1:1", "X", check=False, timeout=60)
    check(refused.returncode == 1 and "cannot connect to 127.0.0.1:1: Conexão recusada" in refused.stderr,
          "orvalis send to a closed port, its standard error redirected", refused)

    with Peer(a.peer, "--reply-to-sender"):
        run = wine(exe, "apply", "--dry-run", FOLDER + "\\frota ção.csv", check=False, timeout=60, cwd=folder)
        check(run.returncode == 0 and run.stdout.startswith("00:1A:2B:00:00:02 4b542d5844001a2b000002"),
              "orvalis apply --dry-run " + FOLDER + "\\frota ção.csv", run)
        excel = FOLDER + "\\frota excel.csv"
        run = wine(exe, "apply", "--dry-run", excel, check=False, timeout=60)
        check(run.returncode == 0 and run.stdout.startswith("00:1A:2B:00:00:03 4b542d5844001a2b000003") and
              (excel + ": not UTF-8; read as Windows-1252") in run.stderr and
              "unknown columns 'descrição', 'notas' ignored" in run.stderr, "orvalis apply --dry-run " + excel, run)
        run = wine(exe, "discover", "--wait", "0.5", "--adapter", "Conexão Local 2", check=False, timeout=60)
        check(run.returncode == 2 and "Conexão Local 2" in run.stderr, "orvalis discover --adapter 'Conexão Local 2'",
              run)

    with Peer(a.peer, "--udp-port", "0", "--tcp-port", "0") as peer:
        target = "127.0.0.1:" + peer.ports["tcp"]
        sequences = FOLDER + "\\sequências.json"
        run = wine(exe, "send", target, "--wait", "0.2", "--sequence", sequences, "Gravação", check=False, timeout=60)
        check(run.returncode == 0 and "Sequência \"Gravação\" concluída" in run.stderr and
              peer.logged("tcp line B91B95;E;1S;D;"), "orvalis send --sequence " + sequences + " Gravação", run)
        run = wine(exe, "send", target, "--sequence", sequences, "Gravação 2", check=False, timeout=60)
        check(run.returncode == 2 and "no sequence named 'Gravação 2' in " + sequences in run.stderr,
              "orvalis send --sequence with a name the file does not hold", run)

    shutil.rmtree(folder, ignore_errors=True)
    print("cli pt-BR: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
