"""The Debian package as a user gets it.

build:     cpack makes exactly smthreads_<version>_<arch>.deb.
lintian:   lintian finds no error and no warning beyond the overrides the
           package carries, each explained by a comment.
lifecycle: apt-get installs it into a throwaway root that knows the host's
           installed packages, every file dpkg lists is there and intact, the
           program there has its fixed image base and no symbols, its
           dependencies are exactly the packages of the libraries it needs,
           its documentation is there with every link intact, it starts,
           reports and closes on a private X server, and a purge leaves the
           root as it was.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

import verdict

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = "smthreads"


def run(argv, **kwargs):
    done = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=600, **kwargs)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(argv)} failed with {done.returncode}:\n"
                             f"{done.stdout}{done.stderr}")
    return done.stdout


def the_package(args):
    out = args.out
    expected = f"{NAME}_{args.version}_{args.architecture}.deb"
    found = sorted(os.path.basename(p) for p in glob.glob(os.path.join(out, "*.deb")))
    if found != [expected]:
        raise AssertionError(f"packages in {out}: {found}, expected [{expected}]")
    return os.path.join(out, expected)


def build(args):
    shutil.rmtree(args.out, ignore_errors=True)
    run([args.cpack, "-G", "DEB", "--config", args.config, "-B", args.out])
    deb = the_package(args)
    fields = {f: run(["dpkg-deb", "-f", deb, f]).strip()
              for f in ("Package", "Version", "Architecture")}
    if fields != {"Package": NAME, "Version": args.version, "Architecture": args.architecture}:
        raise AssertionError(f"{deb} says it is {fields}")
    print(f"built {os.path.basename(deb)}")


def overrides_explained(deb):
    """Every override the package carries follows a comment that says why."""
    with tempfile.TemporaryDirectory() as tree:
        run(["dpkg-deb", "-x", deb, tree])
        path = os.path.join(tree, "usr", "share", "lintian", "overrides", NAME)
        with open(path) as f:
            lines = [line.rstrip("\n") for line in f]
    kept = []
    for number, line in enumerate(lines):
        if line.strip() and not line.startswith("#"):
            if number == 0 or not lines[number - 1].startswith("#"):
                raise AssertionError(f"lintian override without a comment: {line!r}")
            kept.append(line)
    return kept


def lintian(args):
    deb = the_package(args)
    done = subprocess.run(["lintian", "-I", "--show-overrides", deb],
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
    report = done.stdout.splitlines()
    print("\n".join(report))
    bad = [line for line in report
           if line.startswith(("E:", "W:")) or "unused-override" in line
           or "mismatched-override" in line]
    if bad:
        raise AssertionError("lintian:\n" + "\n".join(bad))
    if done.returncode != 0:
        raise AssertionError(f"lintian ended with {done.returncode}: {done.stderr}")
    for line in overrides_explained(deb):
        print(f"kept, with its reason: {line}")


class ThrowawayRoot:
    """A directory dpkg and apt treat as the system's root. Its package
    database is a copy of the host's, so dependencies resolve against what is
    installed here and a file another package owns is a conflict; apt reads no
    host configuration and no package lists."""

    def __init__(self, parent):
        self.path = tempfile.mkdtemp(prefix="root-", dir=parent)
        self.admin = os.path.join(self.path, "var", "lib", "dpkg")
        for d in ("var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers",
                  "var/lib/apt/lists/partial", "var/cache/apt/archives/partial",
                  "var/log/apt", "etc/apt/apt.conf.d", "etc/apt/preferences.d",
                  "etc/apt/sources.list.d"):
            os.makedirs(os.path.join(self.path, d))
        open(os.path.join(self.path, "etc", "apt", "sources.list"), "w").close()
        # The packages and their file lists, without the trigger interests:
        # no other package's maintainer script can run inside this root. A
        # copy of this package that the host has is left out.
        for name in ("arch", "diversions", "statoverride", "info/format"):
            source = os.path.join("/var/lib/dpkg", name)
            if os.path.exists(source):
                shutil.copy(source, os.path.join(self.admin, name))
        with open("/var/lib/dpkg/status") as f:
            entries = f.read().split("\n\n")
        with open(os.path.join(self.admin, "status"), "w") as f:
            f.write("\n\n".join(e for e in entries
                                if not e.lstrip("\n").startswith(f"Package: {NAME}\n")))
        for source in glob.glob("/var/lib/dpkg/info/*.list"):
            if not os.path.basename(source).startswith(f"{NAME}."):
                shutil.copy(source, os.path.join(self.admin, "info"))
        self.apt_conf = os.path.join(self.path, "apt.conf")
        p = self.path
        with open(self.apt_conf, "w") as f:
            f.write(f'Dir::State "{p}/var/lib/apt";\n'
                    f'Dir::State::status "{self.admin}/status";\n'
                    f'Dir::Cache "{p}/var/cache/apt";\n'
                    f'Dir::Log "{p}/var/log/apt";\n'
                    f'Dir::Etc "{p}/etc/apt";\n'
                    f'Dir::Etc::Parts "{p}/etc/apt/apt.conf.d";\n'
                    f'APT::Sandbox::User "root";\n'
                    f'DPkg::Options {{ "--root={p}"; "--log={p}/var/log/dpkg.log"; }};\n')

    def as_root(self, argv):
        # dpkg insists on root; fakeroot lets a developer run this too.
        return argv if os.geteuid() == 0 else ["fakeroot"] + argv

    def apt_get(self, *words, cwd=None):
        env = dict(os.environ, APT_CONFIG=self.apt_conf, DEBIAN_FRONTEND="noninteractive")
        return run(self.as_root(["apt-get", "-y", *words]), env=env, cwd=cwd)

    def query(self, *words):
        return subprocess.run(["dpkg-query", f"--admindir={self.admin}", *words],
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=60)

    def snapshot(self):
        """Every path in the root but the logs, apt's caches and dpkg's own
        bookkeeping of the status, which an install and a purge rewrite."""
        churn = ("var/log/", "var/cache/apt/", "var/lib/apt/")
        admin_files = {"status", "status-old", "available", "available-old", "lock",
                       "lock-frontend", "triggers/Lock", "triggers/Unincorp"}
        found = set()
        for top, dirs, files in os.walk(self.path):
            for name in dirs + files:
                rel = os.path.relpath(os.path.join(top, name), self.path)
                if rel.startswith(churn) or (
                        rel.startswith("var/lib/dpkg/")
                        and rel[len("var/lib/dpkg/"):] in admin_files):
                    continue
                found.add(rel)
        return found

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def deb_paths(deb):
    paths = set()
    for line in run(["dpkg-deb", "-c", deb]).splitlines():
        path = line.split(None, 5)[5].split(" -> ")[0]
        paths.add("/" + path.removeprefix("./").rstrip("/"))
    paths.discard("/")
    return paths


def check_listed_files(root, deb):
    listed = set(root.query("-L", NAME).stdout.split())
    listed.discard("/.")
    shipped = deb_paths(deb)
    if listed != shipped:
        raise AssertionError(f"dpkg lists {sorted(listed ^ shipped)} differently from the package")
    missing = [p for p in sorted(listed) if not os.path.lexists(root.path + p)]
    if missing:
        raise AssertionError(f"listed but not installed: {missing}")
    # Every file against the checksums the package carries.
    changed = run(root.as_root(["dpkg", f"--root={root.path}", "--verify", NAME]))
    if changed.strip():
        raise AssertionError(f"installed files differ from the package:\n{changed}")
    print(f"dpkg lists {len(listed)} paths, all installed and intact")


def check_program(binary):
    header = run(["readelf", "-h", "-W", binary])
    if not re.search(r"Type:\s+EXEC ", header):
        raise AssertionError(f"{binary} is no longer linked at a fixed address:\n{header}")
    sections = run(["readelf", "-S", "-W", binary])
    left = sorted(set(re.findall(r"\] (\.symtab|\.debug_\w+|\.comment)\s", sections)))
    if left:
        raise AssertionError(f"{binary} is not stripped: {left}")
    print("the program is stripped and keeps its fixed image base")


def library_packages(binary, architecture):
    """The packages that hold the libraries the program names, found through
    the host's file lists in its library directories."""
    dynamic = run(["readelf", "-d", "-W", binary])
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic)
    multiarch = run(["dpkg-architecture", "-a", architecture, "-qDEB_HOST_MULTIARCH"]).strip()
    places = {f"/lib/{multiarch}", f"/usr/lib/{multiarch}", "/lib64", "/usr/lib64"}
    found = subprocess.run(["dpkg-query", "-S", *(f"*/{soname}" for soname in needed)],
                           stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           timeout=120).stdout
    packages = {soname: set() for soname in needed}
    for line in found.splitlines():
        owner, path = line.split(": ", 1)
        if os.path.dirname(path) in places and os.path.basename(path) in packages:
            packages[os.path.basename(path)].update(o.strip().split(":")[0]
                                                    for o in owner.split(","))
    unowned = [soname for soname, owners in packages.items() if not owners]
    if unowned:
        raise AssertionError(f"no installed package holds {unowned}")
    return packages


