"""Pasting into both memos, both edits and the interval lists' fields by the
middle button, Ctrl+V and Shift+Insert, while nothing owns the clipboard and
the selection, after their owner has exited, while they hold only an image,
and while they hold a lot of text: the program lives, nothing that is not
text is pasted, and text is pasted whole. Text with tabs, soft hyphens and
other controls pasted into either memo comes back from its copy and from the
selection exactly; NUL, which no text on a clipboard can carry, comes back as
the picture the memo shows for it."""

import subprocess
import time

import desktop
import session
import verdict

FIELDS = ["Memo1", "Memo2", "Edit4", "Edit5", "ComboBox1", "ComboBox2"]
SELECTIONS = ["clipboard", "primary"]

# A 1x1 PNG: an owner that offers a picture and no text.
PNG = bytes.fromhex(
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de"
    "0000000c4944415408d763f8cfc000000301010018dd8db00000000049454e44ae426082")


class Owner:
    """xclip in the foreground, owning one selection until it is killed."""

    def __init__(self, d, selection, data, target=None):
        self.d, self.selection = d, selection
        argv = ["xclip", "-quiet", "-selection", selection, "-i"]
        if target:
            argv += ["-t", target]
        self.proc = subprocess.Popen(argv, env=d.env, stdin=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     preexec_fn=desktop._die_with_parent)
        self.proc.stdin.write(data)
        self.proc.stdin.close()
        desktop.wait_until(lambda: self.owns(target, data), 20,
                           f"xclip to own the {selection} selection")

    def owns(self, target, data):
        if target:  # the program never offers a picture
            return target in (targets(self.d, self.selection) or [])
        out = self.d._run(["xclip", "-o", "-selection", self.selection], check=False)
        return out.returncode == 0 and out.stdout == data.decode()

    def served_bytes(self):
        """What xclip has written so far, requests it served included."""
        with open(f"/proc/{self.proc.pid}/io") as io:
            return next(int(line.split()[1]) for line in io if line.startswith("wchar:"))

    def kill(self, unowned=True):
        """Ends xclip; unowned: the selection is then awaited to have no owner."""
        self.proc.kill()
        self.proc.wait()
        if unowned:
            desktop.wait_until(lambda: targets(self.d, self.selection) is None, 20,
                           f"the {self.selection} selection to have no owner")


def targets(d, selection):
    """The formats the selection's owner offers; None when nobody owns it."""
    out = d._run(["xclip", "-o", "-selection", selection, "-t", "TARGETS"], check=False)
    return out.stdout.split() if out.returncode == 0 else None


def alive(d, what):
    if d.app.poll() is not None:
        raise AssertionError(f"{what}: the program ended with {d.app.returncode}; stderr:\n"
                             + d.app_stderr())


def middle_click(d, field):
    x, y = d.centre(field)
    d._run(["xdotool", "mousemove", str(x), str(y), "click", "2"])


def paste_everywhere(d, how):
    """Every way of pasting into every field; the program must survive each."""
    for field in FIELDS:
        middle_click(d, field)
        alive(d, f"{how}: middle click in {field}")
        d.click(field)
        d.key("ctrl+v")
        alive(d, f"{how}: Ctrl+V in {field}")
        d.key("shift+Insert")
        alive(d, f"{how}: Shift+Insert in {field}")


def texts(d):
    return {field: d.try_copy_text(field) for field in FIELDS}


def release_selections(d):
    """Takes the clipboard and the selection from the program, then lets them go."""
    for selection in SELECTIONS:
        Owner(d, selection, f"owner {time.monotonic_ns()}".encode()).kill()


def unchanged(d, before, how):
    after = texts(d)
    if after != before:
        changed = [f for f in FIELDS if after[f] != before[f]]
        raise AssertionError(f"{how}: {changed} changed: "
                             + "; ".join(f"{f}: {before[f]!r:.60} -> {after[f]!r:.60}"
                                         for f in changed))


def holds_whole(text, before, big):
    return text is not None and big in text and text.replace(big, "", 1) == (before or "")


def pasted_whole(d, field, before, big, how):
    # The program may read the clipboard more than once for one paste, so the
    # bytes it fetched do not tell that the paste is over, and a copy now would
    # replace what it still reads. Its input is handled in order: once the
    # Ctrl+A after the paste has selected the whole text, which the primary
    # selection carries without touching the clipboard, the paste has ended.
    d.key("ctrl+a")
    try:
        desktop.wait_until(lambda: holds_whole(d.clipboard("primary"), before, big), 120,
                           f"{field} to select its text with the paste in it")
    except AssertionError:
        selected = d.clipboard("primary")
        raise AssertionError(f"{how}: {field} selects {len(selected or '')} characters, "
                             f"expected {len(before or '')} + {len(big)} with the text whole")
    after = d.copy_text(field)
    if not holds_whole(after, before, big):
        raise AssertionError(f"{how}: {field} holds {len(after)} characters, expected "
                             f"{len(before or '')} + {len(big)} with the text whole")


