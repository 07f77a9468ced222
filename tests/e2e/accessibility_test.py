"""What a screen reader hears, read through the real accessibility bus: the
window and its controls with their roles, names and states, the interval lists
announced by their purpose with their current item apart, an identity edit that
comes and goes with its worker, and the texts of the lists and edits."""


import a11y
import desktop
import pass_lines
import verdict

CAPTION = "  Совместная работа двух нитей под управлением таймеров."
DESCRIPTION = ("В данном приложении рассматриваются совместная работа двух нитей c общим "
               "ресурсом TMemo посредством Synchronize - вызовов. Кроме того, показано "
               "динамическое создание монопольно используемых компонентов и вариант ликвидации "
               "этих компонентов посредством обработчика события OnTerminate.")

# States every control on the screen has, and those of each kind.
ON_SCREEN = {"enabled", "sensitive", "showing", "visible"}
KIND_STATES = {
    "label": {"read only"},
    "push button": {"focusable"},
    "text": {"editable", "focusable"},
    "combo box": {"editable", "focusable", "expandable", "collapsed"},
    "panel": set(),
}
LIST = {"multi line"}


def group(number):
    return ("panel", f"Group {number}", set(), [
        ("label", "Идентификаторы нити", set(), None),
        ("push button", f"Создать нить {number}, group {number}", set(), None),
        ("push button", f"Suspend, group {number}", set(), None),
        ("push button", f"Удалить нить {number}, group {number}", set(), None),
        ("push button", f"Resume, group {number}", set(), None),
        ("panel", f"Thread id, group {number}", set(), []),
        ("combo box", f"Interval, group {number}", set(), None),
    ])


# The window's 29 controls on the screen, as the tree holds them (the two
# timers have no place on the screen and no node): role, name, states beyond
# those of its kind, and the controls inside (None: the tree below is the
# control's own parts, such as scroll bars).
CONTROLS = [
    ("label", DESCRIPTION, set(), None),
    ("label", "Совместный ресурс TMemo", set(), None),
    ("text", "Shared list", LIST, None),
    group(1),
    group(2),
    ("panel", "Information", set(), [
        ("label", "ProcessId (PID)", set(), None),
        ("label", "Process ThreadId", set(), None),
        ("text", "Process id", set(), None),
        ("text", "Main thread id", set(), None),
        ("push button", "Info, information", set(), None),
        ("text", "Report list", LIST, None),
    ]),
    ("push button", "Очистить, shared list", set(), None),
    ("push button", "Suspend ALL, both groups", set(), None),
    ("push button", "Resume ALL, both groups", set(), None),
]

# What each button shows: the name a screen reader speaks holds it.
CAPTIONS = ["Создать нить 1", "Suspend", "Удалить нить 1", "Resume", "Создать нить 2", "Suspend",
            "Удалить нить 2", "Resume", "Info", "Очистить", "Suspend ALL", "Resume ALL"]

INTERVAL_ITEMS = desktop.INTERVAL_ITEMS


def check_controls(parent, expected, path):
    """Compares the tree below parent with the expected controls; counts them."""
    found = a11y.children(parent)
    shown = [(a11y.role(c), c.name) for c in found]
    wanted = [(r, n) for r, n, _, _ in expected]
    if shown != wanted:
        raise AssertionError(f"{path}: the tree holds {shown}, a screen reader should meet "
                             f"{wanted}")
    count = 0
    for node, (kind, name, extra, inside) in zip(found, expected):
        missing = (ON_SCREEN | KIND_STATES[kind] | extra) - a11y.states(node)
        if missing:
            raise AssertionError(f"{path}/{name}: {kind} lacks states {sorted(missing)}")
        count += 1
        if inside is not None:
            count += check_controls(node, inside, f"{path}/{name}")
    return count


