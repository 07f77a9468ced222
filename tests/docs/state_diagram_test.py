"""The worker-state diagram in docs/how-it-works.md draws exactly the
transitions of the table in Thread.h above TThreadState, and names every
state the enumeration has: the diagram cannot drift from the code."""

import argparse
import os
import re

import verdict

TABLE_HEAD = re.compile(r"^//\s+from\s+by\s+to\s*$")


def enumerators(header):
    m = re.search(r"enum class TThreadState[^{]*\{(.*?)\};", header, re.S)
    if not m:
        raise AssertionError("Thread.h has no TThreadState")
    return re.findall(r"^\s*(\w+),", m[1], re.M)


def table_transitions(header, states):
    """(from, to) of each row of the table; a row whose first column is empty
    goes on the row above, and "Idle, Held" lists two sources."""
    lines = header.split("\n")
    start = next((k for k, line in enumerate(lines) if TABLE_HEAD.match(line)), None)
    if start is None:
        raise AssertionError("Thread.h: no transition table (a '//  from  by  to' line)")
    head = lines[start]
    by_at, to_at = head.index(" by ") + 1, head.index(" to") + 1
    found = set()
    for line in lines[start + 1:]:
        if not line.startswith("//") or not line[2:].strip():
            break
        sources = [s.strip() for s in line[2:by_at].split(",") if s.strip()]
        target = line[to_at:].strip()
        named = [s for s in sources + [target] if s in states]
        if not named:
            continue  # the "by" column goes on, or a remark inside the table
        if len(named) != len(sources) + 1:
            raise AssertionError(f"Thread.h's table: a row that is not 'states  by  state': "
                                 f"{line}")
        found |= {(source, target) for source in sources}
    if not found:
        raise AssertionError("Thread.h's transition table has no rows")
    return found


def diagram_transitions(page):
    blocks = re.findall(r"^```mermaid\n(stateDiagram(?:-v2)?\n.*?)^```$", page, re.S | re.M)
    if len(blocks) != 1:
        raise AssertionError(f"how-it-works.md has {len(blocks)} state diagrams, not 1")
    found, named = set(), set()
    for line in blocks[0].split("\n")[1:]:
        m = re.match(r"^\s*(\[\*\]|\w+)\s*-->\s*(\[\*\]|\w+)\s*(?::.*)?$", line)
        if not m:
            continue
        named |= {m[1], m[2]} - {"[*]"}
        if "[*]" not in (m[1], m[2]):
            found.add((m[1], m[2]))
    return found, named


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    with open(os.path.join(args.root, "src", "platform", "include", "Thread.h"),
              encoding="utf-8") as f:
        header = f.read()
    with open(os.path.join(args.root, "docs", "how-it-works.md"), encoding="utf-8") as f:
        page = f.read()
    states = enumerators(header)
    code = table_transitions(header, states)
    drawn, named = diagram_transitions(page)
    problems = [f"the diagram lacks {a} --> {b}, which Thread.h lists" for a, b in
                sorted(code - drawn)]
    problems += [f"the diagram draws {a} --> {b}, which Thread.h does not list" for a, b in
                 sorted(drawn - code)]
    problems += [f"the diagram does not name the state {s}" for s in states if s not in named]
    problems += [f"the diagram names {s}, which TThreadState lacks" for s in
                 sorted(named - set(states))]
    if problems:
        raise AssertionError("\n".join(problems))
    print(f"{len(code)} transitions among {len(states)} states, the same in Thread.h and "
          "the diagram")


if __name__ == "__main__":
    verdict.run(main)
