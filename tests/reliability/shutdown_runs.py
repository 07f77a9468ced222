"""Runs the shut-down driver many times over the worker states: each run must
end with exit code 0 within 2 seconds of the close, and no line may be
appended once the loop has ended. The close is the user's, or a signal's when
the ways of ending are given (e.g. sigterm,sigint): each state meets each."""

import os
import re
import shlex
import subprocess
import sys
import threading
import time

STATES = ["idle", "held", "in_pass", "ending", "ended", "timers"]
EXIT_LIMIT_S = 2.0
SETUP_LIMIT_S = 60.0
# A cross build's driver runs through the emulator the build names.
EMULATOR = shlex.split(os.environ.get("SMT_EMULATOR", ""))


def run_once(driver, state, end):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    proc = subprocess.Popen(EMULATOR + [driver, state, end], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, env=env)
    # The stderr pipe must not fill while we wait on stdout.
    err = []
    reader = threading.Thread(target=lambda: err.append(proc.stderr.read()))
    reader.start()
    lines = []
    closed_at = None
    setup_timer = threading.Timer(SETUP_LIMIT_S, proc.kill)
    setup_timer.start()
    try:
        for line in proc.stdout:
            lines.append(line.rstrip("\n"))
            if line.startswith("closing"):
                closed_at = time.monotonic()
                break
    finally:
        setup_timer.cancel()
    if closed_at is None:
        proc.wait()
        reader.join()
        return f"never closed (exit {proc.returncode}); stderr: {''.join(err)}"
    try:
        rest, _ = proc.communicate(timeout=EXIT_LIMIT_S)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        reader.join()
        return f"still running {EXIT_LIMIT_S} s after the close"
    took = time.monotonic() - closed_at
    reader.join()
    lines += rest.splitlines()
    if proc.returncode != 0:
        return f"exit code {proc.returncode} after {took:.3f} s; stderr: {''.join(err)}"
    counts = {}
    for line in lines:
        m = re.fullmatch(r"(loop ended|before halt): (\d+) lines", line)
        if m:
            counts[m.group(1)] = int(m.group(2))
    if len(counts) != 2:
        return f"line counts missing from the output: {lines}"
    if counts["before halt"] != counts["loop ended"]:
        return (f"{counts['before halt'] - counts['loop ended']} line(s) appended after the "
                f"loop ended")
    return None


def main():
    driver = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    ends = sys.argv[3].split(",") if len(sys.argv) > 3 else ["close"]
    failures = []
    for i in range(runs):
        state = STATES[i % len(STATES)]
        end = ends[i // len(STATES) % len(ends)]
        problem = run_once(driver, state, end)
        if problem:
            failures.append(f"run {i} ({state}, {end}): {problem}")
            print(failures[-1], flush=True)
    print(f"{runs - len(failures)} of {runs} shut-downs clean")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
