"""The platform's layers hold, and the diagrams of them are true.

Includes: outside the backend and system folders a source includes only the
C++ standard library's headers and our own; the application includes only the
platform's public headers; the core includes nothing of a backend or system
folder; a system folder nothing of a backend's.

Diagrams: each layers diagram in README.md and docs/how-it-works.md draws
exactly the calls between the layers that the built objects make, read from
their symbol tables: a layer calls another when an object of the one uses a
symbol an object of the other defines; a layer calls the desktop when it uses
a symbol of the toolkit's or the X library's."""

import argparse
import glob
import os
import re
import subprocess

import verdict

# The headers of the C++ standard library, C++20 (the C headers in their
# <cname> form).
STANDARD = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
cwctype deque exception execution filesystem format forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio
regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
version""".split())

# Folders of src/ and the layer each is; the diagram names a layer by its
# folder in backticks.
LAYERS = {
    "src/app": "app",
    "src/platform": "core",
    "src/platform/include": "core",
    "src/platform/private": "core",
    "src/platform/qt": "qt",
    "src/platform/win32": "win32",
    "src/platform/posix": "posix",
    "src/platform/windows": "windows",
}
BACKENDS = {"qt", "win32"}
SYSTEMS = {"posix", "windows"}
DESKTOP = "desktop"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def sources(root):
    for path in sorted(glob.glob(os.path.join(root, "src", "**", "*.*"), recursive=True)):
        if path.endswith((".cpp", ".h")):
            rel = os.path.relpath(path, root)
            yield rel, LAYERS.get(os.path.dirname(rel))


def header_layers(root):
    """Where each of our headers lives, by file name."""
    found = {}
    for rel, layer in sources(root):
        if rel.endswith(".h"):
            found.setdefault(os.path.basename(rel), []).append(os.path.dirname(rel))
    return found


def include_problems(root):
    headers = header_layers(root)
    problems = []
    for rel, layer in sources(root):
        if layer is None:
            problems.append(f"{rel}: in a folder that belongs to no layer")
            continue
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            text = f.read()
        for kind, name in INCLUDE.findall(text):
            if kind == "<":
                if layer in BACKENDS | SYSTEMS or name in STANDARD:
                    continue
                problems.append(f"{rel}: includes <{name}>, which is not the C++ library's")
                continue
            if "/" in name:
                problems.append(f'{rel}: includes "{name}" by a path')
                continue
            places = [d for d in headers.get(name, []) if d in LAYERS]
            if not places:
                problems.append(f'{rel}: includes "{name}", which is none of ours')
            elif layer == "app" and not any(d in ("src/app", "src/platform/include")
                                            for d in places):
                problems.append(f'{rel}: the application includes "{name}" from {places[0]}')
            elif layer == "core" and any(LAYERS[d] != "core" for d in places):
                problems.append(f'{rel}: the core includes "{name}" from {places[0]}')
            elif layer in SYSTEMS and any(LAYERS[d] in BACKENDS for d in places):
                problems.append(f'{rel}: a system folder includes "{name}" from {places[0]}')
    return problems


NM = ["nm"]
# Kinds of symbol a library defines as its own: weak and unique ones are
# inline code of the C++ library that every library carries.
OWN_KINDS = set("TDBRG")


def symbol_table(path, *options):
    """(member, name, kind) of each symbol nm lists; member is the archive's
    member, or None for a shared library. Versions (name@@VER) are dropped."""
    out = subprocess.run([*NM, "--format=posix", "-A", *options, path], check=True,
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        where, _, rest = line.rpartition(": ")
        fields = rest.split()
        if len(fields) < 2:
            continue
        member = re.search(r"\[([^\]]+)\]$", where)
        yield (member[1] if member else None), fields[0].split("@")[0], fields[1]


def source_layers(root, built):
    """The layer of each source file this build compiles, by the name of its
    object (Name.cpp.o): the folders of other backends and systems are left
    out, and within one build the sources' names are unique."""
    others = {d for d, layer in LAYERS.items() if layer in BACKENDS | SYSTEMS} - set(built)
    found = {}
    for rel, layer in sources(root):
        if os.path.dirname(rel) in others:
            continue
        name = os.path.basename(rel) + ".o"
        if name in found:
            raise AssertionError(f"two sources of this build make {name}")
        found[name] = layer
    return found


