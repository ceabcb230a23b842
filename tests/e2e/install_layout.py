#!/usr/bin/env python3
"""Installs the build into a staging directory, once with --prefix and once with DESTDIR as packagers
do, and checks that exactly the desktop program's files land where Linux desktops look for them, that
they name each other consistently and that the freedesktop validators accept them.

Usage: install_layout.py TONERIA_ANCHOR [TONERIA_REPLAY]  (TONERIA_ANCHOR sits in the build directory)
Exit code 0: every check passed; 1: one failed; 77 (a skip for ctest): none failed, but a check
could not run here, and it says which and what to install.
"""
import filecmp
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
APP_ID = "io.github.toneria.Anchor"
SKIP = 77

EXPECTED = [
    "bin/toneria-anchor",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    f"share/icons/hicolor/48x48/apps/{APP_ID}.png",
    f"share/icons/hicolor/128x128/apps/{APP_ID}.png",
    f"share/icons/hicolor/256x256/apps/{APP_ID}.png",
    "share/man/man1/toneria-anchor.1.gz",
    "share/doc/toneria-anchor/changelog.gz",
    "share/doc/toneria-anchor/copyright",
    "share/doc/toneria-anchor/glyphs.atlas",
]

failures = []
skipped = []


def fail(message):
    print(f"FAIL: {message}")
    failures.append(message)


def skip(message):
    print(f"skipped: {message}")
    skipped.append(message)


def cache_value(build, name):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.rstrip("\n").split("=", 1)[1]
    return ""


def desktop_key(path, key):
    """The value of an untranslated key of the [Desktop Entry] group."""
    group = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and line.split("=", 1)[0] == key:
                return line.split("=", 1)[1]
    return None


def png_size(path):
    """(width, height) from the IHDR chunk, or None when the file is not a PNG."""
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def gunzip_text(path):
    try:
        with gzip.open(path, "rt", encoding="utf-8") as f:
            return f.read()
    except (OSError, UnicodeDecodeError):
        return ""


def check_tree(root, top, label, app, version):
    """TOP is the directory the install wrote into (ROOT or above it); nothing may appear under TOP but
    the expected files under ROOT."""
    for rel in EXPECTED:
        if not os.path.isfile(os.path.join(root, rel)):
            fail(f"{label}: {rel} was not installed")
    for dirpath, _, files in os.walk(top):
        for name in files:
            path = os.path.join(dirpath, name)
            if os.path.relpath(path, root) not in EXPECTED:
                fail(f"{label}: unexpected file {os.path.relpath(path, top)}")
    binary = os.path.join(root, "bin/toneria-anchor")
    if not os.path.isfile(binary):
        return
    if not os.access(binary, os.X_OK):
        fail(f"{label}: bin/toneria-anchor is not executable")
    if not filecmp.cmp(app, binary, shallow=False):
        fail(f"{label}: bin/toneria-anchor differs from the built {app}")

    desktop = os.path.join(root, f"share/applications/{APP_ID}.desktop")
    if os.path.isfile(desktop):
        exec_cmd = desktop_key(desktop, "Exec") or ""
        program = os.path.join(root, "bin", exec_cmd.split(" ")[0]) if exec_cmd else ""
        if not (program and os.access(program, os.X_OK)):
            fail(f"{label}: Exec={exec_cmd} names no installed program in bin/")
        icon = desktop_key(desktop, "Icon")
        if icon != APP_ID:
            fail(f"{label}: Icon={icon}, but the icons are installed as {APP_ID}")
        if desktop_key(desktop, "StartupWMClass") != "toneria-anchor":
            fail(f"{label}: StartupWMClass must be the window class toneria-anchor")

    for size in ("48x48", "128x128", "256x256"):
        png = os.path.join(root, f"share/icons/hicolor/{size}/apps/{APP_ID}.png")
        if not os.path.isfile(png):
            continue
        got = png_size(png)
        want = tuple(int(n) for n in size.split("x"))
        if got != want:
            shown = f"{got[0]}x{got[1]}" if got else "not a PNG"
            fail(f"{label}: {size}/apps/{APP_ID}.png is {shown}, not {size}")
    svg = os.path.join(root, f"share/icons/hicolor/scalable/apps/{APP_ID}.svg")
    if os.path.isfile(svg):
        try:
            tag = ET.parse(svg).getroot().tag
        except ET.ParseError:
            tag = ""
        if tag.rsplit("}", 1)[-1] != "svg":
            fail(f"{label}: {APP_ID}.svg is not a well-formed SVG document")

    meta = os.path.join(root, f"share/metainfo/{APP_ID}.metainfo.xml")
    if os.path.isfile(meta):
        try:
            component = ET.parse(meta).getroot()
        except ET.ParseError as e:
            fail(f"{label}: the metainfo is not well-formed XML: {e}")
            component = None
        if component is not None:
            if component.findtext("id") != APP_ID:
                fail(f"{label}: the metainfo's <id> is not {APP_ID}")
            launchables = [(l.get("type"), l.text) for l in component.findall("launchable")]
            if ("desktop-id", f"{APP_ID}.desktop") not in launchables:
                fail(f"{label}: the metainfo does not launch {APP_ID}.desktop")
            if "toneria-anchor" not in [b.text for b in component.findall("provides/binary")]:
                fail(f"{label}: the metainfo does not provide the binary toneria-anchor")
            # The release list is in document order, newest first.
            releases = component.findall("releases/release")
            newest = releases[0].get("version") if releases else None
            if newest != version:
                fail(f"{label}: the newest release in the metainfo is '{newest}', the project is {version}")

    man = os.path.join(root, "share/man/man1/toneria-anchor.1.gz")
    if os.path.isfile(man):
        lines = gunzip_text(man).splitlines()
        if not lines or f"toneria-anchor {version}" not in lines[0]:
            fail(f"{label}: the manual page does not carry version {version}")
        for section in ("EXIT STATUS", "ENVIRONMENT"):
            if f".SH {section}" not in lines:
                fail(f"{label}: the manual page has no {section} section")
        environment = []
        if ".SH ENVIRONMENT" in lines:
            for line in lines[lines.index(".SH ENVIRONMENT") + 1:]:
                if line.startswith(".SH "):
                    break
                environment.append(line)
        for variable in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"):
            if f".B {variable}" not in environment:
                fail(f"{label}: the manual page's ENVIRONMENT does not name {variable}")
    changelog = os.path.join(root, "share/doc/toneria-anchor/changelog.gz")
    if os.path.isfile(changelog):
        first = (gunzip_text(changelog).splitlines() or [""])[0]
        if not first.startswith(f"toneria-anchor ({version}) "):
            fail(f"{label}: the newest changelog entry is not for version {version}")
    # The glyphs are derived from IPAMincho, whose licence must travel with them.
    doc = os.path.join(root, "share/doc/toneria-anchor")
    copyright_file = os.path.join(doc, "copyright")
    if os.path.isfile(copyright_file):
        with open(copyright_file, encoding="utf-8") as f:
            text = f.read()
        if not (re.search(r"^License: IPA-1", text, re.M) and "IPA Font License Agreement v1.0" in text
                and "Article 5 (Governing Law)" in text):
            fail(f"{label}: the copyright file lacks the whole IPA Font License Agreement v1.0")
    atlas = os.path.join(doc, "glyphs.atlas")
    if os.path.isfile(atlas) and not filecmp.cmp(atlas, os.path.join(REPO, "resources/glyphs.atlas"), shallow=False):
        fail(f"{label}: the installed glyphs.atlas is not the one built into the program")


