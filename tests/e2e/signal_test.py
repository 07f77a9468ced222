"""The system's requests to end the program, SIGTERM (logging out, shutting down)
and SIGINT (Ctrl+C in its terminal), end it as its close box does: exit code 0
within the same limit, whatever the two workers are doing. A second request
while the first is being handled ends it at once; a SIGINT that whoever started
it chose to ignore stays ignored."""

import argparse
import os
import signal

import desktop
import session
import shutdown_test
import verdict

SIGNALS = {"sigterm": signal.SIGTERM, "sigint": signal.SIGINT}
AT_ONCE_S = 1.0


def send(d, sig):
    return lambda: os.kill(d.app.pid, sig)


def end_by_signal(d, name, state):
    shutdown_test.STATES[state][0](d)
    shutdown_test.close_and_check(d, send(d, SIGNALS[name]), name.upper())


def second_signal(d):
    """Both requests are made while the process is stopped, so the second one
    is handled before the loop has taken the first."""
    shutdown_test.timers_at_100(d)
    os.kill(d.app.pid, signal.SIGSTOP)
    os.kill(d.app.pid, signal.SIGTERM)
    os.kill(d.app.pid, signal.SIGINT)
    os.kill(d.app.pid, signal.SIGCONT)
    code, took = shutdown_test.wait_for_end(d, AT_ONCE_S, "a second signal")
    if code not in (-signal.SIGTERM, -signal.SIGINT):
        raise AssertionError(f"a second signal while closing gave exit code {code}, "
                             f"not the signal's own end; stderr:\n{d.app_stderr()}")
    print(f"  second signal: ended by {signal.Signals(-code).name} after {took:.3f} s")


def ignored_sigint(d):
    """Started with SIGINT ignored (a background job): it keeps running and
    working, and SIGTERM still ends it."""
    os.kill(d.app.pid, signal.SIGINT)
    d.click("Button1")
    session.wait_lines(d, {1: 1})
    if d.app.poll() is not None:
        raise AssertionError(f"an ignored SIGINT ended the program with {d.app.returncode}")
    shutdown_test.close_and_check(d, send(d, signal.SIGTERM), "SIGTERM")


def start_ignoring_sigint(d):
    # Ignoring is inherited through exec, as a shell's background job has it.
    previous = signal.signal(signal.SIGINT, signal.SIG_IGN)
    try:
        d.start_app()
    finally:
        signal.signal(signal.SIGINT, previous)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("case", choices=sorted(SIGNALS) + ["second_signal", "ignored_sigint"])
    parser.add_argument("state", nargs="?", choices=sorted(shutdown_test.STATES))
    args = parser.parse_args()

    shutdown_test.skip_if_unreachable(args.state)
    launches = shutdown_test.STATES[args.state][1] if args.state else 1
    for launch in range(1, launches + 1):
        label = "-".join(filter(None, ["signal", args.case, args.state, str(launch)]))
        print(f"{label}:")
        with desktop.Desktop(args.binary, args.screenshots, label) as d:
            if args.case == "ignored_sigint":
                start_ignoring_sigint(d)
                ignored_sigint(d)
            else:
                d.start_app()
                if args.case == "second_signal":
                    second_signal(d)
                else:
                    end_by_signal(d, args.case, args.state)


if __name__ == "__main__":
    verdict.run(main)
