#!/usr/bin/env python3
"""Plays one or more Orvalis boards on loopback, for the end-to-end tests.

UDP: answers every discovery request ("KT-XL") arriving on --udp-port with one
65-byte reply per board, sent to --reply-host:--reply-port (or, with
--reply-to-sender, to the request's source address); applies a write
datagram ("KT-XD") addressed to one of its MAC addresses; "DEFAU" restores a
board's factory settings; "RESET" keeps that board silent for a moment.

TCP (--tcp-port): accepts console connections, keeps relay and input state for
the model of the first board, applies each command line and answers it.

On start it prints "ready udp=<port> tcp=<port>" and then reads commands from
stdin, one per line:
  unsolicited TEXT   send TEXT + CR LF to every console connection
  split on|off       send each answer in two pieces
  close              close every console connection
  reset              reset every console connection (RST)
  stop-reading       stop reading console connections (their data piles up)
  quit               end
Every datagram and every console line received is logged (hex for UDP) to
--log, one line each, flushed at once.
"""

import argparse
import json
import select
import socket
import struct
import sys
import time

FACTORY = {
    "serial": 1000, "date": [1, 1, 24], "harid": "ORV", "firmware": 1000, "dhcp": 0,
    "ip": "192.168.0.200", "port": 2051, "gateway": "192.168.0.1", "mask": "255.255.255.0",
    "timeout": 5, "mode": 0, "remote_ip": "0.0.0.0", "remote_port": 0,
    "baud": 4, "parity": 0, "databits": 0, "delay": 0, "model": "8E8S",
}


def dotted(text):
    return bytes(int(p) for p in text.split("."))


def mac_bytes(text):
    return bytes(int(p, 16) for p in text.split(":"))


def record(board):
    """The 65-byte reply that describes one board."""
    r = bytearray(65)
    r[0:5] = b"KT-XL"
    r[5:11] = mac_bytes(board["mac"])
    r[11:13] = struct.pack("<H", board["serial"])
    r[13:16] = bytes(board["date"])
    harid = board["harid"].encode("latin-1")[:10]
    r[16:16 + len(harid)] = harid
    r[26:28] = struct.pack("<H", board["firmware"])
    r[28] = board["dhcp"]
    r[29:33] = dotted(board["ip"])
    r[35:37] = struct.pack("<H", board["port"])
    r[37:41] = dotted(board["gateway"])
    r[43:47] = dotted(board["mask"])
    r[49] = board["timeout"]
    r[50] = board["mode"]
    r[51:55] = dotted(board["remote_ip"])
    r[57:59] = struct.pack("<H", board["remote_port"])
    r[59], r[60], r[61], r[62] = board["baud"], board["parity"], board["databits"], board["delay"]
    return bytes(r)


def apply_write(board, d):
    """Takes the settings of a write datagram, as a board does."""
    ip = lambda o: ".".join(str(b) for b in d[o:o + 4])
    board.update({
        "serial": struct.unpack_from("<H", d, 11)[0], "date": list(d[13:16]),
        "harid": bytes(b for b in d[16:26] if b).decode("latin-1"),
        "firmware": struct.unpack_from("<H", d, 26)[0], "dhcp": d[28], "ip": ip(29),
        "port": struct.unpack_from("<H", d, 35)[0], "gateway": ip(37), "mask": ip(43),
        "timeout": d[49], "mode": d[50], "remote_ip": ip(51),
        "remote_port": struct.unpack_from("<H", d, 57)[0],
        "baud": d[59], "parity": d[60], "databits": d[61], "delay": d[62],
    })


