"""scripts/explain-report on the report of the freshly built program, copied
from its window as a user copies it. Checked against the program's symbol
table read here with nm, not with the script's own reading:

- the report comes back line for line, each line followed by its notes;
- every address the notes name is where nm puts that name;
- every cell whose value is the address of a symbol is named under it;
- "inherited" and "overridden" agree with the parent's record in the report;
- a stripped copy with --symbols-from explains exactly as the build does,
  and without symbols it still explains every line, naming nothing;
- a report the program did not make is refused.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

import desktop
import session
import verdict

NOTE = "    ↳ "
NAMED = re.compile(r"\b([0-9A-F]{8}) is `([^`]+)`")
CELL = re.compile(r"^TabAddr : ([0-9A-F]{8})  Addr : ([0-9A-F]{8})    (\d+)\.")
HEADER = re.compile(r"^(\S+) = class \( (\S+) \)$|^(\S+) = class \(\)$")
START_END = re.compile(r"^Адрес (?:начала|конца  ) VMT : ([0-9A-F]{8})$")


def copied_report(binary):
    with desktop.Desktop(binary, None, "docs-report") as d:
        d.start_app()
        d.click("Button3")
        desktop.wait_until(lambda: d.try_copy_text("Edit5") == str(d.app.pid), 30,
                           "the Info command")
        report = d.copy_text("Memo2")
        session.close_with_exit_0(d)
    return report


def loaded_ranges(binary):
    out = subprocess.run(["readelf", "-lW", binary], capture_output=True, text=True,
                         check=True).stdout
    ranges = []
    for line in out.splitlines():
        fields = line.split()
        if fields and fields[0] == "LOAD":
            start = int(fields[2], 16)
            ranges.append((start, start + int(fields[5], 16)))
    return ranges


def symbol_table(binary):
    """name -> addresses, and address -> names, of the symbols defined in the
    program's loaded memory (thread-local ones hold offsets, not addresses)."""
    ranges = loaded_ranges(binary)
    out = subprocess.run(["nm", "--defined-only", "-C", binary], capture_output=True, text=True,
                         check=True).stdout
    by_name, by_address = {}, {}
    for line in out.splitlines():
        m = re.match(r"^([0-9a-f]+) ([TtRrDdBbWwVv]) (.+)$", line)
        if m and any(a <= int(m[1], 16) < b for a, b in ranges):
            address = int(m[1], 16)
            by_name.setdefault(m[3], set()).add(address)
            by_address.setdefault(address, set()).add(m[3])
    return by_name, by_address


def explain(script, report, *words, check=True):
    done = subprocess.run([sys.executable, script, *words], input=report, capture_output=True,
                          text=True, timeout=120)
    if check and done.returncode != 0:
        raise AssertionError(f"explain-report {' '.join(words)} failed: {done.stderr}")
    return done


def notes_by_line(report_lines, output):
    """The notes under each report line; the report lines must come back in order."""
    notes, k = [], -1
    for line in output.split("\n")[:-1]:
        if line.startswith(NOTE):
            if k < 0:
                raise AssertionError(f"a note before the first line: {line!r}")
            notes[k].append(line[len(NOTE):])
            continue
        k += 1
        if k >= len(report_lines) or line != report_lines[k]:
            raise AssertionError(f"output line {line!r} is not report line {k + 1}")
        notes.append([])
    if k + 1 != len(report_lines):
        raise AssertionError(f"{len(report_lines) - k - 1} report lines did not come back")
    for number, under in enumerate(notes, 1):
        if not under:
            raise AssertionError(f"report line {number} has no note")
    return notes


def sections(report_lines):
    """class -> (parent, {cell number: value}, first table address)."""
    found, current = {}, None
    for line in report_lines:
        if m := HEADER.match(line):
            current = m[1] or m[3]
            found[current] = (m[2], {}, None)
        elif current and (m := CELL.match(line)):
            found[current][1][int(m[3])] = int(m[2], 16)
    for name, (parent, cells, _) in found.items():
        tables = [cells[n] for n in range(2, 10) if cells.get(n)]
        found[name] = (parent, cells, min(tables))
    return found


