"""When the display cannot be used, the binary says why in at most two lines on
stderr, one for each display it was pointed at, and ends at once with exit
code 1: no display named, an X server that refuses it for want of its cookie,
DISPLAY naming no server here or on another host, WAYLAND_DISPLAY naming no
compositor. With its cookie the same X server takes it."""

import argparse
import os
import secrets
import signal
import socket
import subprocess
import tempfile

import desktop
import verdict

LIMIT_S = 10
PROGRAM = "smthreads"
NO_COMPOSITOR = "wayland-smthreads-none"


def _answers(address, family=socket.AF_UNIX):
    with socket.socket(family, socket.SOCK_STREAM) as s:
        s.settimeout(2)
        try:
            s.connect(address)
            return True
        except OSError:
            return False


def free_local_display():
    """A display number that no X server here listens on."""
    for number in range(300, 1000):
        path = f"/tmp/.X11-unix/X{number}"
        if (not os.path.exists(path) and not os.path.exists(f"/tmp/.X{number}-lock")
                and not _answers("\0" + path)):
            return f":{number}"
    raise AssertionError("no free display number")


def refusing_host_display():
    """A display on another host whose X port refuses at once."""
    host = "127.0.0.2"
    for number in range(300, 1000):
        try:
            with socket.create_connection((host, 6000 + number), timeout=2):
                pass
        except ConnectionRefusedError:
            return f"{host}:{number}"
        except OSError:
            continue
    raise AssertionError(f"no port on {host} refuses")


class CookieServer:
    """An Xvfb that admits only clients that show the cookie in its -auth file."""

    def __init__(self, home):
        self.cookie_file = os.path.join(home, "cookie")
        self.proc = None
        self.display = None

    def __enter__(self):
        # The server takes every cookie in the file, whatever display it is listed
        # for; a client looks for its display's, which is known only once the
        # server has chosen its number.
        self.cookie = secrets.token_hex(16)
        self._list_cookie(":0")
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-auth", self.cookie_file, "-nolisten", "tcp",
             "-noreset"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise AssertionError("Xvfb ended before reporting a display number")
                number += chunk
        self.display = ":" + number.decode().strip()
        self._list_cookie(self.display)
        return self

    def _list_cookie(self, display):
        subprocess.run(["xauth", "-f", self.cookie_file, "add", display, "MIT-MAGIC-COOKIE-1",
                        self.cookie], check=True, capture_output=True)

    def __exit__(self, *exc):
        self.proc.kill()
        self.proc.wait()
        return False

    def admits(self, env):
        return subprocess.run(["xdpyinfo"], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=LIMIT_S).returncode == 0


def run(binary, env):
    try:
        done = subprocess.run(desktop.program_argv(binary), env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=LIMIT_S)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"still running after {LIMIT_S} s")
    return done.returncode, done.stderr.decode(errors="replace")


def check_refusal(name, binary, env, expected):
    """expected: for each line, words it must hold (what went wrong, with what)."""
    code, stderr = run(binary, env)
    print(f"{name}: exit code {code}, stderr {stderr!r}")
    if code < 0:
        raise AssertionError(f"{name}: ended by signal {-code}")
    if code != 1:
        raise AssertionError(f"{name}: exit code {code}, not 1")
    lines = stderr.split("\n")
    if lines[-1] != "" or len(lines) - 1 != len(expected):
        raise AssertionError(f"{name}: stderr is not {len(expected)} line(s): {stderr!r}")
    for line, words in zip(lines, expected):
        if not line.startswith(f"{PROGRAM}: ") or "; " not in line:
            raise AssertionError(f"{name}: {line!r} does not say what went wrong and what to do")
        missing = [w for w in words if w not in line]
        if missing:
            raise AssertionError(f"{name}: {line!r} lacks {missing}")


def check_admitted(binary, env):
    """With its cookie the program opens its window on the same server."""
    app = subprocess.Popen(desktop.program_argv(binary), env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        desktop.wait_until(
            lambda: app.poll() is not None or subprocess.run(
                ["xdotool", "search", "--name", desktop.CAPTION_WORD], env=env,
                capture_output=True).returncode == 0, 30, "the window with the cookie")
        if app.poll() is not None:
            raise AssertionError(f"with its cookie: exit code {app.returncode}, "
                                 f"{app.stderr.read().decode(errors='replace')!r}")
        app.send_signal(signal.SIGTERM)
        if app.wait(timeout=LIMIT_S) != 0:
            raise AssertionError(f"with its cookie: exit code {app.returncode} after SIGTERM")
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as home:
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        # No cookie anywhere the program would look: no XAUTHORITY, a HOME without one.
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                             "XAUTHORITY")}
        base.update(HOME=home, XDG_RUNTIME_DIR=runtime)
        local = free_local_display()
        remote = refusing_host_display()
        with CookieServer(home) as server:
            if server.admits(dict(base, DISPLAY=server.display)):
                raise AssertionError(f"{server.display} admits a client without its cookie")
            with_cookie = dict(base, DISPLAY=server.display, XAUTHORITY=server.cookie_file)
            if not server.admits(with_cookie):
                raise AssertionError(f"{server.display} refuses a client with its cookie")
            cases = [
                ("no display named", {}, [["no display"]]),
                ("an X server without its cookie", {"DISPLAY": server.display},
                 [["refused", f"DISPLAY={server.display}"]]),
                ("no X server at the display", {"DISPLAY": local},
                 [["no X server", f"DISPLAY={local}"]]),
                ("no X server on another host", {"DISPLAY": remote},
                 [["no X server", f"DISPLAY={remote}"]]),
                ("no compositor, Wayland chosen",
                 {"WAYLAND_DISPLAY": NO_COMPOSITOR, "QT_QPA_PLATFORM": "wayland"},
                 [["no Wayland compositor", f"WAYLAND_DISPLAY={NO_COMPOSITOR}"]]),
                ("no compositor, nothing chosen", {"WAYLAND_DISPLAY": NO_COMPOSITOR},
                 [["no Wayland compositor", f"WAYLAND_DISPLAY={NO_COMPOSITOR}"]]),
                ("neither display usable",
                 {"DISPLAY": server.display, "WAYLAND_DISPLAY": NO_COMPOSITOR},
                 [["refused", f"DISPLAY={server.display}"],
                  ["no Wayland compositor", f"WAYLAND_DISPLAY={NO_COMPOSITOR}"]]),
            ]
            for name, env, expected in cases:
                check_refusal(name, args.binary, dict(base, **env), expected)
            check_admitted(args.binary, with_cookie)


if __name__ == "__main__":
    verdict.run(main)