class Console:
    """The state behind one board's TCP command interface."""

    def __init__(self, model):
        self.size = int(model[0])
        self.outputs = ["0"] * self.size
        self.inputs = ["0"] * self.size
        self.unsolicited = "0"
        self.power_mode = "0"
        self.power_states = ["0"] * self.size

    def apply(self, line):
        tokens = line.split(";")
        if len(tokens) < 3:
            return "ERR;" + line + ";"
        prefix, verb, obj, args = tokens[0], tokens[1], tokens[2], tokens[3:]
        answer = self._apply(verb, obj, args)
        return prefix + ";" + (answer if answer is not None else "ERR") + ";"

    def _apply(self, verb, obj, args):
        if obj.endswith("S") and obj[:-1].isdigit():
            n = int(obj[:-1])
            if not 1 <= n <= self.size:
                return None
            if verb == "E" and args:
                action = args[0]
                if action in ("L", "T", "P"):
                    self.outputs[n - 1] = "1"
                elif action == "D":
                    self.outputs[n - 1] = "0"
                elif action == "I":
                    self.outputs[n - 1] = "1" if self.outputs[n - 1] == "0" else "0"
                else:
                    return None
            return obj + ";" + self.outputs[n - 1]
        if obj.endswith("E") and obj[:-1].isdigit():
            n = int(obj[:-1])
            return obj + ";" + self.inputs[n - 1] if 1 <= n <= self.size else None
        if obj == "TS" and verb == "E" and args and len(args[0]) == self.size:
            self.outputs = list(args[0])
            return "TS;" + "".join(self.outputs)
        if obj == "TE":
            return "TE;" + "".join(self.inputs)
        if obj == "ES":
            return "ES;" + "".join(self.inputs) + ";" + "".join(self.outputs)
        if obj == "NS":
            if verb == "E" and args:
                self.unsolicited = args[0]
            return "NS;" + self.unsolicited
        if obj == "MM":
            if verb == "E" and args:
                self.power_mode = args[0]
            return "MM;" + self.power_mode
        if obj == "EI":
            if verb == "E" and args and len(args[0]) == self.size:
                self.power_states = list(args[0])
            return "EI;" + "".join(self.power_states)
        return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--fixture", help="JSON list of boards (each needs at least 'mac')")
    ap.add_argument("--udp-port", type=int, default=49400)
    ap.add_argument("--reply-host", default="127.0.0.1")
    ap.add_argument("--reply-port", type=int, default=49401)
    ap.add_argument("--reply-to-sender", action="store_true",
                    help="answer to the request's source address instead of --reply-host")
    ap.add_argument("--tcp-port", type=int, default=-1, help="-1: no console port")
    ap.add_argument("--delay-ms", type=int, default=0, help="wait before answering a request")
    ap.add_argument("--grouped", action="store_true", help="all records in one datagram")
    ap.add_argument("--twice", action="store_true", help="answer every request twice")
    ap.add_argument("--odd", action="store_true", help="also send odd datagrams with each answer")
    ap.add_argument("--reset-silence-ms", type=int, default=2000)
    ap.add_argument("--log", default="-")
    a = ap.parse_args()

    fixture = json.load(open(a.fixture)) if a.fixture else [{"mac": "00:1A:2B:3C:4D:5E"}]
    boards = [dict(FACTORY, **b) for b in fixture]
    factory = [dict(b) for b in boards]
    silent_until = {}
    log = sys.stdout if a.log == "-" else open(a.log, "a")

    def note(text):
        log.write(text + "\n")
        log.flush()

    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    udp.bind(("0.0.0.0", a.udp_port))
    tcp = None
    if a.tcp_port >= 0:
        tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        tcp.bind(("127.0.0.1", a.tcp_port))
        tcp.listen(4)
    print("ready udp=%d tcp=%d" % (udp.getsockname()[1], tcp.getsockname()[1] if tcp else 0), flush=True)

    console = Console(boards[0]["model"])
    clients = {}  # socket -> pending bytes
    split = False
    reading = True

    def answer_request(sender):
        if a.delay_ms:
            time.sleep(a.delay_ms / 1000.0)
        now = time.monotonic()
        records = [record(b) for b in boards if silent_until.get(b["mac"].upper(), 0) <= now]
        datagrams = [b"".join(records)] if a.grouped and records else records
        for _ in range(2 if a.twice else 1):
            for d in datagrams:
                udp.sendto(d, (sender if a.reply_to_sender else a.reply_host, a.reply_port))
            if a.odd:
                for d in (b"", b"KT-XL", b"kt-xl" + bytes(60), b"KT-XD" + bytes(60), bytes(100)):
                    udp.sendto(d, (a.reply_host, a.reply_port))

    def board_for(mac):
        for i, b in enumerate(boards):
            if mac_bytes(b["mac"]) == mac:
                return i
        return None

    while True:
        watched = [udp, sys.stdin] + ([tcp] if tcp else []) + (list(clients) if reading else [])
        ready, _, _ = select.select(watched, [], [])
        for s in ready:
            if s is udp:
                d, source = udp.recvfrom(65536)
                note("udp %d %s" % (len(d), d.hex()))
                if d == b"KT-XL":
                    answer_request(source[0])
                elif len(d) == 65 and d[:5] == b"KT-XD":
                    i = board_for(d[5:11])
                    if i is not None:
                        apply_write(boards[i], d)
                elif len(d) == 11 and d[:5] in (b"RESET", b"DEFAU"):
                    i = board_for(d[5:11])
                    if i is not None and d[:5] == b"DEFAU":
                        boards[i] = dict(factory[i])
                    elif i is not None:
                        silent_until[boards[i]["mac"].upper()] = time.monotonic() + a.reset_silence_ms / 1000.0
            elif s is tcp:
                c, _ = tcp.accept()
                clients[c] = b""
                note("tcp connect")
            elif s is sys.stdin:
                command = sys.stdin.readline()
                if not command:
                    return
                word, _, rest = command.strip().partition(" ")
                if word == "quit":
                    return
                if word == "unsolicited":
                    for c in clients:
                        c.sendall(rest.encode("latin-1") + b"\r\n")
                elif word == "split":
                    split = rest == "on"
                elif word in ("close", "reset"):
                    for c in list(clients):
                        if word == "reset":
                            c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                        c.close()
                        del clients[c]
                elif word == "stop-reading":
                    reading = False
                note("control " + command.strip())
                print("done " + word, flush=True)
            else:
                data = s.recv(65536)
                if not data:
                    s.close()
                    del clients[s]
                    note("tcp disconnect")
                    continue
                clients[s] += data
                while b"\r\n" in clients[s]:
                    line, _, clients[s] = clients[s].partition(b"\r\n")
                    text = line.decode("latin-1")
                    note("tcp line " + text)
                    reply = (console.apply(text) + "\r\n").encode("latin-1")
                    if split and len(reply) > 1:
                        half = len(reply) // 2
                        s.sendall(reply[:half])
                        time.sleep(0.05)
                        s.sendall(reply[half:])
                    else:
                        s.sendall(reply)


if __name__ == "__main__":
    main()
