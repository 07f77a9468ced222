"""Closing the main window as a user does ends the process at once with exit code 0,
whatever the two workers are doing."""

import argparse
import os
import subprocess
import time

import desktop
import pass_lines
import verdict


def both_idle(d):
    d.click("Button1", "Button6")
    pass_lines.wait_for(d, 1, 1)


def timers_at_100(d):
    both_idle(d)
    d.choose_interval("ComboBox1", 1)
    d.choose_interval("ComboBox2", 1)
    # Ticks are running: each worker has passed at least twice since the choice.
    pass_lines.wait_for(d, 4, 4)


def one_held(d):
    # Group 2 keeps ticking while group 1's Suspend lands right behind its Resume,
    # before the main thread has appended the pass line that the Resume started.
    d.click("Button6")
    d.choose_interval("ComboBox2", 1)
    d.click("Button1")
    pass_lines.wait_for(d, 1, 3)
    d.click_at_once("Button5", "Button2")


# The held state is reached by a race between the clicks and the worker, most
# of the time but not always: the scenario runs several times to meet it.
STATES = {
    "idle": (both_idle, 1),
    "timers_100": (timers_at_100, 1),
    "held": (one_held, 3),
}

EXIT_LIMIT_S = 2.0


def close_and_check(d):
    d.screenshot("before-close")
    d.close_window()
    requested = time.monotonic()
    try:
        code = d.app.wait(timeout=EXIT_LIMIT_S)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"still running {EXIT_LIMIT_S} s after the close request")
    took = time.monotonic() - requested
    stderr = d.app_stderr()
    print(f"  exit code {code} after {took:.3f} s")
    if code < 0:
        raise AssertionError(f"ended by signal {-code}; stderr:\n{stderr}")
    if code != 0:
        raise AssertionError(f"exit code {code}; stderr:\n{stderr}")
    cores = [f for f in os.listdir(d.app_cwd) if f.startswith("core")]
    if cores:
        raise AssertionError(f"core dump left behind: {cores}")
    for report in ("ERROR: AddressSanitizer", "WARNING: ThreadSanitizer",
                   "runtime error:", "ERROR: LeakSanitizer"):
        if report in stderr:
            raise AssertionError(f"sanitizer report at shut-down:\n{stderr}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("state", choices=sorted(STATES))
    args = parser.parse_args()

    reach, launches = STATES[args.state]
    for launch in range(1, launches + 1):
        print(f"{args.state}, launch {launch}:")
        with desktop.Desktop(args.binary, args.screenshots,
                             f"shutdown-{args.state}-{launch}") as d:
            d.start_app()
            reach(d)
            close_and_check(d)


if __name__ == "__main__":
    verdict.run(main)
