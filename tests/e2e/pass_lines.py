"""Pass lines as the shared list shows them, read back from copied text."""

import re

# Group 1's lines start with "ID:", group 2's with exactly ten blanks before it.
_LINE = re.compile(r"^(?P<prefix> {10})?ID:(?P<id>[0-9]+)  count=(?P<count>[0-9]+)"
                   r"  d\(ms\)=(?P<span>[0-9]+)$")


class PassLine:
    def __init__(self, group, worker_id, count, span):
        self.group, self.worker_id, self.count, self.span = group, worker_id, count, span


def _decimal(text, line):
    if len(text) > 1 and text.startswith("0"):
        raise AssertionError(f"leading zero in pass line {line!r}")
    return int(text)


def parse(text):
    """Every line of the text as a PassLine; any other line is an error."""
    lines = []
    for line in text.split("\n"):
        match = _LINE.match(line)
        if not match:
            raise AssertionError(f"not a pass line: {line!r}")
        lines.append(PassLine(2 if match["prefix"] else 1, _decimal(match["id"], line),
                              _decimal(match["count"], line), _decimal(match["span"], line)))
    return lines


def of_group(lines, group):
    return [line for line in lines if line.group == group]


def counts_by_group(text):
    """Number of lines of each group, for waiting on progress; empty text has none."""
    lines = parse(text) if text else []
    return {group: len(of_group(lines, group)) for group in (1, 2)}


def wait_for(desktop, group1, group2, timeout=30):
    """Copies the shared list until it holds that many lines of each group; gives its text."""
    import desktop as x

    def enough():
        text = desktop.try_copy_text("Memo1")
        if text is None:
            return None
        counts = counts_by_group(text)
        return text if counts[1] >= group1 and counts[2] >= group2 else None
    return x.wait_until(enough, timeout, f"{group1} lines of group 1 and {group2} of group 2",
                        interval=0.1)
