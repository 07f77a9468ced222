"""The shared list's edit menu from the keyboard, on a real X server (the
offscreen platform the window tests run on has no menu key): the menu key
opens it under the caret, inside the list; Escape closes it; its Select All
selects the whole list."""

import desktop
import verdict


def open_menu(d, key):
    d.key(key)
    return d.new_window(20, f"the edit menu after {key}")


def main():
    with desktop.from_command_line("menu") as d:
        d.start_app()
        left, top, width, height = desktop.CONTROLS["Memo1"]
        left, top = d.origin[0] + left, d.origin[1] + top
        d.click("Memo1")
        d.type_text("first line")
        d.key("Return")
        d.type_text("second")
        for key in ("Menu", "shift+F10"):
            menu = open_menu(d, key)
            x, y, _, _ = d.window_geometry(menu)
            # Under the caret: at the end of the second row, below its top.
            if not (left < x < left + width // 2 and top + 20 < y < top + height):
                raise AssertionError(f"{key}: the menu opened at {x},{y}, the list is at "
                                     f"{left},{top} {width}x{height}")
            d.key("Escape")
            desktop.wait_until(lambda: menu not in d.windows(), 20, "the menu to close")
        # Select All is the last entry: up from the top wraps to it.
        open_menu(d, "Menu")
        d.key("Up", "Return")
        sentinel = "<not yet copied>"
        d.set_clipboard(sentinel)
        d.key("ctrl+c")
        copied = desktop.wait_until(lambda: (lambda t: t if t not in (None, sentinel) else None)(
            d.clipboard()), 20, "the selection on the clipboard")
        if copied != "first line\nsecond":
            raise AssertionError(f"Select All from the menu copied {copied!r}")
        d.screenshot("1-selected")


if __name__ == "__main__":
    verdict.run(main)
