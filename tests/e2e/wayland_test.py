"""The installed program on Wayland: a headless compositor of its own, Qt's
Wayland platform, no X server, driven through the accessibility bus as an
assistive tool drives it; SIGTERM ends it with exit code 0. The compositor
offers no seat, and the lists open through the bus whatever QT_IM_MODULE
says. And where a session offers both, X11 is the default."""

import argparse
import os
import shutil
import signal
import subprocess
import tempfile
import time

import a11y
import accessibility_test
import desktop
import pass_lines
import session
import shutdown_test
import verdict

SOCKET = "wayland-smthreads"


class Compositor:
    """weston with its headless backend on a socket in a runtime dir of its own."""

    def __init__(self, home):
        self.runtime_dir = os.path.join(home, "wayland-runtime")
        os.mkdir(self.runtime_dir, 0o700)
        self.log = os.path.join(home, "weston.log")
        self.proc = None

    def __enter__(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        self.proc = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={SOCKET}", "--idle-time=0"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=open(self.log, "w"), start_new_session=True)
        desktop.wait_until(self._ready, 30, "weston's socket")
        return self

    def _ready(self):
        if self.proc.poll() is not None:
            with open(self.log, errors="replace") as f:
                raise AssertionError(f"weston ended with {self.proc.returncode}:\n{f.read()}")
        return os.path.exists(os.path.join(self.runtime_dir, SOCKET))

    def __exit__(self, *exc):
        # weston's own clients (shell, keyboard) are in its group.
        try:
            os.killpg(self.proc.pid, signal.SIGTERM)
            self.proc.wait(timeout=10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        return False

    def env(self):
        return {"WAYLAND_DISPLAY": SOCKET, "XDG_RUNTIME_DIR": self.runtime_dir}


def press(frame, name):
    """Presses the button with that name through its action."""
    named = [b for b in accessibility_test.buttons(frame) if b.name == name]
    if len(named) != 1:
        raise AssertionError(f"{len(named)} buttons named {name!r}")
    a11y.do(named[0], "Press")


def open_and_close_lists(frame, program):
    """Each interval list's drop-down opens and closes through ShowMenu, the
    program running on throughout, and the list keeps its item."""
    def running(condition):
        def check():
            if program.app.poll() is not None:
                raise AssertionError(f"the program ended with {program.app.returncode}: "
                                     f"{program.app_stderr()}")
            return condition()
        return check
    for number in (1, 2):
        combo = a11y.need(frame, "combo box", f"Interval, group {number}")
        for state in ("expanded", "collapsed"):
            a11y.do(combo, "ShowMenu")
            desktop.wait_until(running(lambda: state in a11y.states(combo)), 20,
                               f"the drop-down of group {number} {state}")
        accessibility_test.check_interval_list(combo, "Стоп")


def line_counts(shared):
    return pass_lines.counts_by_group(a11y.text(shared))


def drive(frame):
    press(frame, "Создать нить 1, group 1")
    press(frame, "Создать нить 2, group 2")
    for number in (1, 2):
        desktop.wait_until(lambda: accessibility_test.identity_edits(frame, number), 30,
                           f"the identity edit of group {number}")
    # Both lists step to "100" through their actions, as the arrow keys do.
    for number in (1, 2):
        combo = a11y.need(frame, "combo box", f"Interval, group {number}")
        a11y.do(combo, "Increase")
        desktop.wait_until(lambda: a11y.interval_value(combo) == "100", 20,
                           f"\"100\" in the interval list of group {number}")
    shared = a11y.need(frame, "text", "Shared list")
    desktop.wait_until(lambda: min(line_counts(shared).values()) >= 10, 60,
                       "ten lines of each group")

    press(frame, "Suspend ALL, both groups")
    held = desktop.wait_until(lambda: _unchanged(shared), 30, "the lines to stop")
    print(f"  {held} lines when Suspend ALL had taken")
    press(frame, "Удалить нить 1, group 1")
    press(frame, "Удалить нить 2, group 2")
    for number in (1, 2):
        desktop.wait_until(lambda: not accessibility_test.identity_edits(frame, number), 30,
                           f"the identity edit of group {number} to leave")


def _unchanged(shared):
    # A line in flight lands within a quiet period; then nothing more comes.
    first = a11y.text(shared)
    time.sleep(session.QUIET_S)
    return len(first.split("\n")) if a11y.text(shared) == first else None


class WaylandProgram:
    """The installed program on the compositor, with no X server at all."""

    def __init__(self, binary, home, env):
        self.binary, self.home, self.env = binary, home, env
        self.app = None
        self.app_cwd = os.path.join(home, "cwd")
        os.makedirs(self.app_cwd)
        self.stderr_path = os.path.join(home, "app.stderr")

    def start(self):
        self.app = subprocess.Popen(desktop.program_argv(self.binary), cwd=self.app_cwd, env=self.env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=open(self.stderr_path, "w"))

    def app_stderr(self):
        with open(self.stderr_path, errors="replace") as f:
            return f.read()

    def screenshot(self, label):
        pass

    def kill(self):
        if self.app is not None and self.app.poll() is None:
            self.app.kill()
            self.app.wait()


def on_compositor(binary, run, environments=({},)):
    """On a compositor of its own, starts the program with each environment in
    turn (one bus serves them all), finds its window on the bus, runs
    run(frame, program) and ends it with SIGTERM."""
    home = tempfile.mkdtemp(prefix="smthreads-wayland-")
    program = None
    try:
        with Compositor(home) as compositor, a11y.Bus(compositor.runtime_dir, home) as bus:
            for number, environment in enumerate(environments):
                env = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "XAUTHORITY", "QT_IM_MODULE")}
                env.update(compositor.env(), QT_QPA_PLATFORM="wayland", **a11y.ACCESSIBLE_ENV,
                           **bus.env, **environment)
                program = WaylandProgram(binary, os.path.join(home, str(number)), env)
                program.start()
                frame = a11y.window(a11y.application(program.app.pid),
                                    accessibility_test.CAPTION)
                with open(f"/proc/{program.app.pid}/maps") as maps:
                    if "libQt6WaylandClient" not in maps.read():
                        raise AssertionError("the program has not loaded Qt's Wayland client")
                run(frame, program)
                shutdown_test.close_and_check(
                    program, lambda: program.app.send_signal(signal.SIGTERM), "SIGTERM")
    finally:
        if program is not None:
            program.kill()
        shutil.rmtree(home, ignore_errors=True)


