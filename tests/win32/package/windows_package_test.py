"""The Windows packages as a user gets them.

zip:       smthreads-<version>-win64.zip holds exactly the program, byte for
           byte as built, LICENSE.txt and README.txt, both the sources' text
           with CRLF line ends.
msi:       in a wine prefix of its own, made fresh, msiexec /i /qn installs
           smthreads-<version>-win64.msi per machine: the three files in
           C:\\Program Files\\smthreads, identical to the zip's, a Start-menu
           shortcut "smthreads" to the program, the entry in the list of
           installed programs with the version, and the upgrade code every
           release carries. The installed program starts on an X server of
           the prefix's own, shows its window and ends with 0 when asked to
           close. msiexec /x
           /qn removes it all: the prefix's files are again what they were
           before the install, and the registry keeps no entry.
upgrade:   the next version, made from the same description, replaces it in
           place; it, installed over the next, is refused as a downgrade;
           the next one's uninstall leaves nothing either.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e"))
import verdict  # noqa: E402

NAME = "smthreads"
# Windows knows a newer version as the same program by this code alone: it
# must stay what the first release had.
UPGRADE_CODE = "53FC6C17-6D1D-479A-9C32-7E33D6B50DB5"
PROGRAM_FILES = os.path.join("drive_c", "Program Files", NAME)
WINDOW_TITLE = "Совместная работа двух нитей под управлением таймеров."
TEXTS = {"LICENSE.txt": "license", "README.txt": "readme"}


def crlf_of(path):
    with open(path, "rb") as f:
        text = f.read().replace(b"\r\n", b"\n")
    return text.replace(b"\n", b"\r\n")


# The system's own libraries, which every Windows has: the program needs no
# other, as its C++ run-time is linked in.
SYSTEM_DLLS = {"ADVAPI32.DLL", "COMCTL32.DLL", "GDI32.DLL", "KERNEL32.DLL", "MSVCRT.DLL",
               "OLE32.DLL", "OLEACC.DLL", "OLEAUT32.DLL", "USER32.DLL"}


def check_program(exe, objdump):
    """A 64-bit Windows desktop program at the fixed image base 0x400000,
    its data not executable, importing the system's libraries alone. The
    headers are read here from their bytes; the imports by the toolchain's
    objdump."""
    with open(exe, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0":
        raise AssertionError(f"{exe} is no PE file")
    machine = struct.unpack_from("<H", data, pe + 4)[0]
    optional = pe + 24
    magic, = struct.unpack_from("<H", data, optional)
    base, = struct.unpack_from("<Q", data, optional + 24)
    subsystem, characteristics = struct.unpack_from("<HH", data, optional + 68)
    found = {"machine": hex(machine), "magic": hex(magic), "image base": hex(base),
             "subsystem": subsystem, "dll characteristics": hex(characteristics)}
    # x86-64, PE32+, a GUI program; NX compatible, without a dynamic base or
    # high-entropy addresses, so that the records' 32-bit cells hold addresses.
    if (machine, magic, base, subsystem) != (0x8664, 0x20B, 0x400000, 2) or \
            characteristics & 0x100 == 0 or characteristics & 0x60 != 0:
        raise AssertionError(f"{exe}: {found}")
    out = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True,
                         timeout=120).stdout
    dlls = {line.split(":", 1)[1].strip().upper() for line in out.splitlines()
            if line.strip().startswith("DLL Name:")}
    if not dlls or not dlls <= SYSTEM_DLLS:
        raise AssertionError(f"{exe} imports {sorted(dlls - SYSTEM_DLLS)} beside the system's")
    print(f"the program: PE32+ x86-64 GUI at {hex(base)}, NX, importing {', '.join(sorted(dlls))}")


def check_zip(args):
    expected = f"{NAME}-{args.version}-win64.zip"
    if os.path.basename(args.zip) != expected:
        raise AssertionError(f"the zip is {os.path.basename(args.zip)}, expected {expected}")
    with zipfile.ZipFile(args.zip) as archive:
        bad = archive.testzip()
        if bad:
            raise AssertionError(f"{expected}: {bad} is damaged")
        names = sorted(archive.namelist())
        if names != sorted(["smthreads.exe", *TEXTS]):
            raise AssertionError(f"{expected} holds {names}")
        contents = {n: archive.read(n) for n in names}
    # The program as built, stripped by the toolchain's own strip: the zip's
    # copy must be that, byte for byte.
    stripped = os.path.join(args.work, "smthreads-stripped.exe")
    shutil.copyfile(args.exe, stripped)
    subprocess.run([args.strip, "--strip-all", stripped], check=True, timeout=120,
                   env=dict(os.environ, SOURCE_DATE_EPOCH=args.strip_epoch))
    with open(stripped, "rb") as f:
        expected_exe = f.read()
    if contents["smthreads.exe"] != expected_exe:
        raise AssertionError(f"the zip's smthreads.exe is not {args.exe} stripped")
    check_program(stripped, args.objdump)
    if len(expected_exe) * 2 > os.path.getsize(args.exe):
        raise AssertionError(f"stripping kept {len(expected_exe)} of "
                             f"{os.path.getsize(args.exe)} bytes")
    for name, source in TEXTS.items():
        text = contents[name]
        if text.replace(b"\r\n", b"").count(b"\n"):
            raise AssertionError(f"{name} has a line without CRLF")
        if text != crlf_of(getattr(args, source)):
            raise AssertionError(f"{name} is not {getattr(args, source)} with CRLF line ends")
    print(f"{expected}: {', '.join(names)}; the program as built, stripped, the texts with CRLF")
    return contents


def holds(folder, files):
    """Whether the folder has each of the files, byte for byte."""
    for name, data in files.items():
        try:
            with open(os.path.join(folder, name), "rb") as f:
                if f.read() != data:
                    return False
        except FileNotFoundError:
            return False
    return True


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        found = condition()
        if found:
            return found
        if time.monotonic() > deadline:
            raise AssertionError(f"after {timeout} s: {what}")
        time.sleep(0.2)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def packed(guid):
    """A GUID as the installer's registry keys spell it: each group's hex
    digits reversed, the last two groups byte by byte."""
    groups = guid.strip("{}").upper().split("-")
    tail = "".join(groups[3:])
    return "".join(p[::-1] for p in groups[:3]) + "".join(
        tail[i + 1] + tail[i] for i in range(0, len(tail), 2))


class Prefix:
    """A wine prefix made fresh for this test, with its own wineserver. Wine
    makes no host menu entries for the shortcuts it sees."""

    def __init__(self, work, wine, wineserver):
        self.path = os.path.join(work, "wine")
        self.logs = os.path.join(work, "logs")
        self.wine, self.wineserver = wine, wineserver
        shutil.rmtree(self.path, ignore_errors=True)
        shutil.rmtree(self.logs, ignore_errors=True)
        os.makedirs(self.path)
        os.makedirs(self.logs)
        self.env = dict(os.environ, WINEPREFIX=self.path, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                        XDG_DATA_HOME=os.path.join(work, "xdg-data"),
                        XDG_CONFIG_HOME=os.path.join(work, "xdg-config"))
        self.steps = 0

    def log(self, step):
        self.steps += 1
        return os.path.join(self.logs, f"{self.steps:02}-{step}.log")

    def run(self, step, *words, timeout=300):
        """Runs wine; its output goes to a file, not a pipe, since services it
        starts may outlive it. Returns the exit code, the output and the time."""
        log = self.log(step)
        started = time.monotonic()
        with open(log, "wb") as out:
            code = subprocess.run([self.wine, *words], stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.STDOUT, env=self.env,
                                  timeout=timeout).returncode
        with open(log, "rb") as f:
            output = f.read().decode("utf-8", "replace").replace("\r\n", "\n")
        return code, output, time.monotonic() - started

    def must(self, step, *words, timeout=300):
        code, output, took = self.run(step, *words, timeout=timeout)
        if code != 0:
            raise AssertionError(f"wine {' '.join(words)} ended with {code}:\n{output}")
        return output, took

    def key_exists(self, key):
        return self.run("reg-query", "reg", "query", key)[0] == 0

    def drive_c(self):
        found = set()
        top = os.path.join(self.path, "drive_c")
        for where, dirs, files in os.walk(top):
            for name in dirs + files:
                found.add(os.path.relpath(os.path.join(where, name), top))
        return found

    def stop(self):
        subprocess.run([self.wineserver, "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60)
        subprocess.run([self.wineserver, "-w"], env=self.env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=120)


def installer_log(path):
    """The installer's verbose log, in whichever encoding it was written."""
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode(
        "utf-8", "replace")
    return text.replace("\r\n", "\n")


