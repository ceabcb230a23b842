#!/usr/bin/env python3
"""Reads CHANGELOG.md (Keep a Changelog form) for the build and the release.

  changelog.py CHANGELOG appstream VERSION   the <release> elements of the AppStream metainfo, newest
                                             first; fails unless the newest release is VERSION
  changelog.py CHANGELOG notes VERSION       the entries of VERSION as plain text, for a release page
  changelog.py CHANGELOG debian VERSION MAINTAINER
                                             the Debian changelog of the package, every release

A released version is a heading "## [X.Y.Z] - YYYY-MM-DD"; "## [Unreleased]" is left out of both."""
import datetime
import re
import sys
import textwrap
from xml.sax.saxutils import escape

HEADING = re.compile(r"^## \[(?P<version>[^\]]+)\](?: - (?P<date>\d{4}-\d{2}-\d{2}))?\s*$")
SEMVER = re.compile(r"^\d+\.\d+\.\d+$")


def releases(text):
    """[(version, date, [(section, [item, ...]), ...]), ...] in the file's order, newest first."""
    out = []
    current = None
    for number, line in enumerate(text.splitlines(), 1):
        m = HEADING.match(line)
        if m:
            if m["version"] == "Unreleased":
                current = None
                continue
            if not SEMVER.match(m["version"]) or not m["date"]:
                sys.exit(f"CHANGELOG.md:{number}: a release heading is '## [X.Y.Z] - YYYY-MM-DD', not {line!r}")
            current = (m["version"], m["date"], [])
            out.append(current)
        elif current is None:
            continue
        elif line.startswith("### "):
            current[2].append((line[4:].strip(), []))
        elif line.startswith("- "):
            if not current[2]:
                sys.exit(f"CHANGELOG.md:{number}: an entry before any '### Added' or similar heading")
            current[2][-1][1].append(line[2:].strip())
        elif line.startswith("  ") and current[2] and current[2][-1][1]:
            current[2][-1][1][-1] += " " + line.strip()
    return out


def plain(item):
    # Software centres show text, not Markdown.
    item = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", item)
    return item.replace("`", "").replace("**", "")


def main():
    if len(sys.argv) < 4 or sys.argv[2] not in ("appstream", "notes", "debian") or \
            len(sys.argv) != (5 if sys.argv[2] == "debian" else 4):
        sys.exit(__doc__)
    path, what, version = sys.argv[1:4]
    with open(path, encoding="utf-8") as f:
        found = releases(f.read())
    if not found or found[0][0] != version:
        newest = found[0][0] if found else "none"
        sys.exit(f"{path}: the newest release is {newest}, the project's version is {version}: "
                 f"add '## [{version}] - YYYY-MM-DD' with its changes")
    if what == "appstream":
        for v, date, sections in found:
            print(f'    <release version="{v}" date="{date}">')
            print("      <description>")
            print("        <ul>")
            for _, items in sections:
                for item in items:
                    print(f"          <li>{escape(plain(item))}</li>")
            print("        </ul>")
            print("      </description>")
            print("    </release>")
    elif what == "debian":
        maintainer = sys.argv[4]
        for i, (v, date, sections) in enumerate(found):
            if i:
                print()
            print(f"toneria-anchor ({v}) stable; urgency=medium\n")
            for _, items in sections:
                for item in items:
                    print(textwrap.fill(plain(item), width=78, initial_indent="  * ", subsequent_indent="    "))
            # The changelog gives the day only; Debian wants a time, and noon in Japan is on that day
            # everywhere the program is made.
            day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(
                hour=12, tzinfo=datetime.timezone(datetime.timedelta(hours=9)))
            print(f"\n -- {maintainer}  {day.strftime('%a, %d %b %Y %H:%M:%S %z')}")
    else:
        _, date, sections = found[0]
        print(f"Toneria Anchor {version} ({date})")
        for title, items in sections:
            print(f"\n{title}:")
            for item in items:
                print(f"- {plain(item)}")


if __name__ == "__main__":
    main()
