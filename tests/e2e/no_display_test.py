"""Without any display the binary says so in one line on stderr and ends at once."""

import argparse
import os
import subprocess
import tempfile

import desktop
import verdict

LIMIT_S = 10


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()

    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    with tempfile.TemporaryDirectory() as runtime:
        env["XDG_RUNTIME_DIR"] = runtime
        try:
            done = subprocess.run(desktop.program_argv(args.binary), env=env, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=LIMIT_S)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"still running after {LIMIT_S} s without a display")
    stderr = done.stderr.decode(errors="replace")
    print(f"exit code {done.returncode}, stderr {stderr!r}")
    if done.returncode < 0:
        raise AssertionError(f"ended by signal {-done.returncode}")
    if done.returncode == 0:
        raise AssertionError("exit code 0 without a display")
    lines = stderr.split("\n")
    if len(lines) != 2 or lines[1] != "" or not lines[0].strip():
        raise AssertionError(f"stderr is not exactly one line: {stderr!r}")


if __name__ == "__main__":
    verdict.run(main)