# What the memos must give back: every character as pasted, but NUL as U+2400.
CONTROLS = ("tab\there\tand there\nsoft\u00adhyphen \u0098 bell\x07 esc\x1b[0m del\x7f"
            " c1\u0080\u0085\u009b\u009f\n\u2409\u2027\u2426 pictures held as such\n"
            "nul\x00end\ff\x0bv")


def round_trip(d, field, how):
    """Empties the memo, pastes CONTROLS into it (by Ctrl+V from the clipboard
    or by the middle button from the selection) and copies it back."""
    d.click(field)
    d.key("ctrl+a", "Delete")
    if d.try_copy_text(field) is not None:
        raise AssertionError(f"{field} is not empty after Ctrl+A, Delete")
    selection = "clipboard" if how == "ctrl+v" else "primary"
    owner = Owner(d, selection, CONTROLS.encode())
    served = owner.served_bytes()
    if how == "ctrl+v":
        d.click(field)
        d.key("ctrl+v")
    else:
        middle_click(d, field)
    desktop.wait_until(lambda: owner.served_bytes() >= served + len(CONTROLS.encode()), 30,
                       f"the program to fetch the text pasted into {field}")
    alive(d, f"controls pasted into {field} by {how}")
    expected = CONTROLS.replace("\x00", "\u2400")
    copied = d.copy_text(field)
    if copied != expected:
        raise AssertionError(f"{how} into {field}: copied back {copied!r}, "
                             f"not {expected!r}")
    primary = d.clipboard("primary")
    if primary != expected:
        raise AssertionError(f"{how} into {field}: the selection holds {primary!r}, "
                             f"not {expected!r}")
    owner.kill(unowned=False)  # copying took the clipboard and the selection


def main():
    with desktop.from_command_line("paste") as d:
        d.start_app()
        for selection in SELECTIONS:
            if targets(d, selection) is not None:
                raise AssertionError(f"the {selection} selection has an owner at start")
        paste_everywhere(d, "nothing ever owned them")
        d.screenshot("1-never-owned")
        for field in ("Memo1", "Edit4", "Edit5"):
            if d.try_copy_text(field) is not None:
                raise AssertionError(f"{field} holds text after pasting nothing")

        d.click("Button3")
        desktop.wait_until(lambda: d.try_copy_text("Edit5") is not None, 30, "the Info command")
        d.click("Memo1")
        d.key("t", "y", "p", "e", "d")
        before = texts(d)

        release_selections(d)
        paste_everywhere(d, "their owner has exited")
        unchanged(d, before, "their owner has exited")

        release_selections(d)
        images = [Owner(d, selection, PNG, "image/png") for selection in SELECTIONS]
        paste_everywhere(d, "they hold an image")
        for owner in images:
            owner.kill()
        unchanged(d, before, "they hold an image")
        d.screenshot("2-image")

        lines = "\n".join(chr(ord("a") + n % 26) * 99 for n in range((1 << 20) // 100))
        line = "".join(chr(ord("a") + n % 26) for n in range(200000))
        for field, keys, big in (("Memo1", "ctrl+v", lines), ("Memo2", "shift+Insert", lines),
                                 ("Edit4", "ctrl+v", line), ("Edit5", "shift+Insert", line)):
            owner = Owner(d, "clipboard", big.encode())
            served = owner.served_bytes()
            d.click(field)
            d.key("ctrl+End", keys)
            # The copy below takes the clipboard over; the program must have
            # fetched the text first, or it would paste what the copy put there.
            desktop.wait_until(lambda: owner.served_bytes() >= served + len(big.encode()), 120,
                               f"the program to fetch the text pasted into {field}")
            alive(d, f"{len(big)} characters pasted into {field}")
            pasted_whole(d, field, before[field], big, f"{keys} of {len(big)} characters")
            owner.kill(unowned=False)  # copying took the clipboard
        d.screenshot("3-large")

        round_trip(d, "Memo1", "ctrl+v")
        round_trip(d, "Memo2", "middle button")
        d.screenshot("4-controls")
        session.close_with_exit_0(d)


if __name__ == "__main__":
    verdict.run(main)
