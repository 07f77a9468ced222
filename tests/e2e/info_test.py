"""The window as it opens, and the Info command by mouse and by keyboard: the
report copied from the report list, line by line against the class records
that the program's symbol table locates, each dump byte copied as the
character the list holds, and the ids in both edits. Under a
real window manager, the window's outer frame stands where the design puts it."""

import argparse
import subprocess
import unicodedata

import desktop
import session
import verdict

REPORT_LINES = 108
HEADERS = ["TSmThread = class ( TThread )", "TThread = class ( TObject )", "TObject = class ()"]
CELL_NAMES = ["SelfPtr", "IntfTable", "AutoTable", "InitTable", "TypeInfo", "FieldTable",
              "MethodTable", "DynamicTable", "ClassName", "InstanceSize", "Parent",
              "SafeCallException", "AfterConstruction", "BeforeDestruction", "Dispatch",
              "DefaultHandler", "NewInstance", "FreeInstance", "Destroy"]
# The design's outer frame of the window: left, top, width, height.
FRAME = (235, 116, 971, 559)


def load_segments(binary):
    out = subprocess.run(["readelf", "-lW", binary], capture_output=True, text=True,
                         check=True).stdout
    return [line.split() for line in out.splitlines() if line.strip().startswith("LOAD")]


def symbols(binary, symbols_from=None):
    """Address and kind of each of the program's own record and routine symbols,
    read from the binary, or for a stripped one from the unstripped file it was
    made from: stripping drops the names, not one loaded byte's place."""
    source = symbols_from or binary
    if source != binary and load_segments(source) != load_segments(binary):
        raise AssertionError(f"{binary} is not laid out as {source}: its symbols do not apply")
    out = subprocess.run(["nm", source], capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2].startswith("smt_"):
            found[fields[2]] = (int(fields[0], 16), fields[1])
    return found


def code_page_character(byte):
    """A dump byte as a Windows-1251 character, from Python's own codec; the one
    byte the code page leaves unassigned keeps its own code point."""
    try:
        return bytes([byte]).decode("cp1251")
    except UnicodeDecodeError:
        return chr(byte)


def copied_character(byte):
    """A dump byte as a copy of the list carries it: its character, but NUL,
    which no text on a clipboard can carry, as the picture the list shows."""
    return "\u2400" if byte == 0 else code_page_character(byte)


def draws_nothing(c):
    return unicodedata.category(c) in ("Cc", "Cf", "Zl", "Zp")


class Copy:
    """The report as copied, read line by line. A dump's characters may be
    line feeds or carriage returns themselves, so a dump line is read by its
    length, not up to the next line feed."""

    def __init__(self, text, how):
        self.text, self.how, self.at, self.lines = text, how, 0, 0

    def where(self):
        return f"{self.how}: line {self.lines + 1}"

    def _end_line(self, end):
        if end < len(self.text) and self.text[end] != "\n":
            raise AssertionError(f"{self.where()} goes on after {self.text[self.at:end]!r}: "
                                 f"{self.text[end:end + 20]!r}")
        line = self.text[self.at:end]
        self.at, self.lines = end + 1, self.lines + 1
        return line

    def line(self):
        if self.at > len(self.text):
            raise AssertionError(f"{self.where()}: the report ends early")
        end = self.text.find("\n", self.at)
        return self._end_line(len(self.text) if end < 0 else end)

    def line_of(self, head, length):
        """A line that starts with head and holds length characters."""
        if not self.text.startswith(head, self.at):
            raise AssertionError(f"{self.where()} is {self.text[self.at:self.at + 80]!r}..., "
                                 f"not {head!r}...")
        return self._end_line(self.at + length)

    def peek(self, length):
        return self.text[self.at:self.at + length]

    def done(self):
        return self.at > len(self.text)