def code_calls(root, built, archives, libraries):
    layer_of = source_layers(root, built)
    defined, used = {}, {}
    for archive in archives:
        table = list(symbol_table(archive))
        # A source the build generates (the icon's data) is of its archive's
        # layer, where the archive is of one.
        known = {layer_of[m] for m, _, _ in table if m in layer_of}
        for member, name, kind in table:
            layer = layer_of.get(member, known.copy().pop() if len(known) == 1 else None)
            if layer is None:
                raise AssertionError(f"{archive}: {member} is the object of no source of src/")
            if kind == "U":
                used.setdefault(layer, set()).add(name)
            else:
                defined.setdefault(name, set()).add(layer)
    outside = set()
    for library in libraries:
        outside |= {name for _, name, kind in symbol_table(library, "-D", "--defined-only")
                    if kind in OWN_KINDS}
    calls = set()
    for layer, names in used.items():
        for name in names:
            calls |= {(layer, other) for other in defined.get(name, ()) if other != layer}
            if name not in defined and name in outside:
                calls.add((layer, DESKTOP))
    return calls


NODE = re.compile(r'^\s*(\w+)\s*\["([^"]*)"\]\s*$')
EDGE = re.compile(r"^\s*(\w+)\s*-->\s*(?:\|[^|]*\|\s*)?(\w+)\s*$")


def drawn_calls(page, name):
    blocks = re.findall(r"^```mermaid\n(flowchart[^\n]*\n.*?)^```$", page, re.S | re.M)
    if len(blocks) != 1:
        raise AssertionError(f"{name} has {len(blocks)} layer diagrams, not 1")
    nodes, edges = {}, set()
    for line in blocks[0].split("\n")[1:]:
        if m := EDGE.match(line):
            edges.add((m[1], m[2]))
        elif m := NODE.match(line):
            # A layer's node names its folder first; the desktop's names none.
            folders = re.findall(r"`([^`]+)`", m[2])
            layer = LAYERS.get(folders[0].rstrip("/")) if folders else DESKTOP
            if layer is None:
                raise AssertionError(f"{name}: node {m[1]} names no layer's folder: {line}")
            nodes[m[1]] = layer
    unknown = {n for edge in edges for n in edge} - set(nodes)
    if unknown:
        raise AssertionError(f"{name}: edges from or to undeclared nodes {sorted(unknown)}")
    return {(nodes[a], nodes[b]) for a, b in edges}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--archive", action="append", required=True,
                        help="a static library built from src/")
    parser.add_argument("--built", action="append", required=True,
                        help="a backend or system folder this build compiles")
    parser.add_argument("--nm", default="nm", help="the nm of the build's toolchain")
    parser.add_argument("--desktop-library", action="append", default=[],
                        help="a shared library of the desktop the backend draws on")
    args = parser.parse_args()
    NM[0] = args.nm
    problems = include_problems(args.root)
    calls = code_calls(args.root, args.built, args.archive, args.desktop_library)
    for name in ("README.md", "docs/how-it-works.md"):
        with open(os.path.join(args.root, name), encoding="utf-8") as f:
            drawn = drawn_calls(f.read(), name)
        problems += [f"{name}: the diagram lacks {a} --> {b}, a call the code makes"
                     for a, b in sorted(calls - drawn)]
        problems += [f"{name}: the diagram draws {a} --> {b}, a call the code does not make"
                     for a, b in sorted(drawn - calls)]
    if problems:
        raise AssertionError("\n".join(problems))
    print("layers: " + ", ".join(f"{a} --> {b}" for a, b in sorted(calls)) +
          "; includes within their layers; both diagrams drawn so")


if __name__ == "__main__":
    verdict.run(main)
