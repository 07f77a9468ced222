"""The window as it opens, and the Info command by mouse and by keyboard: the
report copied from the report list and the ids in both edits."""

import argparse

import desktop
import session
import verdict

REPORT_LINES = 108
HEADERS = ["TSmThread = class ( TThread )", "TThread = class ( TObject )", "TObject = class ()"]


def start_up_state(d):
    for control in ("Memo1", "Memo2", "Edit4", "Edit5", "IdEdit1", "IdEdit2"):
        text = d.try_copy_text(control)
        if text is not None:
            raise AssertionError(f"{control} holds {text!r} at start")
    for intervals in ("ComboBox1", "ComboBox2"):
        if d.copy_text(intervals) != "Стоп":
            raise AssertionError(f"{intervals} does not show \"Стоп\" at start")


def check_report(d, how):
    report = d.copy_text("Memo2")
    lines = report.split("\n")
    if len(lines) != REPORT_LINES:
        raise AssertionError(f"{how}: the report list holds {len(lines)} lines, "
                             f"not {REPORT_LINES}")
    places = []
    for header in HEADERS:
        if lines.count(header) != 1:
            raise AssertionError(f"{how}: {header!r} appears {lines.count(header)} times")
        places.append(lines.index(header))
    if places != sorted(places):
        raise AssertionError(f"{how}: the sections start at lines {places}")
    # On Linux the main thread's id is the process id.
    for edit in ("Edit4", "Edit5"):
        shown = d.copy_text(edit)
        if shown != str(d.app.pid):
            raise AssertionError(f"{how}: {edit} shows {shown!r}, the process id is {d.app.pid}")
    return report


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshots")
    args = parser.parse_args()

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
        first = check_report(d, "Info by mouse")
        d.screenshot("2-info")

        d.press("Button3")
        second = check_report(d, "Info by keyboard")
        if second != first:
            raise AssertionError("the second report differs from the first")
        session.close_with_exit_0(d)


if __name__ == "__main__":
    verdict.run(main)
