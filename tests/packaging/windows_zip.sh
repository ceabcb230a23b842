#!/usr/bin/env bash
# The Windows download: cpack makes one zip holding one folder with the program, the README and every
# licence, and the program in it is the one the build made, stripped, and needs no DLL of its own.
# Usage: windows_zip.sh BUILD_DIR
set -euo pipefail
build=$1
cd "$build"
rm -f toneria-anchor-*-windows-x64.zip
cpack -G ZIP >cpack.log 2>&1 || { cat cpack.log; exit 1; }
zip=$(ls toneria-anchor-*-windows-x64.zip)
python3 - "$zip" <<'PY'
import re, subprocess, sys, tempfile, zipfile
path = sys.argv[1]
top = path[:-len(".zip")]
want = ["toneria-anchor.exe", "README.txt", "licenses/toneria-anchor.txt",
        "licenses/IPA_Font_License_Agreement_v1.0.txt", "licenses/gcc-runtime.txt",
        "licenses/mingw-w64-runtime.txt"]
with zipfile.ZipFile(path) as z:
    names = [n for n in z.namelist() if not n.endswith("/")]
    missing = [w for w in want if f"{top}/{w}" not in names]
    stray = [n for n in names if not n.startswith(top + "/")]
    if missing or stray:
        sys.exit(f"{path}: missing {missing}, outside the top folder {stray}")
    # Notepad before Windows 10 1903 takes UTF-8 without a byte-order mark for code page 932.
    for n in names:
        if n.endswith(".txt") and not z.read(n).startswith(b"\xef\xbb\xbf"):
            sys.exit(f"{n} has no UTF-8 byte-order mark")
    readme = z.read(f"{top}/README.txt").decode("utf-8-sig")
    # The Japanese part is README.ja.md itself, formulas included.
    for text in ["トネリアアンカー", "toneria-anchor.exe", "English", "レジストリ", "Pa1 = τa × π × D × Le × φ1"]:
        if text not in readme:
            sys.exit(f"README.txt does not mention {text}")
    if "\r\n" not in readme or re.search(r"[^\r]\n", readme):
        sys.exit("README.txt does not have Windows line ends throughout")
    if "@PROJECT_VERSION@" in readme:
        sys.exit("README.txt still holds a placeholder")
    with tempfile.TemporaryDirectory() as d:
        exe = z.extract(f"{top}/toneria-anchor.exe", d)
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True, text=True,
                              check=True).stdout
        dlls = sorted(set(re.findall(r"DLL Name: (\S+)", dump)))
        system = {"ADVAPI32.dll", "GDI32.dll", "IMM32.dll", "KERNEL32.dll", "msvcrt.dll", "USER32.dll"}
        extra = [d for d in dlls if d not in system]
        if extra:
            sys.exit(f"toneria-anchor.exe needs DLLs that Windows does not have: {extra}")
        # Imported by name, a function of Windows 10 1607 makes an older Windows refuse the program
        # with a loader error instead of the program's own message naming the version it needs.
        late = [f for f in ["GetDpiForWindow", "AdjustWindowRectExForDpi", "GetDpiForSystem"]
                if re.search(rf"\b{f}\b", dump)]
        if late:
            sys.exit(f"toneria-anchor.exe imports {late} by name")
        headers = subprocess.run(["x86_64-w64-mingw32-objdump", "-h", exe], capture_output=True,
                                 text=True, check=True).stdout
        if ".debug_info" in headers:
            sys.exit("toneria-anchor.exe in the zip is not stripped")
        rc = subprocess.run(["x86_64-w64-mingw32-windres", "-i", exe, "-O", "rc"], capture_output=True,
                            text=True, check=True).stdout
        version = re.search(r"toneria-anchor-([0-9.]+)-windows-x64", top).group(1)
        for what, text in [("an icon", "RT_GROUP_ICON"), ("a manifest", "RT_MANIFEST"),
                           ("per-monitor DPI awareness", "PerMonitorV2"),
                           ("the common controls 6", "Microsoft.Windows.Common-Controls"),
                           ("its version", f'VALUE "FileVersion", "{version}"')]:
            if text not in rc:
                sys.exit(f"toneria-anchor.exe carries no {what} ({text})")
        languages = set(re.findall(r"^LANGUAGE (\d+), (\d+)", rc, re.M))
        if languages != {("17", "1")}:
            sys.exit(f"toneria-anchor.exe's resources are not all Japanese (1041): {languages}")
print(f"{path}: {len(names)} files, DLLs {', '.join(dlls)}")
PY
