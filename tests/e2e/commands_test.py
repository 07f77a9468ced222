"""Every group command and the window-wide ones, given by mouse or by keyboard
alone, as seen on the screen and copied from it: create, Resume, interval
choices through the drop-down, Suspend, delete for both groups, then
"Suspend ALL", "Resume ALL" and "Очистить", and closing with workers running."""

import argparse

import desktop
import pass_lines
import session
import verdict


class Group:
    def __init__(self, number, create, suspend, resume, delete, intervals, id_edit):
        self.number, self.create, self.suspend = number, create, suspend
        self.resume, self.delete, self.intervals, self.id_edit = resume, delete, intervals, id_edit


GROUPS = [Group(1, "Button1", "Button2", "Button5", "Button4", "ComboBox1", "IdEdit1"),
          Group(2, "Button6", "Button7", "Button9", "Button8", "ComboBox2", "IdEdit2")]


class Mouse:
    def __init__(self, d):
        self.d = d

    def press(self, button, present):
        self.d.click(button)

    def choose(self, intervals, current, index, present):
        self.d.choose_by_mouse(intervals, index)


class Keyboard:
    def __init__(self, d):
        self.d = d

    def press(self, button, present):
        self.d.press(button, present)

    def choose(self, intervals, current, index, present):
        self.d.choose_by_keyboard(intervals, current, index, present)


def shows(d, intervals, item):
    text = d.copy_text(intervals)
    if text != item:
        raise AssertionError(f"{intervals} shows {text!r}, not {item!r}")


def own_lines(text, group, worker_id):
    """The group's lines; they must be one worker's, counted 0, 1, 2, ..."""
    mine = pass_lines.of_group(pass_lines.parse(text) if text else [], group.number)
    if {line.worker_id for line in mine} != {worker_id}:
        raise AssertionError(f"group {group.number}: lines of {sorted({l.worker_id for l in mine})}"
                             f", the identity edit shows {worker_id}")
    if [line.count for line in mine] != list(range(len(mine))):
        raise AssertionError(f"group {group.number}: counts {[l.count for l in mine]}")
    return mine


def one_group(d, ui, g, present, tag):
    """A worker's life in one group, the other group's worker absent."""
    need = {g.number: 1}
    ui.press(g.create, present)
    present.add(g.id_edit)
    session.wait_lines(d, need)
    worker_id = session.identity(d, g.id_edit)
    if worker_id == session.main_thread_id(d):
        raise AssertionError("the worker shows the main thread's id")
    shows(d, g.intervals, "Стоп")
    d.screenshot(f"{tag}-g{g.number}-1-created")

    # With "Стоп" chosen, Resume gives exactly one pass and starts no timer.
    ui.press(g.resume, present)
    need[g.number] = 2
    session.wait_lines(d, need)
    session.stays(d, session.settle(d), "Resume with \"Стоп\" chosen")

    # "100": one pass at once, then one per tick.
    ui.choose(g.intervals, 0, 1, present)
    shows(d, g.intervals, "100")
    need[g.number] = 6
    session.wait_lines(d, need)
    d.screenshot(f"{tag}-g{g.number}-2-ticking")

    ui.press(g.suspend, present)
    suspended = session.settle(d)
    session.stays(d, suspended, "Suspend")

    ui.choose(g.intervals, 1, 0, present)
    shows(d, g.intervals, "Стоп")
    session.stays(d, suspended, "choosing \"Стоп\"")
    own_lines(suspended, g, worker_id)

    ui.press(g.delete, present)
    present.discard(g.id_edit)
    desktop.wait_until(lambda: d.try_copy_text(g.id_edit) is None, 30,
                       f"the identity edit of group {g.number} to go")
    session.stays(d, suspended, "delete")
    d.screenshot(f"{tag}-g{g.number}-3-deleted")
    ui.press("Button10", present)
    desktop.wait_until(lambda: session.shared_list(d) == "", 30, "the shared list to empty")


def both_groups(d, ui, present, tag):
    for g in GROUPS:
        ui.press(g.create, present)
        present.add(g.id_edit)
    session.wait_lines(d, {1: 1, 2: 1})
    ids = {g.number: session.identity(d, g.id_edit) for g in GROUPS}
    for g in GROUPS:
        ui.choose(g.intervals, 0, 1, present)
    session.wait_lines(d, {1: 4, 2: 4})

    ui.press("Button11", present)  # Suspend ALL
    held = session.settle(d)
    session.stays(d, held, "\"Suspend ALL\"")
    d.screenshot(f"{tag}-4-suspended-all")
    before = pass_lines.counts_by_group(held)

    ui.press("Button12", present)  # Resume ALL: both timers run again
    session.wait_lines(d, {1: before[1] + 3, 2: before[2] + 3})
    ui.press("Button11", present)
    stopped = session.settle(d)
    last = {g.number: own_lines(stopped, g, ids[g.number])[-1].count for g in GROUPS}

    ui.press("Button10", present)  # Очистить
    desktop.wait_until(lambda: session.shared_list(d) == "", 30, "the shared list to empty")
    d.screenshot(f"{tag}-5-cleared")
    for g in GROUPS:
        shows(d, g.intervals, "100")

    ui.press("Button12", present)
    text = session.wait_lines(d, {1: 1, 2: 1})
    for g in GROUPS:
        first = pass_lines.of_group(pass_lines.parse(text), g.number)[0]
        if first.count != last[g.number] + 1:
            raise AssertionError(f"group {g.number}: after the clear the count went on at "
                                 f"{first.count}, not {last[g.number] + 1}")
    d.screenshot(f"{tag}-6-running-before-close")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("input", choices=["mouse", "keyboard"])
    args = parser.parse_args()

    with desktop.Desktop(args.binary, args.screenshots, f"commands-{args.input}") as d:
        d.start_app()
        ui = Mouse(d) if args.input == "mouse" else Keyboard(d)
        present = set()
        for g in GROUPS:
            one_group(d, ui, g, present, args.input)
        both_groups(d, ui, present, args.input)
        session.close_with_exit_0(d)


if __name__ == "__main__":
    verdict.run(main)
