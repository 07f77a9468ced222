"""scripts/explain-report --vtable against gdb reading the same program: every
slot it prints holds, by gdb, the routine it names, the table ends where gdb's
symbols say, and each record cell it says reaches a slot's routine jumps there
by gdb's disassembly, while the cells it lists apart reach none."""

import argparse
import re
import subprocess
import sys

import verdict

SLOT = re.compile(r"^  slot (\d+)  ([0-9A-F]{8})  ([0-9A-F]{16})  (.*)$")
SAME = re.compile(r"^ {10}= record cell (\d+) \([^)]*\): ([0-9A-F]{8}) ")
APART = re.compile(r"^  cell (\d+) \([^)]*\): ([0-9A-F]{8}) ")
HEAD = re.compile(r"`vtable for (\w+)` at ([0-9A-F]{8})")


def gdb(binary, *commands):
    argv = ["gdb", "-nx", "-batch", "-ex", "set print asm-demangle on"]
    for command in commands:
        argv += ["-ex", command]
    return subprocess.run(argv + [binary], capture_output=True, text=True, check=True,
                          timeout=120).stdout


def words(binary, address, count):
    """gdb's x/a: (value, label) of each 8-byte word from address."""
    out = gdb(binary, f"x/{count}a {address:#x}")
    found = re.findall(r"\t(0x[0-9a-f]+|0)(?: <([^>]*)>)?", out)
    return [(int(v, 16), label) for v, label in found][:count]


def label_of(binary, address):
    m = re.search(r"<([^>]*)>:", gdb(binary, f"x/a {address:#x}"))
    return m[1] if m else ""


class Jumps:
    """Where each routine's first instruction goes, by gdb's disassembler, or
    the routine itself; asked of gdb once for all the addresses."""

    def __init__(self, binary, addresses):
        addresses = sorted(set(addresses))
        commands = []
        for address in addresses:
            commands += [f"echo @{address:x}\\n", f"x/i {address:#x}"]
        out = gdb(binary, *commands)
        self.target = {}
        for piece in out.split("@")[1:]:
            head, _, text = piece.partition("\n")
            m = re.search(r"\b(?:jmp|b)\s+(0x[0-9a-f]+)", text)
            self.target[int(head, 16)] = int(m[1], 16) if m else int(head, 16)
        if set(self.target) != set(addresses):
            raise AssertionError("gdb did not disassemble every routine asked")

    def __call__(self, address):
        return self.target[address]


def check(binary, script, cls):
    out = subprocess.run([sys.executable, script, "--vtable", cls, "--binary", binary],
                         capture_output=True, text=True, check=True).stdout.split("\n")
    head = HEAD.search(out[0])
    if not head or head[1] != cls:
        raise AssertionError(f"no vtable head for {cls}: {out[0]!r}")
    start = int(head[2], 16)
    slots, same, apart = [], [], []
    for line in out:
        if m := SLOT.match(line):
            slots.append((int(m[1]), int(m[2], 16), int(m[3], 16), m[4]))
        elif m := SAME.match(line):
            same.append((slots[-1], int(m[1]), int(m[2], 16)))
        elif m := APART.match(line):
            apart.append((int(m[1]), int(m[2], 16)))
    if not slots or [s[0] for s in slots] != list(range(len(slots))):
        raise AssertionError(f"{cls}: slots not 0, 1, 2 ...: {slots}")
    held = words(binary, start + 16, len(slots))
    for (k, at, value, text), (gdb_value, label) in zip(slots, held):
        if at != start + 16 + 8 * k:
            raise AssertionError(f"{cls} slot {k}: printed at {at:X}, but slot {k} is at "
                                 f"{start + 16 + 8 * k:X}")
        if value != gdb_value:
            raise AssertionError(f"{cls} slot {k}: printed {value:X}, gdb reads {gdb_value:X}")
        if label and f"`{label.split('(')[0]}(" not in text:
            raise AssertionError(f"{cls} slot {k}: gdb names it {label}, the script: {text}")
    # The word after the last slot is no longer part of this class's table.
    after = label_of(binary, start + 16 + 8 * len(slots))
    if after.startswith(f"vtable for {cls}+"):
        raise AssertionError(f"{cls}: gdb puts {after} after the last slot printed")
    routines = {s[2] for s in slots if s[2]}
    jumps_to = Jumps(binary, list(routines) + [v for _, _, v in same] + [v for _, v in apart])
    targets = routines | {jumps_to(r) for r in routines}
    for (k, _, value, _), cell, cell_value in same:
        if jumps_to(cell_value) not in (value, jumps_to(value)):
            raise AssertionError(f"{cls}: cell {cell} is said to reach slot {k}; by gdb it "
                                 "does not")
    for cell, cell_value in apart:
        if jumps_to(cell_value) in targets:
            raise AssertionError(f"{cls}: cell {cell} is listed apart but reaches a slot")
    if not same:
        raise AssertionError(f"{cls}: no record cell reaches a slot")
    return len(slots), len(same), len(apart)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--explain", required=True)
    args = parser.parse_args()
    for cls in ("TSmThread", "TThread"):
        slots, same, apart = check(args.binary, args.explain, cls)
        print(f"{cls}: {slots} slots as gdb reads them; {same} record cells reach a slot, "
              f"{apart} reach none, by gdb's disassembly")


if __name__ == "__main__":
    verdict.run(main)
