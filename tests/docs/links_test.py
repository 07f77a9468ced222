"""Every relative link and image in README.md and docs/ leads somewhere: the
file exists (an image is a PNG), and an #anchor names a heading of that file
as the repository's web view makes it. The README's first code block still
holds the two commands everyone starts with."""

import argparse
import glob
import os
import re

import verdict

FIRST_COMMANDS = ["scripts/launch", "scripts/test"]
LINK = re.compile(r"(!?)\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
HTML_IMAGE = re.compile(r"<img[^>]*\ssrc=\"([^\"]+)\"")
FENCE = re.compile(r"^\s*```")


def prose(path):
    """The file's lines outside fenced code blocks."""
    inside = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if FENCE.match(line):
                inside = not inside
                continue
            if not inside:
                yield line.rstrip("\n")


def anchors(path):
    found, seen = set(), {}
    for line in prose(path):
        m = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not m:
            continue
        slug = re.sub(r"[^\w\- ]", "", m[1].lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(slug if count == 0 else f"{slug}-{count}")
    return found


def check_file(path):
    problems, checked = [], 0
    for number, line in enumerate(prose(path), 1):
        targets = [(m[1] == "!", m[2]) for m in LINK.finditer(line)]
        targets += [(True, m[1]) for m in HTML_IMAGE.finditer(line)]
        for image, target in targets:
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue  # a web address, not a file of the repository
            checked += 1
            where = f"{os.path.relpath(path)}: {target}"
            file_part, _, fragment = target.partition("#")
            dest = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) \
                if file_part else path
            if not os.path.exists(dest):
                problems.append(f"{where}: no such file")
                continue
            if image:
                with open(dest, "rb") as f:
                    if f.read(8) != b"\x89PNG\r\n\x1a\n":
                        problems.append(f"{where}: not a PNG picture")
            if fragment and (not dest.endswith(".md") or fragment not in anchors(dest)):
                problems.append(f"{where}: no heading #{fragment} there")
    return problems, checked


def first_code_block(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"^```[^\n]*\n(.*?)^```", text, re.S | re.M)
    return m[1].split("\n")[:-1] if m else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    readme = os.path.join(args.root, "README.md")
    pages = [readme] + sorted(glob.glob(os.path.join(args.root, "docs", "**", "*.md"),
                                        recursive=True))
    problems, checked = [], 0
    for page in pages:
        found, count = check_file(page)
        problems += found
        checked += count
    block = first_code_block(readme)
    if block != FIRST_COMMANDS:
        problems.append(f"README.md: the first code block is {block}, not {FIRST_COMMANDS}")
    if problems:
        raise AssertionError("\n".join(problems))
    if checked < len(pages):
        raise AssertionError(f"only {checked} links in {len(pages)} pages: the reader found none")
    print(f"{checked} relative links and images in {len(pages)} pages all resolve")


if __name__ == "__main__":
    verdict.run(main)