def check_interval_list(combo, current):
    # Its name says what it is for; its current item is its value, apart.
    value = a11y.interval_value(combo)
    if value != current:
        raise AssertionError(f"{combo.name!r} has the value {value!r}, not {current!r}")
    lists = [c for c in a11y.children(combo) if a11y.role(c) == "list"]
    items = [c.name for c in a11y.children(lists[0])] if len(lists) == 1 else None
    if items != INTERVAL_ITEMS:
        raise AssertionError(f"{combo.name!r} offers {items}, not {INTERVAL_ITEMS}")


def check_window(app):
    frame = a11y.window(app, CAPTION)
    count = check_controls(frame, CONTROLS, "window")
    if count != 29:
        raise AssertionError(f"{count} controls in the tree, not 29")
    check_buttons(frame)
    for number in (1, 2):
        check_interval_list(a11y.need(frame, "combo box", f"Interval, group {number}"), "Стоп")
    for name in ("Shared list", "Report list", "Process id", "Main thread id"):
        if a11y.text(a11y.need(frame, "text", name)) != "":
            raise AssertionError(f"{name} is not empty at start")
    return frame


def buttons(node):
    found = [node] if a11y.role(node) == "push button" else []
    for child in a11y.children(node):
        found += buttons(child)
    return found


def check_buttons(frame):
    # A listener tells every button apart, and hears its caption in its name.
    names = [b.name for b in buttons(frame)]
    if len(set(names)) != 12:
        raise AssertionError(f"the buttons are heard as {names}, not twelve names")
    for name, caption in zip(names, CAPTIONS):
        if caption not in name:
            raise AssertionError(f"the button {name!r} does not say its caption {caption!r}")


def identity_edits(frame, number):
    panel = a11y.need(frame, "panel", f"Thread id, group {number}")
    return a11y.children(panel)


def check_identity_edit(frame, d):
    d.click("Button1")
    edits = desktop.wait_until(lambda: identity_edits(frame, 1), 30,
                               "the identity edit in the tree")
    if [(a11y.role(e), e.name) for e in edits] != [("text", "Thread id, group 1")]:
        raise AssertionError(f"the identity panel holds {[(a11y.role(e), e.name) for e in edits]}")
    shared = a11y.need(frame, "text", "Shared list")
    lines = desktop.wait_until(lambda: pass_lines.parse(a11y.text(shared))
                               if a11y.text(shared) else None, 30, "the first pass line")
    if a11y.text(edits[0]) != f"Thead ID:{lines[0].worker_id}":
        raise AssertionError(f"the identity edit reads {a11y.text(edits[0])!r}, the worker's "
                             f"line {lines[0].worker_id}")
    # The list steps to its next item from the bus as from the arrow keys.
    combo = a11y.need(frame, "combo box", "Interval, group 1")
    a11y.do(combo, "Increase")
    desktop.wait_until(lambda: a11y.interval_value(combo) == "100", 20, "the item \"100\"")
    desktop.wait_until(lambda: len(pass_lines.parse(a11y.text(shared))) >= 6, 30,
                       "lines at 100 ms")
    a11y.do(combo, "Decrease")
    desktop.wait_until(lambda: a11y.interval_value(combo) == "Стоп", 20, "the item \"Стоп\"")
    d.click("Button4")
    desktop.wait_until(lambda: not identity_edits(frame, 1), 30,
                       "the identity edit to leave the tree")


def check_drop_down(frame):
    combo = a11y.need(frame, "combo box", "Interval, group 2")
    a11y.do(combo, "ShowMenu")
    desktop.wait_until(lambda: "expanded" in a11y.states(combo), 20, "the drop-down to open")
    a11y.do(combo, "ShowMenu")
    desktop.wait_until(lambda: "collapsed" in a11y.states(combo), 20, "the drop-down to close")
    check_interval_list(combo, "Стоп")


