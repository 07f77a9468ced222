"""Typing into an interval list and turning the mouse wheel over it, on the
installed program with real X input: typed text chooses no interval whatever
ends it (Return, Tab or a click elsewhere), a wheel turn over a list without
the keyboard focus changes nothing, and over the focused list each notch
steps one item as the arrow keys do."""


import desktop
import session
import verdict

# (list, text typed, how it ends); each text begins an item: "100", "500", "2000".
TYPED = [("ComboBox1", "1", "Return"), ("ComboBox2", "5", "Tab"),
         ("ComboBox1", "2", "click"), ("ComboBox2", "1000", "Return")]

PRESENT = {"IdEdit1", "IdEdit2"}


def shows(d, combo, text):
    seen = d.copy_text(combo)
    if seen != text:
        raise AssertionError(f"{combo} shows {seen!r}, not {text!r}")


def typed_text_chooses_nothing(d, lines):
    for combo, text, end in TYPED:
        d.focus(combo, PRESENT)
        d.type_text(text)
        if end == "click":
            d.click("Memo1")
        else:
            d.key(end)
        # A chosen interval would wake the idle worker at once: a line at once.
        session.stays(d, lines, f"{text!r} typed into {combo}, then {end}")
        shows(d, combo, text)
        d.screenshot(f"typed-{combo}-{text}")


def wheel_without_focus_changes_nothing(d, lines):
    for combo in ("ComboBox1", "ComboBox2"):
        d.choose_by_keyboard(combo, 0, 0, PRESENT)  # back on "Стоп", chosen
        lines = session.settle(d)
        for button in (5, 4, 5):  # down, up, down
            d.click("Memo1")
            d.wheel_over(combo, button)
            session.stays(d, lines, f"a wheel turn over {combo} without the focus")
        shows(d, combo, "Стоп")
    return lines


def wheel_with_focus_steps_like_the_arrows(d, lines):
    before = session.counts(d)[1]
    d.focus("ComboBox1", PRESENT)
    d.wheel_over("ComboBox1", 5)  # one notch down: "100", a pass at once, then ticks
    session.wait_lines(d, {1: before + 4})  # reading the list moved the focus to it
    d.focus("ComboBox1", PRESENT)
    d.wheel_over("ComboBox1", 4)  # back up: "Стоп", the timer stops
    stopped = session.settle(d)
    session.stays(d, stopped, "the wheel back on \"Стоп\"")
    shows(d, "ComboBox1", "Стоп")


def main():
    with desktop.from_command_line("typing-wheel") as d:
        d.start_app()
        d.click("Button1", "Button6")
        session.wait_lines(d, {1: 1, 2: 1})
        lines = session.settle(d)
        typed_text_chooses_nothing(d, lines)
        lines = wheel_without_focus_changes_nothing(d, lines)
        wheel_with_focus_steps_like_the_arrows(d, lines)
        session.close_with_exit_0(d)


if __name__ == "__main__":
    verdict.run(main)
