"""The accessibility bus a screen reader listens on, private to one test, and
the program's tree read through it.

Bus starts a session bus of its own (dbus-daemon) and the accessibility bus
on it (at-spi-bus-launcher, which starts its bus and the registry daemon), in
process groups that end with the test. The program is started with
ACCESSIBLE_ENV and Bus.env; the tree is read with pyatspi, which is imported
once the bus is up, as a screen reader reads it: roles, names, states, the
text interface, actions."""

import os
import select
import signal
import subprocess
import time

import desktop

# Qt's switch for its bridge, without a screen reader asking for it.
ACCESSIBLE_ENV = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"}

_LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]


class Bus:
    """A private session bus with the accessibility bus; a context manager."""

    def __init__(self, runtime_dir, log_dir):
        self.runtime_dir = runtime_dir
        self.log_dir = log_dir
        self.daemon = None
        self.launcher = None
        self.env = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        # Each leads a process group: the launcher's holds its bus and the
        # registry daemon.
        for leader in (self.launcher, self.daemon):
            if leader is not None:
                _end_group(leader)
        return False

    def _start(self):
        log = open(os.path.join(self.log_dir, "dbus.log"), "w")
        base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": self.runtime_dir,
                "HOME": self.log_dir}
        read_end, write_end = os.pipe()
        try:
            self.daemon = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                 f"--print-address={write_end}"],
                env=base, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                pass_fds=(write_end,), start_new_session=True)
            os.close(write_end)
            write_end = None
            address = _read_line(read_end, "dbus-daemon")
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.env = {"DBUS_SESSION_BUS_ADDRESS": address, "XDG_RUNTIME_DIR": self.runtime_dir}
        launcher = next((p for p in _LAUNCHERS if os.access(p, os.X_OK)), None)
        if launcher is None:
            raise AssertionError(f"at-spi-bus-launcher not found in {_LAUNCHERS}")
        self.launcher = subprocess.Popen([launcher, "--launch-immediately"],
                                         env=dict(base, **self.env), stdin=subprocess.DEVNULL,
                                         stdout=log, stderr=log, start_new_session=True)
        # The client library finds the accessibility bus through the session bus.
        os.environ.update(self.env)
        desktop.wait_until(_launcher_answers, 30, "the accessibility bus launcher")


def _end_group(leader):
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(leader.pid, sig)
        except ProcessLookupError:
            break
        try:
            leader.wait(timeout=5)
            break
        except subprocess.TimeoutExpired:
            pass


def _read_line(fd, what, timeout=30):
    line = b""
    deadline = time.monotonic() + timeout
    while not line.endswith(b"\n"):
        if not select.select([fd], [], [], max(0.0, deadline - time.monotonic()))[0]:
            raise AssertionError(f"{what} did not report its address")
        chunk = os.read(fd, 256)
        if not chunk:
            raise AssertionError(f"{what} ended before reporting its address")
        line += chunk
    return line.decode().strip()


def _launcher_answers():
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                          Gio.DBusCallFlags.NONE, 5000, None)
    return reply.unpack()[0]


def _atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    import pyatspi
    from gi.repository import Atspi
    return pyatspi, Atspi


def application(pid, timeout=60):
    """The program's root in the tree, once it has registered."""
    pyatspi, Atspi = _atspi()
    desk = pyatspi.Registry.getDesktop(0)
    # Every question goes to the program: nothing is answered from a cache.
    desk.set_cache_mask(Atspi.Cache.NONE)

    def registered():
        for i in range(desk.childCount):
            app = desk.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid:
                return app
        return None
    return desktop.wait_until(registered, timeout, f"process {pid} on the accessibility bus",
                              interval=0.2)


def children(node):
    found = (node.getChildAtIndex(i) for i in range(node.childCount))
    return [c for c in found if c is not None]


def role(node):
    return node.getRoleName()


def states(node):
    pyatspi, _ = _atspi()
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def text(node):
    """The whole text through the text interface."""
    return node.queryText().getText(0, -1)


def actions(node):
    act = node.queryAction()
    return [act.getName(i) for i in range(act.nActions)]


def do(node, action):
    """Performs a named action, as an assistive tool does."""
    act = node.queryAction()
    names = [act.getName(i) for i in range(act.nActions)]
    if action not in names:
        raise AssertionError(f"{role(node)} {node.name!r} offers {names}, not {action!r}")
    if not act.doAction(names.index(action)):
        raise AssertionError(f"{action!r} of {role(node)} {node.name!r} was refused")


def find(root, role_name, name):
    """The first node in the tree (depth first) with that role and name."""
    if role(root) == role_name and root.name == name:
        return root
    for child in children(root):
        found = find(child, role_name, name)
        if found is not None:
            return found
    return None


def need(root, role_name, name):
    found = find(root, role_name, name)
    if found is None:
        raise AssertionError(f"no {role_name} named {name!r} in the tree")
    return found


def window(app, caption):
    """The program's window: a frame named by its caption, on the screen."""
    frames = [c for c in children(app) if role(c) == "frame" and c.name == caption]
    if len(frames) != 1:
        found = [(role(c), c.name) for c in children(app)]
        raise AssertionError(f"the program's top level is {found}, not one frame {caption!r}")
    missing = {"showing", "visible"} - states(frames[0])
    if missing:
        raise AssertionError(f"the window is not {sorted(missing)}")
    return frames[0]


def interval_value(combo):
    """An interval list's current item, read from its text field."""
    fields = [c for c in children(combo) if role(c) == "text"]
    if len(fields) != 1:
        raise AssertionError(f"{combo.name!r} has {len(fields)} text fields")
    return text(fields[0])
