"""cmake --install lays out what a desktop needs: the program, its menu entry
naming it and its icon, the icon at 16 and 32 pixels in the hicolor theme,
and the software-centre description naming the entry."""

import argparse
import configparser
import os
import struct
import xml.etree.ElementTree as ElementTree

import verdict


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG picture")
    return struct.unpack(">II", head[16:24])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--datadir", required=True)
    parser.add_argument("--bindir", required=True)
    args = parser.parse_args()
    data = os.path.join(args.prefix, args.datadir)

    if os.path.realpath(args.binary) != os.path.realpath(
            os.path.join(args.prefix, args.bindir, "smthreads")):
        raise AssertionError(f"{args.binary} is not the installed program")
    if not os.access(args.binary, os.X_OK):
        raise AssertionError(f"{args.binary} is not executable")

    for size in (16, 32):
        icon = os.path.join(data, "icons", "hicolor", f"{size}x{size}", "apps", "smthreads.png")
        if not os.path.isfile(icon):
            raise AssertionError(f"no icon at {icon}")
        if png_size(icon) != (size, size):
            raise AssertionError(f"{icon} is {png_size(icon)}, not {size} x {size}")

    entry_path = os.path.join(data, "applications", "smthreads.desktop")
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    if not entry.read(entry_path, encoding="utf-8"):
        raise AssertionError(f"no desktop entry at {entry_path}")
    group = entry["Desktop Entry"]
    expected = {"Type": "Application", "Exec": "smthreads", "Icon": "smthreads",
                "Terminal": "false"}
    for key, value in expected.items():
        if group.get(key) != value:
            raise AssertionError(f"desktop entry {key}={group.get(key)!r}, expected {value!r}")

    metainfo = [f for f in os.listdir(os.path.join(data, "metainfo"))
                if f.endswith(".metainfo.xml")]
    if len(metainfo) != 1:
        raise AssertionError(f"metainfo files: {metainfo}")
    root = ElementTree.parse(os.path.join(data, "metainfo", metainfo[0])).getroot()
    if metainfo[0] != root.findtext("id") + ".metainfo.xml":
        raise AssertionError(f"{metainfo[0]} does not carry its component id {root.findtext('id')}")
    launchable = root.find("launchable")
    if launchable is None or launchable.text != "smthreads.desktop":
        raise AssertionError("the metainfo does not launch smthreads.desktop")
    print(f"installed under {args.prefix}: program, entry, icons 16 and 32, {metainfo[0]}")


if __name__ == "__main__":
    verdict.run(main)
