"""What the suite's scripts read back from the window, and the close check."""

import re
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
