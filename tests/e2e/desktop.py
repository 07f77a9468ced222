"""A private X server with the real binary on it, driven as a user drives it.

Each session owns its own Xvfb (a free display number chosen by the server
itself, so parallel tests never collide), its own runtime directory, and the
application process. Input is real X input (xdotool), text comes back through
the clipboard (xclip), and the close request is the one a window manager sends.
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import shlex
import shutil
import signal
import subprocess
import tempfile
import time

CAPTION_WORD = "Совместная"

# Control rectangles (left, top, width, height) in the window's client area;
# group controls are their panel's offset plus their place in the panel.
PANEL3 = (32, 72)
PANEL2 = (32, 312)
PANEL5 = (544, 72)


def _in(panel, left, top, width, height):
    return (panel[0] + left, panel[1] + top, width, height)


CONTROLS = {
    "Button1": _in(PANEL3, 8, 16, 97, 25),
    "Button2": _in(PANEL3, 8, 56, 81, 25),
    "Button4": _in(PANEL3, 8, 136, 95, 27),
    "Button5": _in(PANEL3, 8, 96, 81, 25),
    "ComboBox1": _in(PANEL3, 176, 120, 65, 21),
    "Button6": _in(PANEL2, 8, 16, 97, 25),
    "Button7": _in(PANEL2, 8, 56, 81, 25),
    "Button8": _in(PANEL2, 8, 136, 95, 27),
    "Button9": _in(PANEL2, 8, 96, 81, 25),
    "ComboBox2": _in(PANEL2, 176, 120, 65, 21),
    "Memo1": (304, 96, 233, 393),
    "Button10": (376, 496, 73, 25),
    "Button11": (176, 264, 105, 25),
    "Button12": (40, 264, 105, 25),
    "Button3": _in(PANEL5, 16, 32, 81, 25),
    "Edit4": _in(PANEL5, 112, 32, 105, 21),
    "Edit5": _in(PANEL5, 264, 32, 105, 21),
    "Memo2": _in(PANEL5, 16, 64, 377, 369),
    # The identity edit a worker makes at 10,10 in its identity panel.
    "IdEdit1": _in(PANEL3, 123 + 10, 37 + 10, 100, 24),
    "IdEdit2": _in(PANEL2, 123 + 10, 37 + 10, 100, 24),
}

# The window's focus order; an identity edit, while it exists, is reached at
# its identity panel's place, just before its group's interval list.
FOCUS_ORDER = ["Memo1", "Button1", "Button2", "Button4", "Button5", "IdEdit1", "ComboBox1",
               "Button6", "Button7", "Button8", "Button9", "IdEdit2", "ComboBox2",
               "Edit4", "Edit5", "Button3", "Memo2", "Button10", "Button11", "Button12"]

INTERVAL_ITEMS = ["Стоп", "100", "500", "1000", "1500", "2000"]

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    # Children must not outlive a test that is killed by a time-out.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def emulated():
    """Whether the program runs through an emulator (a cross build)."""
    return bool(os.environ.get("SMT_EMULATOR"))


def program_argv(binary):
    """How the program is started: itself, or through the emulator that runs
    another architecture's programs here (SMT_EMULATOR, set by a cross build)."""
    return shlex.split(os.environ.get("SMT_EMULATOR", "")) + [binary]


def wine_run():
    """The runner a Windows build's program is started through (SMT_WINE_RUN),
    or None. Its programs share one X server per wine prefix, since wine serves
    the clipboard from the display its first program opened."""
    return os.environ.get("SMT_WINE_RUN")


def wait_until(condition, timeout, what, interval=0.05):
    """Polls condition() until it gives a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    # Xlib's XEvent is padded to 24 longs; XSendEvent copies that many bytes.
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def send_close_request(display, window):
    """Sends WM_PROTOCOLS/WM_DELETE_WINDOW, as a window manager does for the close box."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)
    ]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise AssertionError(f"cannot open display {display}")
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event)):
            raise AssertionError("XSendEvent failed")
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)