def expected_sections(sym):
    """Per class: header, record symbol prefix, the expected value of each header
    cell by the symbol it holds (None: not checked), the slots, and what follows
    the header cells as (marker or None, cell number or None)."""
    def at(name):
        return sym[name][0]
    root_cells = {12: "smt_TObject_SafeCallException", 13: "smt_TObject_AfterConstruction",
                  14: "smt_TObject_BeforeDestruction", 15: "smt_TObject_Dispatch",
                  16: "smt_TObject_DefaultHandler", 17: "smt_TObject_NewInstance",
                  18: "smt_TObject_FreeInstance", 19: "smt_TObject_Destroy"}
    thread_cells = {**root_cells, 13: "smt_TThread_AfterConstruction",
                    19: "smt_TThread_Destroy"}
    sections = []
    for cls, header, parent, own, tail in (
            ("TSmThread", HEADERS[0], "TThread", thread_cells,
             [(None, 20), (None, 21), (" Таблица InitTable", None), (None, 22), (None, 23),
              (None, 24), (None, 25), (" Таблица ClassName + 2 байта", None), (None, 26)]),
            ("TThread", HEADERS[1], "TObject", thread_cells,
             [(None, 20), (None, 21), (" Таблица ClassName", None), (None, 22)]),
            ("TObject", HEADERS[2], None, root_cells,
             [(" Таблица ClassName", None), (None, 20)])):
        cells = {1: at(f"smt_{cls}_classref"), 2: 0, 3: 0,
                 4: at("smt_TSmThread_init") if cls == "TSmThread" else 0, 5: 0, 6: 0, 7: 0, 8: 0,
                 9: at(f"smt_{cls}_name"), 10: None,
                 11: at(f"smt_{parent}_record") if parent else 0}
        cells.update({n: at(name) for n, name in own.items()})
        if cls != "TObject":
            cells[20] = at("smt_TThread_DoTerminate")
            cells[21] = at("smt_TSmThread_PassLoop" if cls == "TSmThread" else "smt_AbstractError")
        sections.append((cls, header, at(f"smt_{cls}_record"), at(f"smt_{cls}_name"), cells,
                         tail))
    return sections


def check_report_text(text, sym, how):
    copy = Copy(text, how)
    controls = set()

    def take(wanted):
        line = copy.line()
        if line != wanted:
            raise AssertionError(f"{how}: line {copy.lines} is {line!r}, not {wanted!r}")

    for cls, header, record, end, cells, tail in expected_sections(sym):
        for name in (f"smt_{cls}_record", f"smt_{cls}_classref", f"smt_{cls}_name"):
            if sym[name][1] not in "Rr":
                raise AssertionError(f"{name} is not in read-only data: {sym[name][1]}")
        for wanted in ("", "=" * 42, header, "-" * 42,
                       "Адрес таблицы Published методов : 00000000",
                       "Адрес таблицы Dynamic методов : 00000000", "",
                       "Таблица VTM (Virtual method table)",
                       f"Адрес начала VMT : {record:08X}", f"Адрес конца  VMT : {end:08X}"):
            take(wanted)
        for n in range(1, 20):
            cell = record + 4 * (n - 1)
            prefix = f"TabAddr : {cell:08X}  Addr : "
            if cells[n] is None:
                line = copy.line()
                if not (line.startswith(prefix) and line.endswith(f"    {n}. {CELL_NAMES[n - 1]}")):
                    raise AssertionError(f"{how}: line {copy.lines} is {line!r}")
            else:
                take(f"{prefix}{cells[n]:08X}    {n}. {CELL_NAMES[n - 1]}")
        take(" Таблица Virtual методов")
        for marker, n in tail:
            if marker is not None:
                take(marker)
                continue
            cell = record + 4 * (n - 1)
            head = f"TabAddr : {cell:08X}  Addr : "
            digits = copy.peek(len(head) + 8)[len(head):]
            try:
                value = int(digits, 16)
            except ValueError:
                raise AssertionError(f"{copy.where()} is {copy.peek(80)!r}...") from None
            if n in cells and value != cells[n]:
                raise AssertionError(f"{how}: cell {n} of {cls} holds {value:08X}, "
                                     f"not {cells[n]:08X}")
            raw = value.to_bytes(4, "little")
            dump = "".join(copied_character(b) for b in raw)
            wanted = (f"{head}{value:08X}    {n}.  Dump : "
                      f"{''.join(f'{b:02X}' for b in raw)} | {dump}")
            line = copy.line_of(head, len(wanted))
            if line != wanted:
                raise AssertionError(f"{how}: line {copy.lines} is {line!r}, not {wanted!r}")
            controls.update(b for b in raw if draws_nothing(code_page_character(b)))
        take("")
    if not copy.done():
        raise AssertionError(f"{how}: {copy.peek(80)!r}... after the report")
    if copy.lines != REPORT_LINES:
        raise AssertionError(f"{how}: the report list holds {copy.lines} lines, "
                             f"not {REPORT_LINES}")
    if len(controls) < 3:
        raise AssertionError(f"{how}: only bytes {sorted(controls)} of the dumps are controls")


