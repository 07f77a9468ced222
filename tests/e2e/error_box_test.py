"""The error box, raised by a real click in a test build whose thread creation
is refused: the program's file name as caption, an error icon, the message
with its full stop, closed with OK by Return or by a click; the window carries on."""

import os

import desktop
import session
import verdict

TEXT = "Thread creation error: Resource temporarily unavailable."


def red_pixels(picture):
    _, _, rgb = picture
    return sum(1 for i in range(0, len(rgb), 3)
               if rgb[i] > 170 and rgb[i + 1] < 100 and rgb[i + 2] < 100)


def box_for(d, button, close, tag):
    d.click(button)
    box = d.new_window(what=f"the error box after {button}")
    d.screenshot(f"{tag}-box")
    caption = d.window_name(box)
    expected = os.path.basename(d.binary)
    if caption != expected:
        raise AssertionError(f"the box's caption is {caption!r}, not {expected!r}")
    red = red_pixels(d.pixels(box))
    if red < 50:
        raise AssertionError(f"no error icon in the box: {red} red pixels")

    x, y, w, h = d.window_geometry(box)
    if desktop.wine_run():
        text = "not copied: wine's message box copies nothing (the window tests read it)"
    else:
        check_copied_text(d, x, y, w)
        text = repr(TEXT)

    if close == "Return":
        d.key("Return")
    elif desktop.wine_run():
        # Windows centres the one button at the foot of the box.
        d.click_point(x + w // 2, y + h - 22)
    else:
        # The one button sits in the box's lower right corner.
        d.click_point(x + w - 50, y + h - 22)
    desktop.wait_until(lambda: box not in d.windows(), 20, f"the box to close on {close}")
    print(f"{button}: box {caption!r}, {red} red pixels, text {text}")


def check_copied_text(d, x, y, w):
    # The message is selectable: a triple click on it and ctrl+c copy it.
    d.set_clipboard("<nothing copied>")
    d._run(["xdotool", "mousemove", str(x + w * 6 // 10), str(y + 22),
            "click", "--repeat", "3", "--delay", "80", "1"])
    d.key("ctrl+c")
    copied = desktop.wait_until(lambda: d.clipboard() not in (None, "<nothing copied>")
                                and d.clipboard(), 20, "the box's text on the clipboard")
    if copied != TEXT:
        raise AssertionError(f"the box says {copied!r}, not {TEXT!r}")


def main():
    with desktop.from_command_line("error-box") as d:
        d.start_app(SMT_FAIL_THREAD_CREATE="EAGAIN")
        before = red_pixels(d.pixels(d.window))
        if before >= 50:
            raise AssertionError(f"the window alone shows {before} red pixels")
        for button, close, tag in (("Button1", "Return", "1-group1"),
                                   ("Button6", "a click on OK", "2-group2")):
            box_for(d, button, close, tag)
            # The failed create leaves no worker and no line.
            for edit in ("IdEdit1", "IdEdit2"):
                if d.try_copy_text(edit) is not None:
                    raise AssertionError(f"{edit} exists after a failed create")
            session.stays(d, "", "a failed create")

        # The window still answers: the Info command fills the edits.
        d.click("Button3")
        pid = desktop.wait_until(lambda: d.try_copy_text("Edit4"), 30, "the Info command")
        if pid != str(session.process_id(d)):
            raise AssertionError(f"Edit4 shows {pid!r} after the boxes")
        d.screenshot("3-after")
        session.close_with_exit_0(d)


if __name__ == "__main__":
    verdict.run(main)