def validate(root):
    desktop = os.path.join(root, f"share/applications/{APP_ID}.desktop")
    if shutil.which("desktop-file-validate"):
        # Hints count: "more than one main category" is only a hint, yet it puts the entry in the menu twice.
        r = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
        out = (r.stdout + r.stderr).strip()
        if r.returncode != 0 or out:
            fail(f"desktop-file-validate is not clean on {APP_ID}.desktop:\n{out}")
    else:
        skip("desktop-file-validate is not installed (package desktop-file-utils)")
    if shutil.which("appstreamcli"):
        meta = os.path.join(root, f"share/metainfo/{APP_ID}.metainfo.xml")
        r = subprocess.run(["appstreamcli", "validate", "--no-net", meta], capture_output=True, text=True)
        if r.returncode != 0:
            fail(f"appstreamcli validate rejects {APP_ID}.metainfo.xml:\n{r.stdout}{r.stderr}")
    else:
        skip("appstreamcli is not installed (package appstream)")


def hardening_check(installed):
    """The installed program as Debian checks its own: PIE, stack protector, fortified functions, RELRO
    and immediate binding; the resources in a read-only section and no section writable and
    executable."""
    if shutil.which("hardening-check"):
        # Control-flow marks survive the link only when every object has them, and Debian's C start-up
        # files have none, so they are checked where they are made (cf_protection_check).
        r = subprocess.run(["hardening-check", "--nocfprotection", installed], capture_output=True, text=True)
        if r.returncode != 0:
            fail(f"hardening-check:\n{r.stdout}{r.stderr}")
    else:
        fail("hardening-check is missing (Debian package devscripts)")
    r = subprocess.run([sys.executable, os.path.join(REPO, "tests/packaging/binary_sections.py"), installed,
                        os.path.join(REPO, "resources/formula.dib"), os.path.join(REPO, "resources/glyphs.atlas")],
                       capture_output=True, text=True)
    if r.returncode != 0:
        fail(f"sections of the installed program:\n{r.stdout}{r.stderr}")


