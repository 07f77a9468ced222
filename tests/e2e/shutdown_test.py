"""Closing the main window as a user does ends the process at once with exit code 0,
whatever the two workers are doing."""

import argparse
import os
import subprocess
import time

import desktop
import pass_lines
import session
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


def thread_frames(d, tid):
    """The function names on the stack of one thread of the application, inlined
    calls included, read with eu-stack (which stops the process for a moment)."""
    out = subprocess.run(["eu-stack", "-i", "-p", str(d.app.pid)], capture_output=True,
                         text=True, timeout=60).stdout
    frames, inside = [], False
    for line in out.splitlines():
        if line.startswith("TID "):
            inside = line.split()[1].rstrip(":") == str(tid)
        elif inside and line.lstrip().startswith("#"):
            frames.append(line)
    if not frames:
        raise AssertionError(f"no stack of thread {tid} in:\n{out}")
    return "\n".join(frames)


def worker_stopped(d, tid):
    """Where a worker that no command is running stands: "held" when it stopped in
    the middle of its pass, after its line was handed over; "idle" when it stopped
    in its own Suspend after the pass."""
    frames = thread_frames(d, tid)
    if "WaitWhileSuspended" not in frames:
        raise AssertionError(f"worker {tid} is not stopped by a suspension:\n{frames}")
    # The hand-over's checkpoint (Synchronize may tail-call it) once the line is in.
    in_pass = "TThread::Checkpoint" in frames or "TThread::Synchronize" in frames
    if in_pass and "TSyncQueue::Call" not in frames:
        return "held"
    if "TThread::Suspend" in frames:
        return "idle"
    raise AssertionError(f"worker {tid} stopped somewhere else:\n{frames}")


def stopped_state(d, tid):
    """Where the worker stands once it has stopped moving: "held" or "idle"."""
    def stopped():
        try:
            return (worker_stopped(d, tid),)
        except AssertionError:
            return None
    return desktop.wait_until(stopped, 30, f"worker {tid} to stop")[0]


def wait_until_idle(d, tid):
    """Until the worker rests in its own Suspend: a Resume that comes while it
    is still on its way there wakes nothing."""
    if stopped_state(d, tid) != "idle":
        raise AssertionError(f"worker {tid} is held before the clicks")


def one_held(d):
    # Group 2 keeps ticking while group 1's Suspend lands right behind its Resume,
    # before the main thread has appended the pass line that the Resume started.
    d.click("Button6")
    d.choose_interval("ComboBox2", 1)
    d.click("Button1")
    pass_lines.wait_for(d, 1, 3)
    tid = session.identity(d, "IdEdit1")
    # The race between the clicks and the worker is lost now and then: the
    # worker has then made its whole pass, and the two clicks are sent again.
    # Held is either side of the pass line, as the Suspend lands.
    for attempt in range(1, 21):
        wait_until_idle(d, tid)
        lines = session.counts(d)[1]
        d.click_at_once("Button5", "Button2")
        # The copy's keys come after the clicks, so both have been handled.
        session.counts(d)
        if stopped_state(d, tid) == "held":
            print(f"  worker {tid} held after its line at attempt {attempt}")
            return
        # Still in its own Suspend: either the Suspend came before the woken
        # worker ran (held before its line, which no line shows) or after its
        # whole pass (the line is there).
        if session.counts(d)[1] == lines:
            print(f"  worker {tid} held before its line at attempt {attempt}")
            return
        # Lost: the Suspend came after the pass had passed its checkpoint, so
        # the worker may now be suspended twice and the next Resume would wake
        # nothing. A fresh worker starts from its one suspension again.
        lines = session.counts(d)[1]
        d.click("Button4")
        d.click("Button1")
        pass_lines.wait_for(d, lines + 1, 0)
        tid = session.identity(d, "IdEdit1")
    raise AssertionError("group 1's worker was never held in 20 attempts")


# The held state is reached by a race between the clicks and the worker; each
# launch checks that it was reached before closing.
STATES = {
    "idle": (both_idle, 1),
    "timers_100": (timers_at_100, 1),
    "held": (one_held, 3),
}

EXIT_LIMIT_S = 2.0


def skip_if_unreachable(state):
    """The held state is told from the worker's stack, which eu-stack cannot
    read through an emulator: it sees the emulator's own frames."""
    if state == "held" and desktop.wine_run():
        verdict.skip("the held state is read from the worker's stack, and eu-stack "
                     "cannot read a Windows program's frames under wine")
    if state == "held" and desktop.emulated():
        verdict.skip("the held state is read from the worker's stack, and eu-stack "
                     "sees only the emulator's frames, not the program's")


def wait_for_end(d, limit_s, what):
    """The exit code and the seconds from the request until the process ended."""
    requested = time.monotonic()
    try:
        code = d.app.wait(timeout=limit_s)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"still running {limit_s} s after {what}")
    return code, time.monotonic() - requested


def end_session(d):
    """The session ends, as when the user logs off: wine sends every program's
    windows WM_QUERYENDSESSION and WM_ENDSESSION."""
    subprocess.run([desktop.wine_run(), "wineboot", "--end-session"], env=d.env,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60, check=False)


def taskkill(d):
    """Another program asks this one to close (taskkill without /f): every
    top-level window of it, the hidden ones too, gets WM_CLOSE."""
    subprocess.run([desktop.wine_run(), "taskkill", "/im", os.path.basename(d.binary)],
                   env=d.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60, check=False)


def close_and_check(d, request=None, what="the close request"):
    """Asks the program to end (by default as the close box does) and checks
    that it ends cleanly within the limit; gives the seconds it took."""
    d.screenshot("before-close")
    (request or d.close_window)()
    code, took = wait_for_end(d, EXIT_LIMIT_S, what)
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
    return took


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("state", choices=sorted(STATES))
    parser.add_argument("--by", choices=["close", "end-session", "taskkill"], default="close",
                        help="the close box, or (under wine) the end of the session or "
                             "taskkill's request to close")
    args = parser.parse_args()

    skip_if_unreachable(args.state)
    if args.by != "close" and not desktop.wine_run():
        verdict.skip(f"{args.by} asks a Windows program to end, through wine")
    reach, launches = STATES[args.state]
    for launch in range(1, launches + 1):
        print(f"{args.state}, launch {launch}:")
        with desktop.Desktop(args.binary, args.screenshots,
                             f"shutdown-{args.state}-{launch}") as d:
            d.start_app()
            reach(d)
            if args.by == "end-session":
                close_and_check(d, lambda: end_session(d), "the end of the session")
            elif args.by == "taskkill":
                close_and_check(d, lambda: taskkill(d), "taskkill's request")
            else:
                close_and_check(d)


if __name__ == "__main__":
    verdict.run(main)
