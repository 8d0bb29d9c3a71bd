#!/usr/bin/env python3
"""Both installed programs on a small screen at a high DPI: run by
scripts/wine-dpi (a prefix of its own at DPI, a display of WxH), each program
of the installation in the tree's prefix starts, and its window takes at most
the work area: its client area (what the user reaches) lies within the work
area, its frame as drawn included; where its design size at that DPI does
not fit, it takes the work area's height and the scroll bar's width more
(its content scrolls up and down only; the in-process tests reach every
control), where it fits it keeps that size.

  fit_test.py --installed DIR --probe winprobe.exe --dpi 120 --shots DIR
"""

import argparse
import os
import subprocess
import sys

from wine_smoke import CONFIG_CAPTION, MANAGER_CAPTION, Probe, end_cleanly, running, screenshot

# The client areas the designs ask for at 96 DPI (OrvalisConfig's with its
# menu bar of 19 pixels at 96 DPI).
DESIGNS = {"OrvalisManager.exe": (MANAGER_CAPTION, 784, 602), "OrvalisConfig.exe": (CONFIG_CAPTION, 624, 441)}


def check(program, probe, dpi, shots):
    caption, width, height = DESIGNS[os.path.basename(program)]
    with running(program, shots) as process:
        probe.wait(caption)
        values = [int(v) for v in probe("frame", caption).stdout.split()]
        left, top, right, bottom, wl, wt, wr, wb, cl, ct, cr, cb = values
        print("%s at %d dpi: frame %d,%d-%d,%d work area %d,%d-%d,%d client %d,%d-%d,%d" %
              (caption, dpi, *values))
        screenshot(shots, "fit-%s-%d" % (os.path.basename(program)[:-4], dpi))
        # The whole window, frame as the system draws it included, lies
        # within the work area.
        assert wl <= left and wt <= top and right <= wr and bottom <= wb, \
            "%s: its frame %d px beyond the work area" % (caption, max(wl - left, wt - top, right - wr, bottom - wb))
        cw, ch = cr - cl, cb - ct
        want_w, want_h = round(width * dpi / 96), round(height * dpi / 96)
        if want_h + (ct - top) + (bottom - cb) <= wb - wt:
            # Fits: its design size at this DPI (a pixel or two of rounding).
            assert abs(cw - want_w) <= 1 and abs(ch - want_h) <= 2, "%s: %dx%d, not %dx%d" % (
                caption, cw, ch, want_w, want_h)
        else:
            # Cut to the work area's height: its content scrolls up and down,
            # and the window is wider by the scroll bar (no second bar across).
            assert wb - bottom <= 8 and ch < want_h, "%s: %d high in a work area of %d" % (caption, ch, wb - wt)
            bar = round(12 * dpi / 96)
            assert cw >= want_w + bar, "%s: %d wide, not widened by its scroll bar from %d" % (caption, cw, want_w)
        end_cleanly(probe, process, caption)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--installed", required=True, help="the installation's folder (Linux path)")
    p.add_argument("--probe", required=True)
    p.add_argument("--dpi", type=int, required=True)
    p.add_argument("--shots", required=True)
    a = p.parse_args()
    probe = Probe(a.probe)
    for program in ("OrvalisManager.exe", "OrvalisConfig.exe"):
        check(os.path.join(a.installed, program), probe, a.dpi, a.shots)
    print("ok")


if __name__ == "__main__":
    sys.exit(main())
