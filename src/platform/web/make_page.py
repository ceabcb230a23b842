#!/usr/bin/env python3
"""Puts the calculator's web page together from the compiled program and the page's own files.

Writes OUT_DIR/toneria-anchor.html, one file with everything inlined that opens from disk, and
OUT_DIR/app/, the same page for serving as separate files (its script, style, program and formula
picture beside it, so that a strict Content-Security-Policy holds it), with a web app manifest, a
service worker, the icons and the copyright file, so that it can be installed on a home screen and
used offline. Both keep the formula picture apart from the program, which asks for it on first use. Each
carries its own policy in a meta element. Both carry the
copyright file, as the font licence of the glyphs asks; the served one also carries the users' guide
as its help (guide.txt), which would take the single file past its size."""
import argparse
import base64
import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import tempfile


def csp_hash(text):
    """The Content-Security-Policy source that allows an inline element of exactly this text."""
    return "sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def minified(text, name):
    """A script of the page with its comments gone and its local names shortened (terser, which
    changes no property and no global name), a third of the page otherwise and that much less for
    the browser to parse before the program starts."""
    terser = shutil.which("terser")
    if not terser:
        raise SystemExit("make_page.py: terser is missing (Debian package terser; scripts/install-deps.sh installs it)")
    # Debian's terser finds its libraries there, also when the Node.js on the path is not Debian's.
    env = dict(os.environ, NODE_PATH=os.pathsep.join(filter(None, [os.environ.get("NODE_PATH"), "/usr/share/nodejs"])))
    done = subprocess.run([terser, "--compress", "--mangle", "--ecma", "2020"], input=text, stdout=subprocess.PIPE,
                          env=env, text=True, encoding="utf-8")
    if done.returncode != 0 or not done.stdout.strip():
        raise SystemExit(f"make_page.py: terser could not minify {name}")
    return done.stdout.strip() + "\n"


def without_css_comments(page):
    """page.html with its style's comments dropped, which are for its readers here."""
    return re.sub(r"<style>.*?</style>", lambda m: re.sub(r"\n?[ \t]*/\*.*?\*/", "", m.group(0), flags=re.S), page,
                  count=1, flags=re.S)


def gzipped(data):
    """data gzipped as tightly as the format allows (zopfli: a twentieth smaller than zlib's best,
    which keeps the single file within its budget). Deterministic, as zlib's with mtime=0."""
    zopfli = shutil.which("zopfli")
    if not zopfli:
        raise SystemExit("make_page.py: zopfli is missing (Debian package zopfli; scripts/install-deps.sh installs it)")
    with tempfile.TemporaryDirectory() as tmp:
        raw = pathlib.Path(tmp) / "program.wasm"
        raw.write_bytes(data)
        return subprocess.run([zopfli, "--i15", "-c", str(raw)], stdout=subprocess.PIPE, check=True).stdout


