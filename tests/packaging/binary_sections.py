#!/usr/bin/env python3
"""The embedded resources of a built program sit in a read-only section, and no section of it is both
writable and executable; for a Windows program also that the loader may place it anywhere with a high
entropy, and that its data is never run (DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT, with relocations).

Usage: binary_sections.py PROGRAM RESOURCE...   (ELF or PE; the resources are the files embedded)
The sections holding the resources are found by their bytes, so a stripped program is checked too."""
import struct
import sys


def elf_sections(data):
    if data[4] != 2 or data[5] != 1:
        sys.exit("only 64-bit little-endian ELF files are read")
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    raw = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]
    strtab = raw[shstrndx]
    out = []
    for name, kind, flags, _addr, offset, size, *_ in raw:
        end = data.index(b"\0", strtab[4] + name)
        label = data[strtab[4] + name:end].decode()
        nobits = kind == 8  # SHT_NOBITS: no bytes in the file
        out.append(dict(name=label, start=offset, end=offset + (0 if nobits else size),
                        write=bool(flags & 0x1), execute=bool(flags & 0x4)))
    return out, []


def pe_sections(data):
    pe, = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit("no PE signature")
    _machine, count, _time, _symbols, _nsym, optional_size, _chars = struct.unpack_from("<HHIIIHH", data, pe + 4)
    optional = pe + 24
    magic, = struct.unpack_from("<H", data, optional)
    if magic != 0x20B:
        sys.exit("not a PE32+ (64-bit) program")
    dll_characteristics, = struct.unpack_from("<H", data, optional + 70)
    problems = []
    for flag, name in [(0x40, "DYNAMIC_BASE"), (0x20, "HIGH_ENTROPY_VA"), (0x100, "NX_COMPAT")]:
        if not dll_characteristics & flag:
            problems.append(f"the PE header lacks {name}")
    out = []
    table = optional + optional_size
    for i in range(count):
        name, _vsize, _vaddr, raw_size, raw_at, _r, _l, _nr, _nl, chars = struct.unpack_from(
            "<8sIIIIIIHHI", data, table + 40 * i)
        out.append(dict(name=name.rstrip(b"\0").decode(), start=raw_at, end=raw_at + raw_size,
                        write=bool(chars & 0x80000000), execute=bool(chars & 0x20000000)))
    # An address-space layout the loader may move needs the relocations to move it by.
    if not any(s["name"] == ".reloc" for s in out):
        problems.append("no .reloc section: DYNAMIC_BASE cannot take effect")
    return out, problems


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    data = open(sys.argv[1], "rb").read()
    if data[:4] == b"\x7fELF":
        sections, problems = elf_sections(data)
    elif data[:2] == b"MZ":
        sections, problems = pe_sections(data)
    else:
        sys.exit(f"{sys.argv[1]}: neither ELF nor PE")
    for s in sections:
        if s["write"] and s["execute"]:
            problems.append(f"section {s['name']} is writable and executable")
    for resource in sys.argv[2:]:
        probe = open(resource, "rb").read()[:256]
        at = data.find(probe)
        if at < 0:
            problems.append(f"{resource}: its bytes are not in the program")
            continue
        holder = [s for s in sections if s["start"] <= at < s["end"]]
        if not holder:
            problems.append(f"{resource}: in no section")
        elif holder[0]["write"] or holder[0]["execute"]:
            kind = "writable" if holder[0]["write"] else "executable"
            problems.append(f"{resource}: in section {holder[0]['name']}, which is {kind}")
        else:
            print(f"{resource}: in the read-only section {holder[0]['name']}")
    for p in problems:
        print(f"FAIL: {sys.argv[1]}: {p}")
    sys.exit(1 if problems else 0)


main()
