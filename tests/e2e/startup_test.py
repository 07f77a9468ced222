"""Start-up where a plain Qt program opens its window, beside that program:
through an X server that answers each new connection 3 s late the window shows
within 1.2 times the plain program's time (one connection's worth of waiting,
not two); with one client slot left on the server both open; with none left
the application ends with exit code 1 and a line that names the client
limit.

Where the program's own work is stretched (sanitizer builds, an emulator) its
time is no measure of waiting; there the time the slow server adds to each
program, against the same server answering at once, is held to 1.2 times the
plain program's instead."""

import argparse
import statistics
import subprocess
import time

import desktop
import no_display_test
import verdict
import x_servers

DELAY_S = 3
ROUNDS = 3
RATIO = 1.2
PLAIN_CAPTION = "plain Qt window"


class Program:
    def __init__(self, name, argv, caption):
        self.name, self.argv, self.caption = name, argv, caption


def programs(args):
    return [Program("application", desktop.program_argv(args.binary), desktop.CAPTION_WORD),
            Program("plain Qt", desktop.program_argv(args.plain), PLAIN_CAPTION)]


def start(d, program, **environment):
    return subprocess.Popen(program.argv, env=dict(d.env, **environment),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)


def shown(d, proc, program):
    """Whether the program's window is mapped, asked of the real server."""
    if proc.poll() is not None:
        raise AssertionError(f"{program.name} ended with {proc.returncode}: "
                             f"{proc.stderr.read().decode(errors='replace')!r}")
    found = d._run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid),
                    "--name", program.caption], check=False)
    return bool(found.stdout.split())


def stop(proc):
    if proc.poll() is None:
        proc.kill()
    proc.wait()
    proc.stderr.close()


def window_time(d, program, display):
    before = time.monotonic()
    proc = start(d, program, DISPLAY=display)
    try:
        desktop.wait_until(lambda: shown(d, proc, program), 60, f"the window of {program.name}")
        return time.monotonic() - before
    finally:
        stop(proc)


def slow_server(args):
    stretched = args.stretched or desktop.emulated()
    with desktop.Desktop(args.binary, None, "slow-server") as d:
        with x_servers.SlowServer(d.display, DELAY_S) as slow:
            times = {(p.name, server): [] for p in programs(args) for server in ("slow", "direct")}
            for round_ in range(ROUNDS):
                order = programs(args)
                if round_ % 2:
                    order.reverse()
                for program in order:
                    before = slow.connections
                    took = window_time(d, program, slow.display)
                    print(f"round {round_ + 1}: {program.name} window after {took:.2f} s, "
                          f"{slow.connections - before} connection(s)")
                    if took < DELAY_S:
                        raise AssertionError(f"{program.name} showed its window before the "
                                             f"server answered: the delay is not in effect")
                    times[program.name, "slow"].append(took)
                    if stretched:
                        times[program.name, "direct"].append(
                            window_time(d, program, d.display))
            median = {key: statistics.median(values) for key, values in times.items() if values}
            app, plain = median["application", "slow"], median["plain Qt", "slow"]
            print(f"median: application {app:.2f} s, plain Qt {plain:.2f} s, "
                  f"ratio {app / plain:.2f}")
            if stretched:
                app -= median["application", "direct"]
                plain -= median["plain Qt", "direct"]
                print(f"added by the slow server: application {app:.2f} s, "
                      f"plain Qt {plain:.2f} s, ratio {app / plain:.2f}")
            if app > RATIO * plain:
                raise AssertionError(f"the application took {app:.2f} s, more than {RATIO} "
                                     f"times the plain Qt program's {plain:.2f} s")


def last_slot(args):
    with desktop.Desktop(args.binary, None, "last-slot") as d:
        with x_servers.FullServer(d.display) as full:
            print(f"{len(full.held)} clients taken; then: {full.refusal!r}")
            if "maximum number of clients" not in full.refusal.lower():
                raise AssertionError(f"the full server's refusal is {full.refusal!r}")
            no_display_test.check_refusal("no client slot left", args.binary, d.env,
                                          [["takes no more clients", f"DISPLAY={d.display}"]])
            full.free(1)
            for program in programs(args):
                proc = start(d, program)
                try:
                    # The program holds the last slot once the server is full again;
                    # then one more is freed for the tool that looks for its window.
                    desktop.wait_until(lambda: proc.poll() is not None or full.full(), 60,
                                       f"{program.name} to connect")
                    if proc.poll() is not None:
                        raise AssertionError(f"{program.name} ended with {proc.returncode} with "
                                             f"the last slot: "
                                             f"{proc.stderr.read().decode(errors='replace')!r}")
                    full.free(1)
                    desktop.wait_until(lambda: shown(d, proc, program), 60,
                                       f"the window of {program.name} with the last slot")
                    print(f"{program.name}: window open with the last slot")
                finally:
                    stop(proc)
                # Back to one slot left once the server has let the program go.
                full.take(1)
                desktop.wait_until(lambda: not full.full(), 30, "the program's slot to free")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--plain", required=True)
    parser.add_argument("--stretched", action="store_true",
                        help="a sanitizer build: the programs' own work takes long")
    parser.add_argument("case", choices=["slow_server", "last_slot"])
    args = parser.parse_args()
    {"slow_server": slow_server, "last_slot": last_slot}[args.case](args)


if __name__ == "__main__":
    verdict.run(main)