def cf_protection_check(build):
    """Each of this build's own objects carries -fcf-protection's marks, where the compiler has it."""
    if cache_value(build, "TONERIA_HAS_fcf_protection") != "1":
        return
    unmarked = 0
    for top in ("src", "resources"):
        for dirpath, _, files in os.walk(os.path.join(build, top)):
            for name in files:
                if not name.endswith(".o"):
                    continue
                r = subprocess.run(["readelf", "-n", os.path.join(dirpath, name)], capture_output=True, text=True)
                if "x86 feature: IBT, SHSTK" not in r.stdout:
                    unmarked += 1
    if unmarked:
        fail(f"{unmarked} object(s) of the program built without -fcf-protection's marks")


def window_class_check(program, desktop, workdir):
    """The dock ties a window to its launcher entry by StartupWMClass, so the installed program's
    window must really carry that class."""
    if not all(shutil.which(t) for t in ("Xvfb", "openbox", "xdotool")):
        skip("the window class check needs Xvfb, openbox and xdotool (packages xvfb, openbox, xdotool)")
        return
    want = desktop_key(desktop, "StartupWMClass")
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    children = [xvfb]
    try:
        with os.fdopen(read_fd) as f:
            display = f.readline().strip()
        if not display:
            fail("Xvfb did not start")
            return
        env = dict(os.environ, DISPLAY=f":{display}")
        children.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        with open(os.path.join(workdir, "app.log"), "w") as log:
            app = subprocess.Popen([program], env=env, stdout=log, stderr=log)
        children.append(app)
        found = ""
        for _ in range(100):
            r = subprocess.run(["xdotool", "search", "--all", "--pid", str(app.pid), "--class", f"^{want}$"],
                               env=env, capture_output=True, text=True)
            found = r.stdout.strip()
            if found:
                break
            time.sleep(0.05)
        if not found:
            fail(f"the installed program's window does not have the class '{want}' that StartupWMClass names")
    finally:
        for child in reversed(children):
            child.kill()
            child.wait()


def main():
    if len(sys.argv) < 2:
        print("usage: install_layout.py TONERIA_ANCHOR [TONERIA_REPLAY]", file=sys.stderr)
        return 2
    app = os.path.abspath(sys.argv[1])
    build = os.path.dirname(app)
    if not os.path.isfile(os.path.join(build, "cmake_install.cmake")):
        print(f"no cmake_install.cmake in {build}: is {app} in a build directory?")
        return 1
    cmake = cache_value(build, "CMAKE_COMMAND") or "cmake"
    version = cache_value(build, "CMAKE_PROJECT_VERSION")
    if not version:
        print(f"no CMAKE_PROJECT_VERSION in {build}/CMakeCache.txt")
        return 1

    staging = tempfile.mkdtemp(prefix="toneria-install.")
    # Every install rewrites the build directory's install_manifest.txt; a developer's real install
    # uninstalls with that file, so it must survive this test.
    manifest = os.path.join(build, "install_manifest.txt")
    saved = os.path.join(staging, "manifest.saved")
    if os.path.isfile(manifest):
        shutil.copy2(manifest, saved)
    try:
        prefix = os.path.join(staging, "prefix")
        r = subprocess.run([cmake, "--install", build, "--prefix", prefix], capture_output=True, text=True)
        if r.returncode == 0:
            check_tree(prefix, prefix, "--prefix", app, version)
            validate(prefix)
        else:
            fail(f"cmake --install {build} --prefix {prefix} failed:\n{r.stdout}{r.stderr}")

        destdir = os.path.join(staging, "destdir")
        r = subprocess.run([cmake, "--install", build, "--prefix", "/usr"], capture_output=True, text=True,
                           env=dict(os.environ, DESTDIR=destdir))
        if r.returncode == 0:
            check_tree(os.path.join(destdir, "usr"), destdir, "DESTDIR", app, version)
        else:
            fail(f"DESTDIR={destdir} cmake --install {build} --prefix /usr failed:\n{r.stdout}{r.stderr}")

        installed = os.path.join(prefix, "bin/toneria-anchor")
        if os.access(installed, os.X_OK):
            hardening_check(installed)
        cf_protection_check(build)
        if os.access(installed, os.X_OK):
            window_class_check(installed, os.path.join(prefix, f"share/applications/{APP_ID}.desktop"), staging)
    finally:
        if os.path.isfile(saved):
            shutil.copy2(saved, manifest)
        elif os.path.exists(manifest):
            os.remove(manifest)
        shutil.rmtree(staging, ignore_errors=True)

    if failures:
        print(f"{len(failures)} installation check(s) failed")
        return 1
    if skipped:
        print(f"install layout ok as far as it could be checked; {len(skipped)} check(s) skipped")
        return SKIP
    print(f"install layout ok: --prefix and DESTDIR, version {version}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
