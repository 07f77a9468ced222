"""The sizes the README gives for the report's InstanceSize cells are the
sizes each target's compiler gives the classes. Each compiler that is
installed is asked directly: a template that is declared and never defined
names the size in its error message. A target whose compiler is missing
here is skipped, saying so."""

import argparse
import os
import re
import shutil
import subprocess
import tempfile

import verdict

CLASSES = ["TObject", "TThread", "TSmThread"]
# The compilers of the targets the README names, as Debian calls them.
TARGETS = {
    "x86-64 Linux": ["x86_64-linux-gnu-g++", "g++"],
    "arm64": ["aarch64-linux-gnu-g++"],
    "64-bit Windows": ["x86_64-w64-mingw32-g++-posix"],
}
SENTENCE = re.compile(
    r"`TObject` is (\d+) bytes everywhere; `TThread` and\s+`TSmThread` are (\d+) and (\d+) on "
    r"x86-64 Linux, (\d+) and (\d+) on arm64, and (\d+)\s+and (\d+) on 64-bit Windows")


def claimed(readme):
    with open(readme, encoding="utf-8") as f:
        match = SENTENCE.search(f.read())
    if not match:
        raise AssertionError("README.md no longer states the sizes per target in the sentence "
                             "this test reads")
    n = [int(v) for v in match.groups()]
    return {"x86-64 Linux": [n[0], n[1], n[2]], "arm64": [n[0], n[3], n[4]],
            "64-bit Windows": [n[0], n[5], n[6]]}


def compiler_for(target):
    for name in TARGETS[target]:
        path = shutil.which(name)
        if path and (name != "g++" or machine_of(path) == "x86_64"):
            return path
    return None


def machine_of(compiler):
    return subprocess.run([compiler, "-dumpmachine"], capture_output=True, text=True,
                          check=True).stdout.split("-")[0]


def sizes(compiler, root):
    with tempfile.TemporaryDirectory() as work:
        probe = os.path.join(work, "probe.cpp")
        with open(probe, "w") as f:
            f.write('#include "SmThreadUnit.h"\ntemplate <int N> struct Size;\n')
            for i, name in enumerate(CLASSES):
                f.write(f"Size<sizeof({name})> Probe{i};\n")
        out = subprocess.run([compiler, "-std=c++20", "-fsyntax-only",
                              "-I", os.path.join(root, "src", "app"),
                              "-I", os.path.join(root, "src", "platform", "include"), probe],
                             capture_output=True, text=True)
    found = re.findall(r"Size<(\d+)> Probe(\d)", out.stderr)
    by_probe = {int(i): int(n) for n, i in found}
    if sorted(by_probe) != list(range(len(CLASSES))):
        raise AssertionError(f"{compiler} named no size for every class:\n{out.stderr[-2000:]}")
    return [by_probe[i] for i in range(len(CLASSES))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    stated = claimed(os.path.join(args.root, "README.md"))
    checked = 0
    for target, expected in stated.items():
        compiler = compiler_for(target)
        if compiler is None:
            print(f"{target}: no compiler here ({', '.join(TARGETS[target])}), not checked")
            continue
        actual = sizes(compiler, args.root)
        if actual != expected:
            raise AssertionError(f"{target}: the README gives {dict(zip(CLASSES, expected))}, "
                                 f"{os.path.basename(compiler)} gives {dict(zip(CLASSES, actual))}")
        print(f"{target}: {dict(zip(CLASSES, actual))}, as the README says")
        checked += 1
    if checked == 0:
        verdict.skip("no target's compiler is installed")


if __name__ == "__main__":
    verdict.run(main)