# What the program loads by name at run time, which no library of it links,
# so dpkg-shlibdeps cannot see it: the font face the window's layout needs,
# and the one with the control pictures, each with the file its package must
# carry.
FONT_DEPENDS = {"fonts-liberation2": "LiberationSans-Regular.ttf",
                "fonts-freefont-ttf": "FreeSans.ttf"}


def check_fonts(root, named):
    """Each needed font is a dependency that the description explains, and its
    package holds the face."""
    description = root.query("-W", "-f=${Description}", NAME).stdout
    for package, face in FONT_DEPENDS.items():
        if package not in named:
            raise AssertionError(f"{package} is not among the Depends")
        if package not in description:
            raise AssertionError(f"the description does not say why it needs {package}:\n"
                                 f"{description}")
        files = root.query("-L", package).stdout.split("\n")
        if not any(os.path.basename(f) == face for f in files):
            raise AssertionError(f"{package} holds no {face}")


def check_dependencies(root, binary, architecture):
    depends = root.query("-W", "-f=${Depends}", NAME).stdout
    named = {re.split(r"[\s(]", alt.strip())[0]
             for entry in depends.split(",") for alt in entry.split("|") if alt.strip()}
    owners = library_packages(binary, architecture)
    unmet = {soname: o for soname, o in owners.items() if not o & named}
    needed = set().union(*owners.values())
    extra = named - needed - set(FONT_DEPENDS)
    if unmet or extra:
        raise AssertionError(f"Depends: {depends}\nlibraries without their package: {unmet}\n"
                             f"packages no library of the program is in: {sorted(extra)}")
    check_fonts(root, named)
    print(f"Depends: {depends}")