def wayland_only(binary):
    def run(frame, program):
        open_and_close_lists(frame, program)
        drive(frame)
    on_compositor(binary, run)


def input_method_set(binary):
    """QT_IM_MODULE set, empty or naming the toolkit's Wayland input method:
    the lists still open and close."""
    def run(frame, program):
        print(f"QT_IM_MODULE={program.env['QT_IM_MODULE']!r}")
        open_and_close_lists(frame, program)
    on_compositor(binary, run, [{"QT_IM_MODULE": value} for value in ("", "wayland")])


def both_offered(binary, screenshots):
    """With an X server and a Wayland compositor both there and no choice
    made, the window opens on X: start_app waits for it on the X server."""
    with desktop.Desktop(binary, screenshots, "wayland-and-x11") as d:
        with Compositor(d.home) as compositor:
            wayland = compositor.env()
            d.start_app(WAYLAND_DISPLAY=os.path.join(wayland["XDG_RUNTIME_DIR"], SOCKET))
            shutdown_test.close_and_check(d)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("case", choices=["wayland", "both", "input_method"])
    args = parser.parse_args()
    if args.case == "wayland":
        wayland_only(args.binary)
    elif args.case == "input_method":
        input_method_set(args.binary)
    else:
        both_offered(args.binary, args.screenshots)


if __name__ == "__main__":
    verdict.run(main)
