#!/usr/bin/env python3
"""Every relative link and image in the repository's Markdown files must resolve: the file or folder
it names exists, and a #fragment names a heading of that Markdown file (as GitHub makes anchors).
Links with a scheme (https:, mailto:) are left alone: nothing here may reach the network.

Usage: check-links.py [REPO]   (default: the repository this script is in); exit 1 and one line per
broken link, FILE:LINE: TARGET: why."""
import pathlib
import re
import subprocess
import sys

INLINE = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
FENCE = re.compile(r"^\s{0,3}(```|~~~)")
HEADING = re.compile(r"^\s{0,3}#{1,6}\s+(.*?)\s*#*\s*$")


def markdown_files(repo):
    try:
        out = subprocess.run(["git", "-C", str(repo), "ls-files", "--cached", "--others", "--exclude-standard",
                              "*.md"], capture_output=True, text=True, check=True).stdout
        names = [n for n in out.splitlines() if n]
    except (OSError, subprocess.CalledProcessError):
        names = [str(p.relative_to(repo)) for p in repo.rglob("*.md")]
    return sorted(repo / n for n in names if "node_modules/" not in n and (repo / n).is_file())


def prose_lines(text, keep_code=False):
    """(line number, line) outside fenced code blocks; inline code spans blanked out unless kept."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield number, line if keep_code else re.sub(r"`[^`]*`", lambda m: " " * len(m.group(0)), line)


def anchor(heading):
    # GitHub: lower case, drop everything but letters, digits, '-', '_' and spaces, spaces to '-'.
    text = re.sub(r"`([^`]*)`", r"\1", heading)
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"[^\w\- ]", "", text.lower())
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path not in cache:
        found, seen = set(), {}
        for _, line in prose_lines(path.read_text(encoding="utf-8"), keep_code=True):
            m = HEADING.match(line)
            if m:
                base = anchor(m.group(1))
                n = seen.get(base, 0)
                seen[base] = n + 1
                found.add(base if n == 0 else f"{base}-{n}")
        cache[path] = found
    return cache[path]


def check(repo):
    problems = []
    for md in markdown_files(repo):
        rel = md.relative_to(repo)
        for number, line in prose_lines(md.read_text(encoding="utf-8")):
            targets = INLINE.findall(line)
            m = REFERENCE.match(line)
            if m:
                targets.append(m.group(1))
            for target in targets:
                if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target) or target.startswith("//"):
                    continue
                path_part, _, fragment = target.partition("#")
                dest = (md.parent / path_part).resolve() if path_part else md
                where = f"{rel}:{number}: {target}"
                if path_part and not dest.exists():
                    problems.append(f"{where}: no such file")
                elif repo.resolve() not in (dest, *dest.parents):
                    problems.append(f"{where}: outside the repository")
                elif fragment and dest.suffix == ".md" and fragment not in anchors(dest):
                    problems.append(f"{where}: no heading with that anchor in {dest.relative_to(repo.resolve())}")
    return problems


def main():
    repo = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    problems = check(repo.resolve())
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} broken link(s) in the Markdown files", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