def start_up_state(d):
    for control in ("Memo1", "Memo2", "Edit4", "Edit5", "IdEdit1", "IdEdit2"):
        text = d.try_copy_text(control)
        if text is not None:
            raise AssertionError(f"{control} holds {text!r} at start")
    for intervals in ("ComboBox1", "ComboBox2"):
        if d.copy_text(intervals) != "Стоп":
            raise AssertionError(f"{intervals} does not show \"Стоп\" at start")


def check_report(d, sym, how):
    report = d.copy_text("Memo2")
    check_report_text(report, sym, how)
    if desktop.wine_run():
        check_windows_ids(d, how)
        return report
    # On Linux the main thread's id is the process id.
    for edit in ("Edit4", "Edit5"):
        shown = d.copy_text(edit)
        if shown != str(d.app.pid):
            raise AssertionError(f"{how}: {edit} shows {shown!r}, the process id is {d.app.pid}")
    return report


def check_windows_ids(d, how):
    """On Windows the main thread's id is not the process id: both as the
    system lists the program's process."""
    pid, threads = session.windows_ids(d)
    shown = {edit: d.copy_text(edit) for edit in ("Edit4", "Edit5")}
    if shown["Edit4"] != str(pid):
        raise AssertionError(f"{how}: Edit4 shows {shown['Edit4']!r}, the process id is {pid}")
    if not threads or shown["Edit5"] != str(threads[0]):
        raise AssertionError(f"{how}: Edit5 shows {shown['Edit5']!r}, the process's threads "
                             f"are {threads}, the first its main thread")
    print(f"  {how}: process {pid}, main thread {threads[0]} of {len(threads)}")


def check_frame(binary, screenshots):
    """Under a window manager that draws a border and a title bar, the window's
    outer frame, not its client area, has the design's place and size."""
    with desktop.Desktop(binary, screenshots, "info-framed", window_manager=True) as d:
        d.start_app()
        extents = desktop.wait_until(lambda: d.frame_extents(d.window), 30,
                                     "the window manager to frame the window")
        left, right, top, bottom = extents
        if top <= 0:
            raise AssertionError(f"the window manager drew no title bar: extents {extents}")
        # The frame may still be settling while the window manager places it.
        def framed():
            x, y, width, height = d.client_area(d.window)
            frame = (x - left, y - top, width + left + right, height + top + bottom)
            return frame if frame == FRAME else None
        try:
            desktop.wait_until(framed, 10, "the frame to stand at the design's place")
        except AssertionError:
            x, y, width, height = d.client_area(d.window)
            raise AssertionError(f"client area {(x, y, width, height)} in a frame of {extents}: "
                                 f"the frame is {(x - left, y - top, width + left + right, height + top + bottom)}, "
                                 f"not {FRAME}")
        print(f"  framed: client area {d.client_area(d.window)} in a frame of {extents}")
        d.screenshot("framed")
        session.close_with_exit_0(d)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("--symbols-from", help="the unstripped program, for a stripped binary")
    args = parser.parse_args()
    sym = symbols(args.binary, args.symbols_from)

    with desktop.Desktop(args.binary, args.screenshots, "info") as d:
        d.start_app()
        d.screenshot("1-started")
        start_up_state(d)

        d.click("Button10")  # Очистить on the empty list: nothing, and no box
        session.stays(d, "", "\"Очистить\" at start")
        if d.windows() != [d.window]:
            raise AssertionError("a window opened on \"Очистить\" at start")

        d.click("Button3")
        desktop.wait_until(lambda: d.try_copy_text("Edit5") is not None, 30, "the Info command")
        first = check_report(d, sym, "Info by mouse")
        d.screenshot("2-info")

        d.press("Button3")
        second = check_report(d, sym, "Info by keyboard")
        if second != first:
            raise AssertionError("the second report differs from the first")
        if desktop.wine_run():
            # Without a window manager wine draws the frame itself, inside
            # the X window: the X window is the outer frame.
            frame = d.window_geometry(d.window)
            if frame != FRAME:
                raise AssertionError(f"the frame is {frame}, not {FRAME}")
            print(f"  frame: {frame}")
        session.close_with_exit_0(d)

    if not desktop.wine_run():
        check_frame(args.binary, args.screenshots)


if __name__ == "__main__":
    verdict.run(main)
