#!/usr/bin/env python3
"""On a denser screen the Windows program scales its window as a whole.

In a wine prefix of the test's own, the screen's scale is what the user sets
in Windows (the logical dots per inch, LogPixels): the main window opens at
96 and at 120 dots per inch, and at 120 it must be 1.25 times as wide and as
high as at 96, within the pixel that rounding takes. Wine draws the frame
inside the X window, so the X window's size is the window's."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from desktop import CAPTION_WORD

SCALES = (96, 120)


def wait_until(what, timeout, description):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = what()
        if found:
            return found
        time.sleep(0.1)
    raise AssertionError(f"timed out after {timeout} s waiting for {description}")


class OwnPrefix:
    """A fresh wine prefix and its X server, made by wine-run and ended here."""

    def __init__(self, wine_run, wineserver):
        self.work = tempfile.mkdtemp(prefix="smt-density-")
        self.wine_run, self.wineserver = wine_run, wineserver
        self.env = dict(os.environ, WINEPREFIX=os.path.join(self.work, "wine"))
        self.display = self.run([wine_run, "--display"]).stdout.strip()

    def run(self, argv, timeout=120):
        return subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, check=True, timeout=timeout)

    def set_scale(self, dpi):
        self.run([self.wine_run, "--own-display", "reg", "add", r"HKCU\Control Panel\Desktop",
                  "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"])
        # Programs read the scale when they start; none of the prefix's may
        # be left running with the old one.
        self.stop_programs()

    def stop_programs(self):
        # -k fails where no server runs, which is as good.
        subprocess.run([self.wineserver, "-k"], env=self.env, capture_output=True, timeout=60)
        subprocess.run([self.wineserver, "-w"], env=self.env, capture_output=True, timeout=120)

    def window_size(self, binary):
        """Starts the program and gives its main window's (width, height)."""
        program = subprocess.Popen([self.wine_run, "--own-display", binary], env=self.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        x_env = dict(self.env, DISPLAY=self.display)

        def window():
            if program.poll() is not None:
                raise AssertionError(f"the program ended at start with {program.returncode}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", CAPTION_WORD],
                                   env=x_env, capture_output=True, text=True)
            return found.stdout.split()[:1]

        try:
            [found] = wait_until(window, 60, "the main window to be mapped")
            info = subprocess.run(["xwininfo", "-id", found], env=x_env, capture_output=True,
                                  text=True, check=True).stdout
            values = dict(line.strip().split(": ", 1) for line in info.splitlines()
                          if ": " in line)
            return int(values["Width"]), int(values["Height"])
        finally:
            self.stop_programs()
            program.wait(timeout=60)

    def close(self):
        subprocess.run([self.wineserver, "-k"], env=self.env, capture_output=True, timeout=60)
        subprocess.run([self.wine_run, "--stop-display"], env=self.env, capture_output=True,
                       timeout=60)
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--wineserver", default="/usr/lib/wine/wineserver64")
    args = parser.parse_args()
    prefix = OwnPrefix(args.wine_run, args.wineserver)
    try:
        sizes = {}
        for dpi in SCALES:
            prefix.set_scale(dpi)
            sizes[dpi] = prefix.window_size(args.binary)
            print(f"at {dpi} dots per inch: {sizes[dpi][0]} x {sizes[dpi][1]}")
    finally:
        prefix.close()
    base, dense = sizes[SCALES[0]], sizes[SCALES[1]]
    scale = SCALES[1] / SCALES[0]
    wrong = [f"{name} {d} where {b} x {scale} is {b * scale:g}"
             for name, b, d in zip(("width", "height"), base, dense) if abs(d - b * scale) > 1]
    if wrong:
        print("FAIL: the window does not scale with the screen: " + "; ".join(wrong))
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
