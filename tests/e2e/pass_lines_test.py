"""Two workers under timers at 100 ms, driven by real clicks and keys: the shared
list, copied as a user copies it, holds each worker's gapless pass lines."""

import argparse
import statistics
import time

import desktop
import pass_lines
import session
import verdict

LINES_PER_WORKER = 10
SPAN_RANGE = (80, 130)


def check_group(lines, group, shown_id, main_thread_id, outlier_share):
    mine = pass_lines.of_group(lines, group)
    ids = {line.worker_id for line in mine}
    if ids != {shown_id}:
        raise AssertionError(f"group {group}: ids {sorted(ids)} in the lines, "
                             f"{shown_id} in the identity edit")
    if shown_id == main_thread_id:
        raise AssertionError(f"group {group}: the worker's id is the main thread's")
    counts = [line.count for line in mine]
    if counts != list(range(len(mine))):
        raise AssertionError(f"group {group}: counts {counts} are not 0, 1, 2, ...")
    spans = [line.span for line in mine]
    print(f"group {group} (ID {shown_id}): {len(mine)} lines, spans {spans}")
    if spans[0] > 250:
        raise AssertionError(f"group {group}: first span {spans[0]} ms, the time since "
                             "construction should be a few ms")
    # Line 1 comes at once when "100" is chosen; from line 2 on the timer wakes it.
    # A late tick is followed by a short span (the period holds), so single spans
    # scatter on a loaded machine while their median and mean stay at the period.
    ticked = spans[2:]
    median = statistics.median(ticked)
    mean = statistics.mean(ticked)
    outside = [s for s in ticked if not SPAN_RANGE[0] <= s <= SPAN_RANGE[1]]
    allowed = max(3, int(len(ticked) * outlier_share))
    print(f"group {group}: median {median}, mean {mean:.1f}, {len(outside)} outside {SPAN_RANGE}")
    if not 90 <= median <= 110 or not 90 <= mean <= 120:
        raise AssertionError(f"group {group}: spans have median {median}, mean {mean:.1f}; "
                             "the period is 100 ms")
    if len(outside) > allowed:
        raise AssertionError(f"group {group}: spans {outside} lie outside {SPAN_RANGE} "
                             f"(at most {allowed} may)")
    return mine


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("--span-outliers", type=float, default=0.1,
                        help="share of timer spans that may lie outside the range")
    args = parser.parse_args()
    if args.screenshots:
        print(f"screenshots: {args.screenshots}")

    with desktop.Desktop(args.binary, args.screenshots, "pass-lines") as d:
        d.start_app()
        d.screenshot("1-started")
        d.click("Button1", "Button6")
        pass_lines.wait_for(d, 1, 1)
        d.screenshot("2-workers-created")

        d.choose_interval("ComboBox1", 1)
        d.choose_interval("ComboBox2", 1)
        pass_lines.wait_for(d, LINES_PER_WORKER, LINES_PER_WORKER)
        d.click("Button11")
        stopped = d.copy_text("Memo1")
        d.screenshot("3-suspended-all")

        lines = pass_lines.parse(stopped)
        main_thread = session.main_thread_id(d)
        first = check_group(lines, 1, session.identity(d, "IdEdit1"), main_thread,
                            args.span_outliers)
        second = check_group(lines, 2, session.identity(d, "IdEdit2"), main_thread,
                             args.span_outliers)
        if first[0].worker_id == second[0].worker_id:
            raise AssertionError("both workers show the same id")

        # Both timers are off now: five periods later the list is unchanged.
        time.sleep(0.5)
        if d.copy_text("Memo1") != stopped:
            raise AssertionError("lines were added after \"Suspend ALL\"")
        d.close_window()
        d.app.wait(timeout=10)


if __name__ == "__main__":
    verdict.run(main)
