"""Text dragged with the real mouse in the shared list: a line selected and
dragged onto the end of the next moves there, and a press on a selection
that drags nowhere only puts the caret. (The offscreen platform the window
tests run on has no drag and drop, so this is tested on an X server.)"""

import time

import desktop
import verdict


def drag(d, start, end):
    """Presses at start, moves in small steps to end and lets go there."""
    (x0, y0), (x1, y1) = start, end
    d._run(["xdotool", "mousemove", str(x0), str(y0), "mousedown", "1"])
    for step in range(1, 11):
        x = x0 + (x1 - x0) * step // 10
        y = y0 + (y1 - y0) * step // 10
        d._run(["xdotool", "mousemove", str(x), str(y)])
        time.sleep(0.05)
    time.sleep(0.2)
    d._run(["xdotool", "mouseup", "1"])


def wait_for_text(d, expected, what):
    """Waits until the shared list copies as expected; says what it held."""
    seen = []

    def copied():
        seen.append(d.copy_text("Memo1", timeout=5))
        return seen[-1] == expected
    try:
        desktop.wait_until(copied, 20, what)
    except AssertionError:
        raise AssertionError(f"{what}: the list holds {seen[-1]!r}, not {expected!r}") from None


def main():
    with desktop.from_command_line("drag") as d:
        d.start_app()
        left = d.origin[0] + desktop.CONTROLS["Memo1"][0]
        top = d.origin[1] + desktop.CONTROLS["Memo1"][1]
        # The rows' middles: below the frame and the margin, a row of the
        # default font is 14 to 19 pixels high.
        row0, row1 = top + 12, top + 31
        d.click("Memo1")
        d.type_text("alpha beta")
        d.key("Return")
        d.type_text("gamma")
        d.key("ctrl+Home", "shift+End")
        # The selected first line, taken by its first word, onto the end of
        # the second.
        drag(d, (left + 12, row0), (left + 180, row1))
        # The caret is after the text moved, on its new line.
        d.type_text("!")
        wait_for_text(d, "\ngammaalpha beta!", "the dragged line moved")

        # Along its own line, from its start to its end.
        d.key("ctrl+a")
        d.type_text("one two three")
        d.key("ctrl+Home", "ctrl+shift+Right")
        drag(d, (left + 10, row0), (left + 180, row0))
        d.type_text("|")
        wait_for_text(d, "two threeone |", "the dragged word moved")

        # Let go outside any field, the text stays where it was.
        d.key("ctrl+Home", "ctrl+shift+Right")
        drag(d, (left + 10, row0), (left + 250, row0))
        d.key("ctrl+End")
        d.type_text("$")
        wait_for_text(d, "two threeone |$", "the text dragged onto the window stayed")

        # A press on the selection that drags nowhere leaves the text.
        d.key("ctrl+a")
        d._run(["xdotool", "mousemove", str(left + 40), str(row0), "click", "1"])
        d.key("ctrl+Home")
        d.type_text("x")
        text = d.copy_text("Memo1", timeout=5)
        if text != "xtwo threeone |$":
            raise AssertionError(f"after a click on the selection the list is {text!r}")
        d.screenshot("1-moved")


if __name__ == "__main__":
    verdict.run(main)