def installer_property(log, name):
    marker = f"Property(S): {name} = "
    for line in log.splitlines():
        if line.startswith(marker):
            return line[len(marker):]
    raise AssertionError(f"the installer's log names no {name}")


def uninstall_entry(prefix):
    """The subkeys of the installed programs' list that name smthreads, with
    their values."""
    root = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
    output, _ = prefix.must("reg-uninstall", "reg", "query", root, "/s")
    entries, key = {}, None
    for line in output.splitlines():
        if line.startswith("HKEY_"):
            key = line.strip()
            entries[key] = {}
        elif key and line.startswith("    "):
            fields = line.strip().split("    ")
            entries[key][fields[0]] = fields[2] if len(fields) > 2 else ""
    return {k: v for k, v in entries.items() if v.get("DisplayName") == NAME}


def start_installed(prefix, program):
    """Starts the installed program, waits for its window on the X display,
    then asks it to close as the close box does."""
    log = prefix.log("program")
    with open(log, "wb") as out:
        process = subprocess.Popen([prefix.wine, program], stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=subprocess.STDOUT, env=prefix.env, cwd=prefix.logs)
    try:
        def window():
            if process.poll() is not None:
                with open(log, "rb") as f:
                    raise AssertionError(f"{program} ended with {process.returncode} before its "
                                         f"window showed:\n{f.read().decode('utf-8', 'replace')}")
            done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", WINDOW_TITLE],
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=30, env=prefix.env)
            return done.stdout.split()
        shown = wait_for(window, 120, f"no window of {program} titled {WINDOW_TITLE!r}")
        print(f"the installed program shows its window ({len(shown)} match the title)")
        prefix.must("taskkill", "taskkill", "/im", "smthreads.exe")
        code = process.wait(timeout=60)
        if code != 0:
            raise AssertionError(f"{program} ended with {code} when asked to close")
        print("asked to close, it ended with 0")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


