"""When the display cannot be used, the binary says why in at most two lines on
stderr, one for each display it was pointed at, and ends with exit code 1
within seconds: no display named, an X server that refuses it for want of its
cookie, a screen the server lacks, DISPLAY naming no server here or on another
host, a server or compositor that accepts and never answers, WAYLAND_DISPLAY
naming no compositor or relative with no XDG_RUNTIME_DIR, and QT_QPA_PLATFORM
leaving out the display there is (also under xvfb-run). With its cookie the
same X server takes it. Every line the display check can print is in the
manual page's EXIT STATUS, and every line printed here matches one there."""

import argparse
import os
import re
import secrets
import signal
import socket
import subprocess
import tempfile

import desktop
import verdict
import x_servers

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


def run(binary, env, prefix=()):
    try:
        done = subprocess.run([*prefix, *desktop.program_argv(binary)], env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=LIMIT_S)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"still running after {LIMIT_S} s")
    return done.returncode, done.stderr.decode(errors="replace")


def check_refusal(name, binary, env, expected, prefix=()):
    """expected: for each line, words it must hold (what went wrong, with what).
    Returns the lines."""
    code, stderr = run(binary, env, prefix)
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
    return lines[:-1]


def _pattern(text):
    """A line's opening with each "..." standing for any text."""
    return re.compile(".+".join(re.escape(part) for part in text.split("...")) + "$")


def manual_lines(path):
    """The lines the manual page's EXIT STATUS lists: each tagged paragraph's tag."""
    with open(path) as f:
        source = f.read().split("\n")
    section = source[source.index(".SH EXIT STATUS") + 1:]
    section = section[:next(i for i, line in enumerate(section) if line.startswith(".SH"))]
    tags = []
    for i, line in enumerate(section[:-1]):
        if line == ".TP":
            tag = re.sub(r"\\f[BIRP]", "", section[i + 1]).removeprefix(".B ").replace('"', "")
            tags.append(tag.replace("\\-", "-"))
    return tags


def source_lines(path):
    """The opening (up to "; ") of each line the display check can print, read
    from its source: each is one Say(...) whose string pieces are its words and
    whose other parts are values, written here as "..."."""
    with open(path) as f:
        source = f.read()
    openings = set()
    literal = r'"(?:[^"\\]|\\.)*"'
    for call in re.finditer(rf"\bSay\(((?:{literal}|[^;\"])*)\);", source):
        text, rest = "", call.group(1)
        for piece in re.split(f"({literal})", rest):
            if piece.startswith('"'):
                text += piece[1:-1].replace('\\"', '"')
            elif re.search(r"\w", piece) and not text.endswith("..."):
                text += "..."
        openings.add(text.split("; ")[0])
    return openings


def check_manual(manual, source, printed):
    listed = manual_lines(manual)
    sayable = source_lines(source)
    print(f"the manual lists {len(listed)} lines; the source can print {len(sayable)}")
    if len(set(listed)) != len(listed):
        raise AssertionError(f"the manual lists a line twice: {listed}")
    if set(listed) != sayable:
        raise AssertionError(f"not in the manual: {sorted(sayable - set(listed))}; "
                             f"in the manual, never printed: {sorted(set(listed) - sayable)}")
    for line in printed:
        words = line.removeprefix(f"{PROGRAM}: ").split("; ")[0]
        if not any(_pattern(tag).match(words) for tag in listed):
            raise AssertionError(f"{line!r} matches no line of the manual")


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


