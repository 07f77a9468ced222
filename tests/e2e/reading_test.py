"""Reading and copying the shared list while both workers add lines every
100 ms: a view scrolled up stays on its line, a mouse selection stays and
copies exactly, and select-all and copy always give the whole list in order."""

import time

import desktop
import pass_lines
import session
import verdict

HOLD_S = 10


def text_area(d):
    """The rows of pixels of the shared list's text, its scroll bar left out."""
    width, _, rgb = d.pixels(d.window)
    left, top, w, h = desktop.CONTROLS["Memo1"]
    w -= 24
    return [rgb[((top + 2 + y) * width + left + 2) * 3:((top + 2 + y) * width + left + w) * 3]
            for y in range(h - 4)]


def moved(before, after):
    """Whether anything but a blinking caret, one narrow column, differs."""
    columns = {x // 3 for a, b in zip(before, after) if a != b
               for x in range(len(a)) if a[x] != b[x]}
    return bool(columns) and max(columns) - min(columns) > 2


def stays_for(d, what):
    """The text area shows the same lines for HOLD_S seconds while lines arrive."""
    before = text_area(d)
    deadline = time.monotonic() + HOLD_S
    while time.monotonic() < deadline:
        time.sleep(1)
        if moved(before, text_area(d)):
            d.screenshot(f"moved-{what.replace(' ', '-')}")
            raise AssertionError(f"{what}: the view moved while lines arrived")


def whole_list(text, what):
    """Every line a pass line; each group's counts 0, 1, 2, ... with none missing."""
    lines = pass_lines.parse(text)
    for group in (1, 2):
        counts = [line.count for line in pass_lines.of_group(lines, group)]
        if counts != list(range(len(counts))):
            raise AssertionError(f"{what}: group {group} counts {counts}")
    return lines


def primary(d):
    out = d._run(["xclip", "-o", "-selection", "primary"], check=False)
    return out.stdout if out.returncode == 0 else None


def main():
    with desktop.from_command_line("reading") as d:
        d.start_app()
        d.click("Button1")
        d.click("Button6")
        session.wait_lines(d, {1: 1, 2: 1})
        both = ("IdEdit1", "IdEdit2")
        d.choose_by_keyboard("ComboBox1", 0, 1, present=both)
        d.choose_by_keyboard("ComboBox2", 0, 1, present=both)
        session.wait_lines(d, {1: 40, 2: 40})

        # Ctrl+A, Ctrl+C twenty times, each a whole list in order.
        sizes = []
        for attempt in range(20):
            text = d.copy_text("Memo1", timeout=5)
            sizes.append(len(whole_list(text, f"copy {attempt + 1} of 20")))
        if sizes != sorted(sizes) or sizes[-1] <= sizes[0]:
            raise AssertionError(f"the copies did not grow: {sizes}")

        # Scrolled up by the wheel, the view stays on its line.
        x, y = d.centre("Memo1")
        d._run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "5", "4"])
        time.sleep(session.QUIET_S)
        d.screenshot("1-scrolled-up")
        stays_for(d, "scrolled up")

        # A selection dragged with the mouse stays and copies exactly.
        left, top = d.origin[0] + desktop.CONTROLS["Memo1"][0], d.origin[1] + desktop.CONTROLS["Memo1"][1]
        # A click first ends the select-all of the copies, or the drag would move it.
        d.click_point(left + 20, top + 200)
        # The select-all of the copies offered the whole list as the primary
        # selection; a marker in its place tells the drag's own selection
        # from it, however long the program takes to handle the drag.
        marker = f"<not yet selected {time.monotonic_ns()}>"
        d.set_clipboard(marker, selection="primary")
        d._run(["xdotool", "mousemove", str(left + 20), str(top + 60), "mousedown", "1",
                "mousemove", str(left + 60), str(top + 120), "mousemove", str(left + 80),
                str(top + 130), "mouseup", "1"])
        selected = desktop.wait_until(lambda: (lambda t: t if t not in (None, marker) else None)(
            primary(d)), 20, "the mouse selection to be offered")
        if selected.count("\n") < 2:
            raise AssertionError(f"the mouse selection is {selected!r}")
        d.screenshot("2-selected")
        stays_for(d, "selected")
        sentinel = f"<not yet copied {time.monotonic_ns()}>"
        d.set_clipboard(sentinel)
        d.key("ctrl+c")
        copied = desktop.wait_until(lambda: (lambda t: t if t not in (None, sentinel) else None)(
            d.clipboard()), 20, "the selection on the clipboard")
        if copied != selected:
            raise AssertionError(f"copied {copied!r}, selected {selected!r}")
        everything = d.copy_text("Memo1")
        # Two holds at twenty lines a second: the lines went on arriving.
        if len(whole_list(everything, "the list at the end")) < sizes[-1] + 100:
            raise AssertionError(f"{len(everything.splitlines())} lines at the end, "
                                 f"{sizes[-1]} before the holds")
        if copied not in everything:
            raise AssertionError(f"the copied selection {copied!r} is not part of the list")
        session.close_with_exit_0(d)


if __name__ == "__main__":
    verdict.run(main)
