"""What the suite's scripts read back from the window, and the close check."""

import os
import re
import subprocess
import time

import desktop
import pass_lines

# Six periods of the fastest timer: long enough for a tick, a pass or a box
# that should not come to show itself.
QUIET_S = 0.6


def shared_list(d):
    """The shared list's text; an empty list copies nothing."""
    return d.try_copy_text("Memo1") or ""


def settle(d, timeout=30):
    """The shared list once a line in flight has landed: two copies a quiet
    period apart agree."""
    def same():
        first = shared_list(d)
        time.sleep(QUIET_S)
        return (first,) if shared_list(d) == first else None
    return desktop.wait_until(same, timeout, "the shared list to stop changing")[0]


def stays(d, text, what):
    """The shared list still holds text a quiet period later."""
    time.sleep(QUIET_S)
    now = shared_list(d)
    if now != text:
        raise AssertionError(f"{what}: the shared list changed from {text!r} to {now!r}")


def wait_lines(d, at_least, timeout=60):
    """Waits until each group has at least that many lines; gives the text."""
    return pass_lines.wait_for(d, at_least.get(1, 0), at_least.get(2, 0), timeout)


def counts(d):
    return pass_lines.counts_by_group(shared_list(d))


def close_with_exit_0(d, limit_s=5.0):
    d.close_window()
    code = d.app.wait(timeout=limit_s)
    if code != 0:
        raise AssertionError(f"exit code {code} after the close request; stderr:\n"
                             + d.app_stderr())
    for report in ("ERROR: AddressSanitizer", "WARNING: ThreadSanitizer", "runtime error:"):
        if report in d.app_stderr():
            raise AssertionError(f"sanitizer report:\n{d.app_stderr()}")


def identity(d, edit):
    """The worker's id that its identity edit shows."""
    text = d.copy_text(edit).strip()
    match = re.fullmatch(r"Thead ID:([0-9]+)", text)
    if not match:
        raise AssertionError(f"identity edit {edit} shows {text!r}")
    return int(match[1])


def windows_ids(d):
    """The program's process id and its threads' ids as Windows knows them, as
    wine's debugger lists them (in hex), the first thread the process's first."""
    executable = os.path.basename(d.binary)
    out = subprocess.run([desktop.wine_run(), "winedbg", "--command", "info thread"], env=d.env,
                         stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60,
                         check=True).stdout
    found, threads = None, []
    for line in out.splitlines():
        fields = line.split()
        if not line.startswith("\t") and len(fields) >= 2 and fields[1] == executable:
            found = int(fields[0], 16)
        elif line.startswith("\t") and found is not None:
            threads.append(int(fields[0], 16))
        elif not line.startswith("\t") and found is not None:
            break
    if found is None:
        raise AssertionError(f"wine's debugger lists no {executable}:\n{out}")
    return found, threads


def main_thread_id(d):
    """The program's main thread's id: the process id on Linux, the first
    thread's id under wine, where the two differ."""
    if desktop.wine_run():
        return windows_ids(d)[1][0]
    return d.app.pid


def process_id(d):
    """The program's process id as the program itself knows it."""
    return windows_ids(d)[0] if desktop.wine_run() else d.app.pid