def silent_wayland(runtime):
    """A socket in the runtime dir that accepts connections and never answers."""
    path = os.path.join(runtime, "wayland-silent")
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(8)
    return listener, "wayland-silent"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--manual", required=True)
    parser.add_argument("--source", required=True)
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
        silent_compositor, silent_name = silent_wayland(runtime)
        printed = []
        # A reason is told in one line, without the blanks around it.
        with CookieServer(home) as server, x_servers.SilentServer() as silent_x, \
                x_servers.RefusingServer(" \tClosed for\nthe night \r\n ") as closed:
            if server.admits(dict(base, DISPLAY=server.display)):
                raise AssertionError(f"{server.display} admits a client without its cookie")
            with_cookie = dict(base, DISPLAY=server.display, XAUTHORITY=server.cookie_file)
            if not server.admits(with_cookie):
                raise AssertionError(f"{server.display} refuses a client with its cookie")
            no_runtime = {k: v for k, v in base.items() if k != "XDG_RUNTIME_DIR"}
            cases = [
                ("no display named", base, [["no display"]]),
                ("no display named, Wayland chosen", dict(base, QT_QPA_PLATFORM="wayland"),
                 [["no display", "QT_QPA_PLATFORM=wayland"]]),
                ("an X server without its cookie", dict(base, DISPLAY=server.display),
                 [["refused", f"DISPLAY={server.display}"]]),
                ("a screen the X server lacks", dict(with_cookie, DISPLAY=server.display + ".5"),
                 [["no such screen", f"DISPLAY={server.display}.5",
                   f"set DISPLAY to {server.display} "]]),
                ("an X server that refuses in its own words", dict(base, DISPLAY=closed.display),
                 [["refused", f"DISPLAY={closed.display}", "(Closed for the night);"]]),
                ("no X server at the display", dict(base, DISPLAY=local),
                 [["no X server", f"DISPLAY={local}"]]),
                ("no X server on another host", dict(base, DISPLAY=remote),
                 [["no X server", f"DISPLAY={remote}"]]),
                ("an X server that never answers", dict(base, DISPLAY=silent_x.display),
                 [["does not answer", f"DISPLAY={silent_x.display}"]]),
                ("no compositor, Wayland chosen",
                 dict(base, WAYLAND_DISPLAY=NO_COMPOSITOR, QT_QPA_PLATFORM="wayland"),
                 [["no Wayland compositor", f"WAYLAND_DISPLAY={NO_COMPOSITOR}"]]),
                ("no compositor, Wayland chosen by another of its platforms",
                 dict(base, WAYLAND_DISPLAY=NO_COMPOSITOR, QT_QPA_PLATFORM="wayland-egl"),
                 [["no Wayland compositor", f"WAYLAND_DISPLAY={NO_COMPOSITOR}"]]),
                ("no compositor, nothing chosen", dict(base, WAYLAND_DISPLAY=NO_COMPOSITOR),
                 [["no Wayland compositor", f"WAYLAND_DISPLAY={NO_COMPOSITOR}"]]),
                ("a compositor that never answers", dict(base, WAYLAND_DISPLAY=silent_name),
                 [["does not answer", f"WAYLAND_DISPLAY={silent_name}"]]),
                ("a relative WAYLAND_DISPLAY without XDG_RUNTIME_DIR",
                 dict(no_runtime, WAYLAND_DISPLAY="wayland-0"),
                 [["XDG_RUNTIME_DIR", "WAYLAND_DISPLAY=wayland-0"]]),
                ("neither display usable",
                 dict(base, DISPLAY=server.display, WAYLAND_DISPLAY=NO_COMPOSITOR),
                 [["refused", f"DISPLAY={server.display}"],
                  ["no Wayland compositor", f"WAYLAND_DISPLAY={NO_COMPOSITOR}"]]),
                ("Wayland chosen where X11 is offered",
                 dict(with_cookie, QT_QPA_PLATFORM="wayland"),
                 [["QT_QPA_PLATFORM=wayland", f"DISPLAY={server.display}"]]),
                ("X11 chosen where Wayland is offered",
                 dict(base, WAYLAND_DISPLAY=silent_name, QT_QPA_PLATFORM="xcb"),
                 [["QT_QPA_PLATFORM=xcb", f"WAYLAND_DISPLAY={silent_name}"]]),
            ]
            for name, env, expected in cases:
                printed += check_refusal(name, args.binary, env, expected)
            # xvfb-run gives it a working DISPLAY of its own.
            printed += check_refusal("Wayland chosen under xvfb-run",
                                     args.binary, dict(base, QT_QPA_PLATFORM="wayland"),
                                     [["QT_QPA_PLATFORM=wayland", "DISPLAY=:"]],
                                     prefix=["xvfb-run", "-a"])
            check_admitted(args.binary, with_cookie)
        silent_compositor.close()
        check_manual(args.manual, args.source, printed)


if __name__ == "__main__":
    verdict.run(main)