def check_report(frame, d):
    d.click("Button3")
    report = a11y.need(frame, "text", "Report list")
    desktop.wait_until(lambda: a11y.text(report), 30, "the report through the text interface")
    heard = a11y.text(report)
    seen = d.copy_text("Memo2")
    # The bus reads what the list holds, as a copy does: control characters
    # as themselves, not as the symbols the screen draws for them.
    if heard != seen:
        first = next((i for i, (h, s) in enumerate(zip(heard, seen)) if h != s),
                     min(len(heard), len(seen)))
        raise AssertionError(f"the report list reads {len(heard)} characters through the bus, "
                             f"{len(seen)} copied; from character {first}: "
                             f"{heard[first:first + 40]!r} against {seen[first:first + 40]!r}")
    if "TSmThread = class ( TThread )" not in heard.split("\n"):
        raise AssertionError(f"the report list reads {heard[:80]!r}...")
    for name in ("Process id", "Main thread id"):
        if a11y.text(a11y.need(frame, "text", name)) != str(d.app.pid):
            raise AssertionError(f"{name} reads {a11y.text(a11y.need(frame, 'text', name))!r}, "
                                 f"the process is {d.app.pid}")


def check_long_line(frame, d):
    # A line longer than the memo lays out in one piece is one line to a
    # listener, its tab a tab.
    long_line = " ".join(f"word{i}" for i in range(700)) + "\tend"
    d.click("Button10")
    shared = a11y.need(frame, "text", "Shared list")
    desktop.wait_until(lambda: a11y.text(shared) == "", 20, "the shared list to be empty")
    d.set_clipboard("first\n" + long_line + "\nlast")
    d.click("Memo1")
    d.key("ctrl+v")
    expected = "first\n" + long_line + "\nlast"
    desktop.wait_until(lambda: a11y.text(shared) == expected, 20,
                       f"the bus to read the {len(long_line)}-character line whole")


def check_edits_heard(frame, d):
    """Typing in the shared list is heard as it is done: each character put
    in and taken out where it is, and the caret after it."""
    pyatspi, Atspi = a11y._atspi()
    from gi.repository import GLib
    shared = a11y.need(frame, "text", "Shared list")
    heard = []

    def on_event(event):
        if event.source == shared:
            heard.append((event.type, event.detail1, event.any_data if "changed" in event.type
                          else None))
    listener = Atspi.EventListener.new(on_event)
    kinds = ("object:text-changed:insert", "object:text-changed:delete",
             "object:text-caret-moved")
    for kind in kinds:
        listener.register(kind)
    try:
        end = len(a11y.text(shared))
        d.click("Memo1")
        d.key("ctrl+End")
        d.type_text("xy")
        d.key("BackSpace")
        expected = [("object:text-changed:insert", end, "x"),
                    ("object:text-caret-moved", end + 1, None),
                    ("object:text-changed:insert", end + 1, "y"),
                    ("object:text-caret-moved", end + 2, None),
                    ("object:text-changed:delete", end + 1, "y"),
                    ("object:text-caret-moved", end + 1, None)]
        context = GLib.MainContext.default()

        def all_heard():
            while context.iteration(False):
                pass
            edits = [event for event in heard if event[0] != "object:text-caret-moved"
                     or event[1] > end]
            return edits[-len(expected):] == expected
        try:
            desktop.wait_until(all_heard, 20, "the edits to be heard on the bus")
        except AssertionError:
            raise AssertionError(f"heard {heard[-10:]!r}, expected {expected!r}") from None
    finally:
        for kind in kinds:
            listener.deregister(kind)


def main():
    with desktop.from_command_line("accessibility") as d:
        with a11y.Bus(d.env["XDG_RUNTIME_DIR"], d.home) as bus:
            d.start_app(**a11y.ACCESSIBLE_ENV, **bus.env)
            frame = check_window(a11y.application(d.app.pid))
            check_identity_edit(frame, d)
            check_drop_down(frame)
            check_report(frame, d)
            check_long_line(frame, d)
            check_edits_heard(frame, d)
            d.screenshot("end")
            d.close_window()
            if d.app.wait(timeout=5) != 0:
                raise AssertionError(f"exit code {d.app.returncode}: {d.app_stderr()}")


if __name__ == "__main__":
    verdict.run(main)
