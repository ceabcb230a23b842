#!/usr/bin/env bash
# The release folder that scripts/release.sh made: exactly the expected files, their checksums, and
# the project's one version number on every one of them: the package's control file and its
# metainfo, the zip's name, README, version resource and manifest, the page and its worker's cache.
# Usage: release_check.sh OUT
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
out=$1
version=$(sed -n 's/^project(toneria_anchor VERSION \([0-9][0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
cd "$out"
sha256sum --quiet -c SHA256SUMS || { echo "FAIL: SHA256SUMS does not match the files"; exit 1; }
python3 - "$version" <<'PY'
import io, os, re, subprocess, sys, tarfile, zipfile
v = sys.argv[1]
fail = []
want = sorted([f"toneria-anchor_{v}_amd64.deb", f"toneria-anchor-{v}-windows-x64.zip", f"toneria-anchor-{v}.html",
               f"toneria-anchor-{v}-web-app.zip", f"toneria-anchor-{v}-notes.txt", "SHA256SUMS"])
have = sorted(os.listdir("."))
if have != want:
    fail.append(f"the folder holds {have}, expected {want}")
summed = sorted(line.split(None, 1)[1].strip() for line in open("SHA256SUMS"))
if summed != sorted(n for n in want if n != "SHA256SUMS"):
    fail.append(f"SHA256SUMS covers {summed}")
if fail:
    sys.exit("FAIL: " + "; ".join(fail))

deb = f"toneria-anchor_{v}_amd64.deb"
control = subprocess.run(["dpkg-deb", "-f", deb, "Version"], capture_output=True, text=True, check=True).stdout.strip()
if control != v:
    fail.append(f"{deb}: Version {control}")
data = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True, check=True).stdout
with tarfile.open(fileobj=io.BytesIO(data)) as t:
    meta = t.extractfile("./usr/share/metainfo/io.github.toneria.Anchor.metainfo.xml").read().decode()
releases = re.findall(r'<release version="([^"]+)"', meta)
if not releases or releases[0] != v:
    fail.append(f"{deb}: the metainfo's newest release is {releases[:1]}")

zip_name = f"toneria-anchor-{v}-windows-x64.zip"
top = zip_name[:-4]
with zipfile.ZipFile(zip_name) as z:
    readme = z.read(f"{top}/README.txt").decode("utf-8-sig")
    exe = z.read(f"{top}/toneria-anchor.exe")
if f"(Toneria Anchor) {v} for Windows" not in readme:
    fail.append(f"{zip_name}: README.txt does not name version {v}")
if f'name="io.github.toneria.Anchor" version="{v}.0"'.encode() not in exe:
    fail.append(f"{zip_name}: the manifest in toneria-anchor.exe does not carry version {v}.0")
major, minor, patch = (int(x) for x in v.split("."))
# VS_FIXEDFILEINFO: the signature, then the struct version, then FILEVERSION as two DWORDs (MS, LS).
fixed = b"\xbd\x04\xef\xfe\x00\x00\x01\x00" + ((major << 16) | minor).to_bytes(4, "little") + (patch << 16).to_bytes(4, "little")
if fixed not in exe:
    fail.append(f"{zip_name}: the version resource of toneria-anchor.exe is not {v}.0")

page = open(f"toneria-anchor-{v}.html", encoding="utf-8").read()
if f'<meta name="version" content="{v}">' not in page:
    fail.append(f"toneria-anchor-{v}.html does not name version {v}")
app = f"toneria-anchor-{v}-web-app"
with zipfile.ZipFile(f"{app}.zip") as z:
    names = z.namelist()
    for need in ("index.html", "sw.js", "manifest.webmanifest"):
        if f"{app}/{need}" not in names:
            fail.append(f"{app}.zip has no {need}")
    worker = z.read(f"{app}/sw.js").decode() if f"{app}/sw.js" in names else ""
    index = z.read(f"{app}/index.html").decode() if f"{app}/index.html" in names else ""
    guide = z.read(f"{app}/guide.txt").decode("utf-8-sig") if f"{app}/guide.txt" in names else ""
if "Pa1 = τa × π × D × Le × φ1" not in guide or 'rel="help" href="guide.txt"' not in index:
    fail.append(f"{app}.zip does not carry the Japanese guide as the page's help")
if not re.search(rf"'{re.escape(v)}-[0-9a-f]+'", worker):
    fail.append(f"{app}.zip: the service worker's cache is not named after version {v}")
if f'<meta name="version" content="{v}">' not in index:
    fail.append(f"{app}.zip: index.html does not name version {v}")

notes = open(f"toneria-anchor-{v}-notes.txt", encoding="utf-8").read()
if not notes.startswith(f"Toneria Anchor {v} ("):
    fail.append(f"the release notes do not start with version {v}")
for f in fail:
    print("FAIL:", f)
sys.exit(1 if fail else 0)
PY
echo "release folder $out: version $version on every file"
