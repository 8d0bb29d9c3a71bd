#!/usr/bin/env python3
"""The end-to-end tests' board peer: tools/orvalis-simulator with the tests'
defaults and option names (kept for the tests and scripts that use them).

  --fixture FILE         the fleet file (default: one board)
  --udp-port PORT        49400     --reply-host ADDRESS   127.0.0.1
  --reply-port PORT      49401     --tcp-port PORT        -1 (no console)
  --delay-ms MS          0         --reset-silence-ms MS  2000
  --grouped, --twice, --odd        as the simulator's
  --reply-to-sender      answer to the request's source address, not --reply-host
  --ignore-writes        log write datagrams but never apply them
  --log FILE             '-' (standard output)

It always reads control commands from standard input and prints no event
lines; see the simulator's help for the commands and the "ready" line.
"""

import argparse
import os
import sys

SIMULATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                         "..", "..", "tools", "orvalis-simulator", "orvalis-simulator")

ap = argparse.ArgumentParser()
ap.add_argument("--fixture")
ap.add_argument("--udp-port", default="49400")
ap.add_argument("--reply-host", default="127.0.0.1")
ap.add_argument("--reply-port", default="49401")
ap.add_argument("--tcp-port", default="-1")
ap.add_argument("--delay-ms", default="0")
ap.add_argument("--grouped", action="store_true")
ap.add_argument("--twice", action="store_true")
ap.add_argument("--odd", action="store_true")
ap.add_argument("--reset-silence-ms", default="2000")
ap.add_argument("--reply-to-sender", action="store_true")
ap.add_argument("--ignore-writes", action="store_true")
ap.add_argument("--log", default="-")
a = ap.parse_args()

args = ["--fleet", a.fixture] if a.fixture else ["--boards", "1"]
args += [] if a.reply_to_sender else ["--reply-host", a.reply_host]
args += ["--discovery-port", a.udp_port, "--reply-port", a.reply_port,
         "--console-port", a.tcp_port, "--delay", a.delay_ms, "--restart-silence", a.reset_silence_ms,
         "--log", a.log, "--control", "--quiet"]
args += [flag for flag in ("--grouped", "--twice", "--odd", "--ignore-writes")
         if getattr(a, flag[2:].replace("-", "_"))]
os.execv(sys.executable, [sys.executable, SIMULATOR] + args)