def inline_script(text):
    # A script element ends at the first "</script", wherever it stands.
    return text.replace("</script", "<\\/script")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--page-dir", required=True, type=pathlib.Path, help="folder of page.html, page.js, ...")
    ap.add_argument("--program-js", required=True, type=pathlib.Path)
    ap.add_argument("--program-wasm", required=True, type=pathlib.Path)
    ap.add_argument("--formula", required=True, type=pathlib.Path,
                    help="the formula picture, which the page keeps apart from the program")
    ap.add_argument("--icons", required=True, type=pathlib.Path, help="folder of the desktop icons")
    ap.add_argument("--copyright", required=True, type=pathlib.Path,
                    help="the program's terms and the font licence its glyphs come under")
    ap.add_argument("--guide", required=True, type=pathlib.Path,
                    help="the users' guide in Japanese, the served page's help")
    ap.add_argument("--version", required=True)
    ap.add_argument("--out-dir", required=True, type=pathlib.Path)
    args = ap.parse_args()

    page = without_css_comments((args.page_dir / "page.html").read_text(encoding="utf-8"))
    page_js = minified((args.page_dir / "page.js").read_text(encoding="utf-8"), "page.js")
    start_js = minified((args.page_dir / "start.js").read_text(encoding="utf-8"), "start.js")
    program_js = minified(args.program_js.read_text(encoding="utf-8"), "the program's JavaScript")
    wasm = gzipped(args.program_wasm.read_bytes())
    formula = gzipped(args.formula.read_bytes())
    svg_path = args.icons / "scalable" / "io.github.toneria.Anchor.svg"
    png_path = args.icons / "256x256" / "io.github.toneria.Anchor.png"
    maskable_path = args.icons / "maskable" / "io.github.toneria.Anchor.png"
    ico_path = args.icons / "windows" / "io.github.toneria.Anchor.ico"
    svg = svg_path.read_bytes()
    copyright_text = args.copyright.read_text(encoding="utf-8")
    scripts = (("@PAGE_JS@", "page.js", page_js), ("@PROGRAM_JS@", "toneria-anchor.js", program_js),
               ("@START_JS@", "start.js", start_js))

    known = {"@VERSION@", "@CSP@", "@HEAD_EXTRA@", "@ICON_HREF@", "@COPYRIGHT@", "@WASM_GZIP_BASE64@",
             "@FORMULA_GZIP_BASE64@"} | {k for k, _, _ in scripts}
    for key in set(re.findall(r"@[A-Z_]+@", page)) - known:
        raise SystemExit(f"make_page.py: {key} in page.html is filled by nothing")

    def fill(served, head_extra, icon_href):
        """The page, and for the served variant the files its elements name: (html, {name: text})."""
        out = page
        files = {}
        hashes = {"script-src": [], "style-src": []}
        style = re.search(r"<style>(.*?)</style>", out, re.S)
        if not style:
            raise SystemExit("make_page.py: page.html has no <style> element")
        if served:
            files["page.css"] = style.group(1).lstrip("\n")
            out = out.replace(style.group(0), '<link rel="stylesheet" href="page.css">')
        else:
            hashes["style-src"].append(csp_hash(style.group(1)))
        for i, (key, name, text) in enumerate(scripts):
            element = f"<script>\n{key}\n</script>"
            if element not in out:
                raise SystemExit(f"make_page.py: page.html has no element {element!r}")
            if served:
                # One file, deferred: a request each would cost the start a round trip each. The page's
                # own script comes first, so its "use strict" holds for all of it.
                files.setdefault("toneria-anchor.js", "")
                files["toneria-anchor.js"] += text
                out = out.replace(element, '<script src="toneria-anchor.js" defer></script>' if i == 0 else "")
            else:
                body = "\n" + inline_script(text) + "\n"
                hashes["script-src"].append(csp_hash(body))
                out = out.replace(element, f"<script>{body}</script>")
        for element_id, key, packed in (("program-wasm", "@WASM_GZIP_BASE64@", wasm),
                                        ("formula-picture", "@FORMULA_GZIP_BASE64@", formula)):
            data = f'<script type="application/octet-stream" id="{element_id}">{key}</script>'
            if data not in out:
                raise SystemExit(f"make_page.py: page.html has no element {element_id}")
            out = out.replace(data, "" if served else data.replace(key, base64.b64encode(packed).decode("ascii")))
        if served:
            # Whoever hosts it may send the same policy as a header; it allows only the page's own files.
            policy = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
                      "connect-src 'self'; manifest-src 'self'; worker-src 'self'; object-src 'none'; base-uri 'self'; "
                      "form-action 'none'")
        else:
            # Only its own scripts and style, by their hashes; data: for its icon and for the browser's own
            # base64 decoder; nothing from any network.
            policy = ("default-src 'none'; script-src " + " ".join(f"'{h}'" for h in hashes["script-src"]) +
                      " 'wasm-unsafe-eval'; style-src " + " ".join(f"'{h}'" for h in hashes["style-src"]) +
                      "; img-src data:; connect-src data:; base-uri 'none'; form-action 'none'")
        for key, value in (
            ("@VERSION@", args.version),
            ("@CSP@", f'<meta http-equiv="Content-Security-Policy" content="{policy}">'),
            ("@HEAD_EXTRA@", head_extra),
            ("@ICON_HREF@", icon_href),
            ("@COPYRIGHT@", inline_script(copyright_text)),
        ):
            if key not in out:
                raise SystemExit(f"make_page.py: {key} is missing from page.html")
            out = out.replace(key, value)
        return out, files

    args.out_dir.mkdir(parents=True, exist_ok=True)
    single, _ = fill(False, "", "data:image/svg+xml;base64," + base64.b64encode(svg).decode("ascii"))
    (args.out_dir / "toneria-anchor.html").write_text(single, encoding="utf-8")

    app = args.out_dir / "app"
    if app.exists():
        shutil.rmtree(app)
    app.mkdir()
    served, files = fill(
        True,
        '<link rel="manifest" href="manifest.webmanifest">\n'
        '<link rel="apple-touch-icon" href="icon-256.png">\n'
        '<link rel="help" href="guide.txt" hreflang="ja" type="text/plain">\n'
        # The program is fetched from the start, beside the scripts, not once they have run.
        '<link rel="preload" href="toneria-anchor.wasm.gzip" as="fetch" crossorigin>',
        "icon.svg",
    )
    (app / "index.html").write_text(served, encoding="utf-8")
    for name, text in files.items():
        (app / name).write_text(text, encoding="utf-8")
    (app / "toneria-anchor.wasm.gzip").write_bytes(wasm)
    (app / "formula.dib.gzip").write_bytes(formula)
    shutil.copyfile(svg_path, app / "icon.svg")
    shutil.copyfile(png_path, app / "icon-256.png")
    shutil.copyfile(maskable_path, app / "icon-maskable-512.png")
    # Browsers ask for /favicon.ico of their own accord; the worker answers it from its cache.
    shutil.copyfile(ico_path, app / "favicon.ico")
    shutil.copyfile(args.copyright, app / "copyright.txt")
    # With a byte-order mark a browser shows the UTF-8 text as such, whatever the server calls it.
    (app / "guide.txt").write_bytes(b"\xef\xbb\xbf" + args.guide.read_bytes())
    manifest = {
        # The installed app's identity: its scope, whatever start_url becomes later.
        "id": "./",
        "name": "ﾄﾈﾘｱｱﾝｶｰ",
        "short_name": "ﾄﾈﾘｱｱﾝｶｰ",
        "description": "Resin-capsule bonded anchor strength calculator",
        "lang": "ja",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": "#ffffff",
        "theme_color": "#ffffff",
        "icons": [
            {"src": "icon-256.png", "sizes": "256x256", "type": "image/png"},
            {"src": "icon.svg", "sizes": "any", "type": "image/svg+xml"},
            {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
        ],
    }
    (app / "manifest.webmanifest").write_text(json.dumps(manifest, ensure_ascii=False, indent=2) + "\n",
                                              encoding="utf-8")
    # The worker caches every file of the page; its cache is named after what they hold, so a new
    # build replaces the old one on the next visit.
    cached = ["index.html"] + sorted(n.name for n in app.iterdir() if n.name != "index.html")
    digest = hashlib.sha256()
    for name in cached:
        digest.update(name.encode() + b"\0" + (app / name).read_bytes())
    worker = (args.page_dir / "sw.js").read_text(encoding="utf-8")
    for key, value in (("@VERSION@", f"{args.version}-{digest.hexdigest()[:12]}"),
                       ("@FILES@", json.dumps(["./"] + [f"./{n}" for n in cached]))):
        if key not in worker:
            raise SystemExit(f"make_page.py: {key} is missing from sw.js")
        worker = worker.replace(key, value)
    (app / "sw.js").write_text(worker, encoding="utf-8")


if __name__ == "__main__":
    main()