def e2e(script, *words):
    done = subprocess.run([sys.executable, os.path.join(HERE, script), *words],
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)
    print(done.stdout, end="")
    if done.returncode != 0:
        raise AssertionError(f"{script} on the installed package:\n{done.stdout}{done.stderr}")


def check_docs(usr):
    """The README and the guides are installed with every link between them intact."""
    docs = os.path.join(usr, "share", "doc", NAME)
    done = subprocess.run([sys.executable, os.path.join(HERE, "..", "docs", "links_test.py"),
                           "--root", docs], env=dict(os.environ, PYTHONPATH=HERE),
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    print(done.stdout, end="")
    if done.returncode != 0:
        raise AssertionError(f"the installed documentation:\n{done.stdout}{done.stderr}")


def lifecycle(args):
    if not args.unstripped:
        raise SystemExit("lifecycle needs --unstripped: the Info check reads its symbols")
    deb = the_package(args)
    root = ThrowawayRoot(args.out)
    try:
        before = root.snapshot()
        root.apt_get("install", "--no-install-recommends", "./" + os.path.basename(deb),
                     cwd=args.out)
        state = root.query("-W", "-f=${Status} ${Version}", NAME).stdout
        if state != f"install ok installed {args.version}":
            raise AssertionError(f"after apt-get install the package is {state!r}")
        check_listed_files(root, deb)

        usr = os.path.join(root.path, "usr")
        binary = os.path.join(usr, "bin", NAME)
        check_program(binary)
        check_dependencies(root, binary, args.architecture)
        e2e("installed_files_test.py", "--binary", binary, "--prefix", usr,
            "--datadir", "share", "--bindir", "bin")
        check_docs(usr)
        e2e("info_test.py", "--binary", binary, "--symbols-from", args.unstripped,
            *(["--screenshots", args.screenshots] if args.screenshots else []))

        root.apt_get("purge", NAME)
        state = root.query("-W", "-f=${Status}", NAME)
        if state.returncode == 0 and state.stdout not in ("", "unknown ok not-installed"):
            raise AssertionError(f"after apt-get purge the package is {state.stdout!r}")
        after = root.snapshot()
        if after != before:
            raise AssertionError(f"left behind: {sorted(after - before)}; "
                                 f"gone: {sorted(before - after)}")
        print("purged: the root holds exactly what it held before the install")
    finally:
        root.remove()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("step", choices=["build", "lintian", "lifecycle"])
    parser.add_argument("--out", required=True, help="where the package is made")
    parser.add_argument("--version", required=True)
    parser.add_argument("--architecture", required=True, help="Debian's name of the target")
    parser.add_argument("--cpack")
    parser.add_argument("--config", help="the build's CPackConfig.cmake")
    parser.add_argument("--screenshots")
    parser.add_argument("--unstripped", help="the program as built, before the package strips it")
    args = parser.parse_args()
    {"build": build, "lintian": lintian, "lifecycle": lifecycle}[args.step](args)


if __name__ == "__main__":
    verdict.run(main)