def check_names(report_lines, notes, by_name, by_address):
    named = 0
    current = None
    for line, under in zip(report_lines, notes):
        text = " ".join(under)
        for address, name in NAMED.findall(text):
            if int(address, 16) not in by_name.get(name, set()):
                raise AssertionError(f"under {line!r}: nm does not put {name} at {address}")
            named += 1
        if m := HEADER.match(line):
            current = m[1] or m[3]
        values = []
        if m := CELL.match(line):
            values.append(int(m[2], 16))
        elif m := START_END.match(line):
            values.append(int(m[1], 16))
        for value in values:
            for name in by_address.get(value, ()):
                if f"{value:08X} is `{name}`" not in text:
                    raise AssertionError(f"{current}: {line!r}: {value:08X} is {name}, and the "
                                         f"notes do not say so: {under}")
    return named


def check_why(report_lines, notes):
    family = sections(report_lines)
    current, checked = None, 0
    for line, under in zip(report_lines, notes):
        if m := HEADER.match(line):
            current = m[1] or m[3]
        m = CELL.match(line)
        if not m or current is None:
            continue
        n, value = int(m[3]), int(m[2], 16)
        parent, _, tables = family[current]
        is_slot = n >= 20 and int(m[1], 16) < tables
        if not (12 <= n <= 19 or is_slot):
            continue
        why = " ".join(u for u in under if u.startswith("Why:"))
        if parent is None:
            wanted = "root's standard routine"
        else:
            _, parent_cells, parent_tables = family[parent]
            # Cell 1 holds the class reference, where the parent's slots start.
            parent_has = n in parent_cells and (n <= 19 or
                                                parent_cells[1] + 4 * (n - 20) < parent_tables)
            if not parent_has:
                wanted = "introduced by" if "abstract" not in why else "abstract"
            elif parent_cells[n] == value:
                wanted = "inherited"
            else:
                wanted = "overridden"
        if wanted not in why:
            raise AssertionError(f"{current} cell {n}: {why!r} does not say {wanted!r}")
        checked += 1
    return checked


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--explain", required=True, help="scripts/explain-report")
    parser.add_argument("--strip", default="strip",
                        help="the strip of the program's architecture")
    args = parser.parse_args()

    report = copied_report(args.binary)
    report_lines = report.split("\n")
    text = report
    by_name, by_address = symbol_table(args.binary)

    output = explain(args.explain, text, "--binary", args.binary).stdout
    notes = notes_by_line(report_lines, output)
    named = check_names(report_lines, notes, by_name, by_address)
    why = check_why(report_lines, notes)
    # Three records: their starts, ends, cells 1, 9, 11 and 12 to 19, the slots.
    if named < 40 or why != 8 * 3 + 4:
        raise AssertionError(f"only {named} names and {why} reasons in the notes")
    print(f"{len(report_lines)} lines, {named} names all where nm puts them, {why} reasons")

    with tempfile.TemporaryDirectory() as scratch:
        stripped = os.path.join(scratch, "smthreads")
        shutil.copy(args.binary, stripped)
        subprocess.run([args.strip, stripped], check=True)
        again = explain(args.explain, text, "--binary", stripped, "--symbols-from",
                        args.binary).stdout
        if again != output:
            raise AssertionError("the stripped program with --symbols-from explains otherwise")
        bare = explain(args.explain, text, "--binary", stripped)
        if NAMED.search(bare.stdout) or "--symbols-from" not in bare.stderr:
            raise AssertionError(f"without symbols: names or no hint: {bare.stderr}")
        notes_by_line(report_lines, bare.stdout)
    print("stripped: the same with --symbols-from; without, every line explained, none named")

    line = next(line for line in report_lines if CELL.match(line))
    value = CELL.match(line)[2]
    forged = text.replace(line, line.replace(f"Addr : {value}",
                                             f"Addr : {int(value, 16) ^ 4:08X}"), 1)
    refused = explain(args.explain, forged, "--binary", args.binary, check=False)
    if refused.returncode == 0 or "not made by this program" not in refused.stderr:
        raise AssertionError(f"a changed cell was not refused: {refused.stderr}")
    print("a report with one cell changed is refused")


if __name__ == "__main__":
    verdict.run(main)