UPGRADES = rf"HKLM\Software\Classes\Installer\UpgradeCodes\{packed(UPGRADE_CODE)}"


def check_removed(prefix, before):
    installed = os.path.join(prefix.path, PROGRAM_FILES)
    wait_for(lambda: not os.path.exists(installed), 60, f"{installed} is still there")
    # The installer's cache folder, made on first use, is the system's own;
    # a file of ours in it would be left over.
    left = prefix.drive_c() - before - {os.path.join("windows", "Installer")}
    gone = before - prefix.drive_c()
    if left or gone:
        raise AssertionError(f"after the uninstall, left: {sorted(left)}; gone: {sorted(gone)}")
    if uninstall_entry(prefix) or prefix.key_exists(UPGRADES):
        raise AssertionError("the registry still lists smthreads after the uninstall")


def listed(prefix):
    """The one entry of the installed programs' list: its product code and values."""
    entries = uninstall_entry(prefix)
    if len(entries) != 1:
        raise AssertionError(f"the installed programs' list has {len(entries)} smthreads")
    key, values = next(iter(entries.items()))
    return key.rsplit("\\", 1)[1], values


def listed_product(prefix):
    return listed(prefix)[0]


def listed_version(prefix):
    return listed(prefix)[1].get("DisplayVersion")