def from_command_line(name):
    """A Desktop for the --binary and --screenshots given on the command line."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshots")
    args = parser.parse_args()
    return Desktop(args.binary, args.screenshots, name)


class Desktop:
    """A private Xvfb with the application on it; use as a context manager."""

    def __init__(self, binary, screenshots=None, name="e2e", window_manager=False):
        self.binary = binary
        self.window_manager = window_manager
        self.wm = None
        self.screenshot_dir = screenshots
        self.name = name
        self.home = tempfile.mkdtemp(prefix=f"smthreads-{name}-")
        self.xvfb = None
        self.app = None
        self.display = None
        self.window = None
        self.origin = None
        self.env = None
        self.told_screenshots = False

    def __enter__(self):
        try:
            self._start_server()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for proc in (self.app, self.wm, self.xvfb):
            if proc is not None and proc.poll() is None:
                proc.kill()
                proc.wait()
        shutil.rmtree(self.home, ignore_errors=True)
        return False

    def _start_server(self):
        if wine_run():
            self._attach_wine_display()
            return
        # -noreset: a server that resets whenever its last client leaves (xdotool,
        # xclip, xdpyinfo come and go) may refuse the application's connection.
        read_end, write_end = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                 "-nolisten", "tcp", "-noreset"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=open(os.path.join(self.home, "xvfb.log"), "w"),
                pass_fds=(write_end,), preexec_fn=_die_with_parent)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 30
            while not number.endswith(b"\n"):
                if not select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))[0]:
                    raise AssertionError("Xvfb did not report a display number")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise AssertionError("Xvfb ended before reporting a display number")
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
        self.env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=runtime)
        wait_until(lambda: self._run(["xdpyinfo"], check=False).returncode == 0, 30,
                   f"xdpyinfo to answer on {self.display}")
        if self.window_manager:
            self._start_window_manager()

    def _attach_wine_display(self):
        self.display = subprocess.run([wine_run(), "--display"], stdin=subprocess.DEVNULL,
                                      capture_output=True, text=True, check=True,
                                      timeout=60).stdout.strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        if self.window_manager:
            raise AssertionError("wine's windows are tested without a window manager")

    def _start_window_manager(self):
        """A small real window manager that frames windows with a border and a title bar.

        It names itself on the root window before it has taken over the screen, so
        a window mapped then may never be framed. Its start-up command runs only
        once it manages the screen: that command's mark is what is awaited."""
        ready = os.path.join(self.home, "wm-ready")
        self.wm = subprocess.Popen(
            ["openbox", "--sm-disable", "--startup", f"touch {shlex.quote(ready)}"],
            env=dict(self.env, HOME=self.home),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.home, "wm.log"), "w"), preexec_fn=_die_with_parent)

        def managing():
            if self.wm.poll() is not None:
                raise AssertionError(f"the window manager ended at start with {self.wm.returncode}")
            return os.path.exists(ready) and self._wm_check_window_alive()
        wait_until(managing, 30, "the window manager to manage the screen")

    def _wm_check_window_alive(self):
        """The window the root's _NET_SUPPORTING_WM_CHECK names exists and names
        itself as well, as a running window manager's does."""
        root = self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout
        if "window id #" not in root:
            return False
        check = root.split("#", 1)[1].split()[0]
        own = self._run(["xprop", "-id", check, "_NET_SUPPORTING_WM_CHECK"], check=False).stdout
        return own.split("#", 1)[-1].split()[:1] == [check]

    def frame_extents(self, window):
        """(left, right, top, bottom): the border and title bar the window manager put
        around the window."""
        out = self._run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"]).stdout
        if "=" not in out:
            return None
        return tuple(int(v) for v in out.split("=", 1)[1].split(","))

    def client_area(self, window):
        """(left, top, width, height) of the window's client area on the screen."""
        out = self._run(["xwininfo", "-id", str(window)]).stdout
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return tuple(int(values[k]) for k in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def _run(self, argv, check=True, timeout=20, **kwargs):
        return subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, check=check, timeout=timeout,
                              **kwargs)

    def start_app(self, **environment):
        self.app_cwd = os.path.join(self.home, "cwd")
        os.mkdir(self.app_cwd)
        self.app_stderr_path = os.path.join(self.home, "app.stderr")
        self.app = subprocess.Popen(
            program_argv(self.binary), cwd=self.app_cwd, env=dict(self.env, **environment),
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=open(self.app_stderr_path, "w"),
            preexec_fn=_die_with_parent)
        self.window = wait_until(self._find_window, 30, "the main window to be mapped")
        if self.window_manager:
            # The manager marks a window it has taken on; only then is its frame final.
            wait_until(lambda: "Normal" in self._run(
                ["xprop", "-id", str(self.window), "WM_STATE"], check=False).stdout, 30,
                "the window manager to take the main window on")
        if wine_run():
            self.origin = self._wine_client_origin()
            return self
        geometry = self._run(["xdotool", "getwindowgeometry", str(self.window)]).stdout
        position = next(line for line in geometry.splitlines() if "Position:" in line)
        x, y = position.split(":")[1].split("(")[0].strip().split(",")
        self.origin = (int(x), int(y))
        return self

    def _wine_client_origin(self):
        """The main window's client area on the screen, as the system gives it:
        wine draws the frame inside the X window itself."""
        out = self._run([wine_run(), os.environ["SMT_WINE_CLIENT_ORIGIN"], CAPTION_WORD],
                        timeout=60).stdout
        x, y = out.split()
        return (int(x), int(y))

    def windows(self):
        """The application's mapped top-level windows: the main window, boxes, popups."""
        found = self._run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid),
                           "--name", ""], check=False)
        # The search may also report the root window; the application's own
        # windows share its connection's resource-id base (the bits above 21).
        return [int(w) for w in found.stdout.split() if int(w) >> 21 == self.window >> 21]

    def window_name(self, window):
        return self._run(["xdotool", "getwindowname", str(window)]).stdout.rstrip("\n")

    def window_geometry(self, window):
        """(left, top, width, height) of a window on the screen."""
        out = self._run(["xdotool", "getwindowgeometry", "--shell", str(window)]).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def new_window(self, timeout=30, what="a new window"):
        """Waits for a mapped window of the application other than the main one."""
        return wait_until(lambda: next((w for w in self.windows() if w != self.window), None),
                          timeout, what)

    def _find_window(self):
        if self.app.poll() is not None:
            raise AssertionError(f"the application ended at start with {self.app.returncode}: "
                                 + self.app_stderr())
        found = self._run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid),
                           "--name", CAPTION_WORD], check=False)
        ids = found.stdout.split()
        return int(ids[0]) if ids else None

    def app_stderr(self):
        with open(self.app_stderr_path, errors="replace") as f:
            return f.read()

    def centre(self, control):
        left, top, width, height = CONTROLS[control]
        return (self.origin[0] + left + width // 2, self.origin[1] + top + height // 2)

    def click(self, *controls):
        """Clicks the controls one after the other."""
        # The server handles test input in order, so the press lands where the
        # pointer was moved; no --sync, which stalls when the pointer is already there.
        argv = ["xdotool"]
        for control in controls:
            x, y = self.centre(control)
            argv += ["mousemove", str(x), str(y), "click", "1"]
        self._run(argv)

    def click_at_once(self, *controls):
        """Clicks the controls with no pause between them, not even for the pointer
        to arrive, so that the application finds all the clicks waiting at once."""
        argv = ["xdotool"]
        for control in controls:
            x, y = self.centre(control)
            argv += ["mousemove", str(x), str(y), "mousedown", "1", "mouseup", "1"]
        self._run(argv)

    def key(self, *keys):
        self._run(["xdotool", "key", "--clearmodifiers", *keys])

    def type_text(self, text):
        self._run(["xdotool", "type", "--delay", "40", text])

    def wheel_over(self, control, button):
        """One notch of the wheel (button 4: up, 5: down) with the pointer over control."""
        x, y = self.centre(control)
        self._run(["xdotool", "mousemove", str(x), str(y), "click", str(button)])

    def click_point(self, x, y):
        self._run(["xdotool", "mousemove", str(x), str(y), "click", "1"])

    def focus(self, control, present=("IdEdit1", "IdEdit2")):
        """Gives control the keyboard focus as a user does: click the shared list,
        then Tab along the focus order. present: the identity edits that exist."""
        order = [c for c in FOCUS_ORDER if not c.startswith("IdEdit") or c in present]
        self.click("Memo1")
        steps = order.index(control)
        if steps:
            self.key(*(["Tab"] * steps))

    def press(self, control, present=()):
        """Presses a button from the keyboard: Tab to it, then Space."""
        self.focus(control, present)
        self.key("space")

    def choose_by_keyboard(self, combo, current, index, present=()):
        """Opens the interval list's drop-down with Alt+Down, walks to the item and
        takes it with Return."""
        self.focus(combo, present)
        if wine_run():
            # Under wine without a window manager, X keys do not reach an
            # open drop-down; the arrows walk the closed list instead.
            steps = index - current
            self.key(*(["Down" if steps > 0 else "Up"] * abs(steps)))
            return
        self.key("alt+Down")
        popup = self.new_window(what=f"the drop-down of {combo}")
        steps = index - current
        self.key(*(["Down" if steps > 0 else "Up"] * abs(steps)), "Return")
        wait_until(lambda: popup not in self.windows(), 20, f"the drop-down of {combo} to close")

    def choose_by_mouse(self, combo, index):
        """Opens the interval list's drop-down with its arrow and clicks the item."""
        left, top, width, height = CONTROLS[combo]
        self.click_point(self.origin[0] + left + width - 6, self.origin[1] + top + height // 2)
        popup = self.new_window(what=f"the drop-down of {combo}")
        x, y, w, h = self.window_geometry(popup)
        row = h / len(INTERVAL_ITEMS)
        self.click_point(x + w // 2, int(y + row * (index + 0.5)))
        wait_until(lambda: popup not in self.windows(), 20, f"the drop-down of {combo} to close")

    def pixels(self, window):
        """The window's picture as (width, height, rgb bytes)."""
        ppm = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=self.env,
                             stdin=subprocess.DEVNULL, capture_output=True, check=True,
                             timeout=60).stdout
        # P6 header: magic, width, height, maxval, each followed by one blank.
        fields, offset = [], 0
        while len(fields) < 4:
            while ppm[offset:offset + 1].isspace():
                offset += 1
            end = offset
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[offset:end])
            offset = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise AssertionError(f"unexpected picture header {fields}")
        width, height = int(fields[1]), int(fields[2])
        return width, height, ppm[offset + 1:offset + 1 + width * height * 3]

    def choose_interval(self, combo, steps):
        """Picks an item of an interval list from the keyboard: its field, then Down."""
        self.click(combo)
        self.key(*(["Down"] * steps))

    def copy_text(self, control, timeout=20):
        """The control's whole text, copied as a user does: click, ctrl+a, ctrl+c."""
        text = self.try_copy_text(control, timeout)
        if text is None:
            raise AssertionError(f"nothing of {control} reached the clipboard in {timeout} s")
        return text

    def set_clipboard(self, text, selection="clipboard"):
        # xclip stays behind to serve the selection, so it gets no pipe to hold;
        # it takes the selection after it returned, so that is awaited.
        subprocess.run(["xclip", "-selection", selection, "-i"], input=text, text=True,
                       env=self.env, check=True, timeout=20, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        wait_until(lambda: self.clipboard(selection) == text, 20, f"xclip to own the {selection}")

    def clipboard(self, selection="clipboard"):
        """The selection's text exactly as its owner gives it: no line ending
        is translated."""
        out = subprocess.run(["xclip", "-o", "-selection", selection], env=self.env,
                             stdin=subprocess.DEVNULL, capture_output=True, check=False,
                             timeout=20)
        return out.stdout.decode() if out.returncode == 0 else None

    def try_copy_text(self, control, timeout=1):
        """As copy_text, but None when nothing was copied: an empty control copies nothing."""
        sentinel = f"<not yet copied {time.monotonic_ns()}>"
        # xclip serves the sentinel until the application takes the clipboard,
        # so a stale read is told apart from the copy.
        self.set_clipboard(sentinel)
        self.click(control)
        self.key("ctrl+a", "ctrl+c")

        def copied():
            text = self.clipboard()
            return (text,) if text is not None and text != sentinel else None
        try:
            return wait_until(copied, timeout, f"the text of {control} on the clipboard")[0]
        except AssertionError:
            return None

    def screenshot(self, label):
        if not self.screenshot_dir:
            return None
        if not self.told_screenshots:
            print(f"screenshots: {os.path.abspath(self.screenshot_dir)}")
            self.told_screenshots = True
        os.makedirs(self.screenshot_dir, exist_ok=True)
        path = os.path.join(self.screenshot_dir, f"{self.name}-{label}.png")
        self._run(["import", "-window", "root", path], timeout=60)
        return path

    def close_window(self):
        send_close_request(self.display, self.window)
