#!/usr/bin/env python3
"""Puts the calculator's web page together from the compiled program and the page's own files.

Writes OUT_DIR/toneria-anchor.html, one file with everything inlined that opens from disk, and
OUT_DIR/app/, the same page for serving, with a web app manifest, a service worker, the icons and the
copyright file, so that it can be installed on a home screen and used offline. Both carry the
copyright file, as the font licence of the glyphs asks, and the users' guide as the page's help."""
import argparse
import base64
import gzip
import hashlib
import json
import pathlib
import shutil


def inline_script(text):
    # A script element ends at the first "</script", wherever it stands.
    return text.replace("</script", "<\\/script")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--page-dir", required=True, type=pathlib.Path, help="folder of page.html, page.js, ...")
    ap.add_argument("--program-js", required=True, type=pathlib.Path)
    ap.add_argument("--program-wasm", required=True, type=pathlib.Path)
    ap.add_argument("--icons", required=True, type=pathlib.Path, help="folder of the desktop icons")
    ap.add_argument("--copyright", required=True, type=pathlib.Path,
                    help="the program's terms and the font licence its glyphs come under")
    ap.add_argument("--guide", required=True, type=pathlib.Path,
                    help="the users' guide in Japanese, carried in the page as its help")
    ap.add_argument("--version", required=True)
    ap.add_argument("--out-dir", required=True, type=pathlib.Path)
    args = ap.parse_args()

    page = (args.page_dir / "page.html").read_text(encoding="utf-8")
    page_js = (args.page_dir / "page.js").read_text(encoding="utf-8")
    start_js = (args.page_dir / "start.js").read_text(encoding="utf-8")
    program_js = args.program_js.read_text(encoding="utf-8")
    # mtime=0: the same program gives the same page, byte for byte.
    wasm = gzip.compress(args.program_wasm.read_bytes(), compresslevel=9, mtime=0)
    svg_path = args.icons / "scalable" / "io.github.toneria.Anchor.svg"
    png_path = args.icons / "256x256" / "io.github.toneria.Anchor.png"
    svg = svg_path.read_bytes()
    copyright_text = args.copyright.read_text(encoding="utf-8")
    guide_text = args.guide.read_text(encoding="utf-8")

    def fill(head_extra, icon_href):
        out = page
        for key, value in (
            ("@VERSION@", args.version),
            ("@HEAD_EXTRA@", head_extra),
            ("@ICON_HREF@", icon_href),
            ("@PAGE_JS@", inline_script(page_js)),
            ("@START_JS@", inline_script(start_js)),
            ("@PROGRAM_JS@", inline_script(program_js)),
            ("@WASM_GZIP_BASE64@", base64.b64encode(wasm).decode("ascii")),
            ("@COPYRIGHT@", inline_script(copyright_text)),
            ("@GUIDE@", inline_script(guide_text)),
        ):
            if key not in out:
                raise SystemExit(f"make_page.py: {key} is missing from page.html")
            out = out.replace(key, value)
        return out

    args.out_dir.mkdir(parents=True, exist_ok=True)
    single = fill("", "data:image/svg+xml;base64," + base64.b64encode(svg).decode("ascii"))
    (args.out_dir / "toneria-anchor.html").write_text(single, encoding="utf-8")

    app = args.out_dir / "app"
    if app.exists():
        shutil.rmtree(app)
    app.mkdir()
    served = fill(
        '<link rel="manifest" href="manifest.webmanifest">\n'
        '<link rel="apple-touch-icon" href="icon-256.png">',
        "icon.svg",
    )
    (app / "index.html").write_text(served, encoding="utf-8")
    shutil.copyfile(svg_path, app / "icon.svg")
    shutil.copyfile(png_path, app / "icon-256.png")
    shutil.copyfile(args.copyright, app / "copyright.txt")
    manifest = {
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
        ],
    }
    (app / "manifest.webmanifest").write_text(json.dumps(manifest, ensure_ascii=False, indent=2) + "\n",
                                              encoding="utf-8")
    # The cache is named after what it holds, so a new build replaces the old one on the next visit.
    digest = hashlib.sha256()
    for name in ("index.html", "manifest.webmanifest", "icon.svg", "icon-256.png", "copyright.txt"):
        digest.update((app / name).read_bytes())
    worker = (args.page_dir / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("@CACHE_NAME@", f"toneria-anchor-{args.version}-{digest.hexdigest()[:12]}")
    (app / "sw.js").write_text(worker, encoding="utf-8")


if __name__ == "__main__":
    main()