def check_upgrade(args, prefix, zipped, before):
    """The next version, made from the same description, replaces this one
    in place; this one, installed over the next, is refused."""
    major, minor, patch = args.version.split(".")
    newer = f"{major}.{minor}.{int(patch) + 1}"
    with open(args.wxs, encoding="utf-8") as f:
        text = f.read()
    marker = f'Version="{args.version}"'
    if text.count(marker) != 1:
        raise AssertionError(f"{args.wxs} does not give the version once as {marker}")
    wxs = os.path.join(args.work, f"{NAME}-{newer}.wxs")
    newer_msi = os.path.join(args.work, f"{NAME}-{newer}-win64.msi")
    with open(wxs, "w", encoding="utf-8") as f:
        f.write(text.replace(marker, f'Version="{newer}"'))
    # Its files are found where the build's description finds them.
    subprocess.run([args.wixl, "-a", "x64", "-o", newer_msi, wxs], check=True, timeout=120,
                   cwd=os.path.dirname(args.wxs), stdin=subprocess.DEVNULL, capture_output=True)

    prefix.must("install-again", "msiexec", "/i", windows_path(args.msi), "/qn")
    older = listed_product(prefix)
    upgrade_log = os.path.join(prefix.logs, "msiexec-upgrade.txt")
    _, took = prefix.must("upgrade", "msiexec", "/i", windows_path(newer_msi), "/qn",
                          "/l*v", windows_path(upgrade_log))
    if installer_property(installer_log(upgrade_log), "WIX_UPGRADE_DETECTED") != older:
        raise AssertionError(f"the upgrade did not find {older}; see {upgrade_log}")
    if listed_version(prefix) != newer:
        raise AssertionError(f"after the upgrade the list says {listed_version(prefix)}")
    if not holds(os.path.join(prefix.path, PROGRAM_FILES), zipped):
        raise AssertionError("after the upgrade the installed files are not the package's")
    print(f"{newer} over {args.version}: one entry, {newer}, in {took:.1f} s")
    downgrade_log = os.path.join(prefix.logs, "msiexec-downgrade.txt")
    code, _, _ = prefix.run("downgrade", "msiexec", "/i", windows_path(args.msi), "/qn",
                            "/l*v", windows_path(downgrade_log))
    if code == 0 or listed_version(prefix) != newer:
        raise AssertionError(f"{args.version} over {newer} ended with {code}, "
                             f"the list says {listed_version(prefix)}")
    detected = installer_property(installer_log(downgrade_log), "WIX_DOWNGRADE_DETECTED")
    if detected != listed_product(prefix):
        raise AssertionError(f"{args.version} over {newer} was refused, but not as a downgrade; "
                             f"see {downgrade_log}")
    print(f"{args.version} over {newer}: refused with {code}")
    prefix.must("uninstall-upgraded", "msiexec", "/x", windows_path(newer_msi), "/qn")
    check_removed(prefix, before)
    print(f"{newer} uninstalled: drive C holds what it held before, the registry no entry")


def check_msi(args, zipped):
    expected = f"{NAME}-{args.version}-win64.msi"
    if os.path.basename(args.msi) != expected:
        raise AssertionError(f"the installer is {os.path.basename(args.msi)}, expected {expected}")
    if args.upgrade_code != UPGRADE_CODE:
        raise AssertionError(f"the build gives the upgrade code {args.upgrade_code}, "
                             f"every release has had {UPGRADE_CODE}")
    if not os.path.isfile(args.msi):
        raise AssertionError(f"no installer {args.msi}")
    prefix = Prefix(args.work, args.wine, args.wineserver)
    passed = False
    try:
        # Windows go to an X server of the prefix's own, there before wine's
        # first program: wine draws on the display its desktop started with.
        prefix.env["DISPLAY"] = subprocess.run(
            [args.wine_run, "--display"], env=prefix.env, stdin=subprocess.DEVNULL,
            capture_output=True, text=True, check=True, timeout=120).stdout.strip()
        _, took = prefix.must("wineboot", "wineboot", "--init", timeout=600)
        print(f"made a fresh prefix in {took:.1f} s")
        before = prefix.drive_c()
        installed = os.path.join(prefix.path, PROGRAM_FILES)
        if os.path.exists(installed) or uninstall_entry(prefix):
            raise AssertionError("the fresh prefix already has smthreads")

        install_log = os.path.join(prefix.logs, "msiexec-install.txt")
        _, took = prefix.must("install", "msiexec", "/i", windows_path(args.msi), "/qn",
                              "/l*v", windows_path(install_log))
        print(f"msiexec /i /qn: {took:.1f} s")
        log = installer_log(install_log)
        if installer_property(log, "ALLUSERS") != "1":
            raise AssertionError("the installer did not install for all users")

        wait_for(lambda: holds(installed, zipped), 60, f"{installed} does not hold the zip's files")
        names = sorted(os.listdir(installed))
        if names != sorted(zipped):
            raise AssertionError(f"{installed} holds {names}")
        print(f"C:\\Program Files\\{NAME}: {', '.join(names)}, identical to the zip's")

        menu = installer_property(log, "ProgramMenuFolder")
        if not menu.startswith("C:\\"):
            raise AssertionError(f"the Start menu's programs are in {menu}")
        link = os.path.join(prefix.path, "drive_c", *menu[3:].strip("\\").split("\\"),
                            f"{NAME}.lnk")
        wait_for(lambda: os.path.exists(link), 60, f"no shortcut {link}")
        with open(link, "rb") as f:
            target = f.read()
        program = f"C:\\Program Files\\{NAME}\\smthreads.exe"
        if program.encode() not in target and program.encode("utf-16-le") not in target:
            raise AssertionError(f"{link} does not point at {program}")
        print(f"the Start menu's shortcut {NAME}.lnk points at {program}")

        product, values = listed(prefix)
        if values.get("DisplayVersion") != args.version or values.get(
                "Publisher") != "smthreads developers":
            raise AssertionError(f"the installed programs' list says {values}")
        output, _ = prefix.must("reg-upgrade", "reg", "query", UPGRADES)
        if packed(product) not in output:
            raise AssertionError(f"the upgrade code does not name {product}:\n{output}")
        print(f"listed as smthreads {args.version} ({product}), under upgrade code {UPGRADE_CODE}")

        start_installed(prefix, program)

        _, took = prefix.must("uninstall", "msiexec", "/x", windows_path(args.msi), "/qn")
        print(f"msiexec /x /qn: {took:.1f} s")
        check_removed(prefix, before)
        print("uninstalled: drive C holds what it held before, the registry no entry")

        check_upgrade(args, prefix, zipped, before)
        passed = True
    finally:
        prefix.stop()
        subprocess.run([args.wine_run, "--stop-display"], env=prefix.env,
                       stdin=subprocess.DEVNULL, check=False, timeout=60)
        # A prefix is hundreds of megabytes; a failed one is kept to look at.
        if passed:
            shutil.rmtree(prefix.path, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, help="the program as built")
    parser.add_argument("--strip", required=True, help="the toolchain's strip")
    parser.add_argument("--objdump", required=True, help="the toolchain's objdump")
    parser.add_argument("--wine-run", required=True, help="scripts/wine-run, for an X server")
    parser.add_argument("--strip-epoch", required=True, help="the time strip stamps the program with")
    parser.add_argument("--zip", required=True)
    parser.add_argument("--msi", required=True)
    parser.add_argument("--wxs", required=True, help="the installer's description, as configured")
    parser.add_argument("--wixl", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--upgrade-code", required=True, help="the one the build gives")
    parser.add_argument("--license", required=True)
    parser.add_argument("--readme", required=True)
    parser.add_argument("--work", required=True, help="a directory of the test's own")
    args = parser.parse_args()
    args.wine = shutil.which("wine64", path="/usr/lib/wine") or shutil.which("wine64")
    args.wineserver = shutil.which("wineserver64", path="/usr/lib/wine") or shutil.which(
        "wineserver")
    if not args.wine or not args.wineserver:
        raise AssertionError("no wine64 and wineserver: scripts/install-deps --windows")
    zipped = check_zip(args)
    check_msi(args, zipped)


if __name__ == "__main__":
    verdict.run(main)
