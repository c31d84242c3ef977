#!/usr/bin/env python3
"""Points a linked Windows program's load-configuration entry at its _load_config_used structure.

    pe_load_config.py PROGRAM.exe PROGRAM.map

The linker of Debian 12's mingw-w64 leaves the entry empty, so Windows would never read the
structure's DependentLoadFlags (src/load_config_win32.cpp). The structure's address comes from
the linker's map (the program itself is stripped); its size is the structure's own first field.
Running it twice leaves the same file.
"""
import re
import struct
import sys

LOAD_CONFIG_ENTRY = 10


def headers(data):
    """(offset of the data directories, image base, sections as (rva, size, file offset))."""
    if data[:2] != b"MZ":
        raise ValueError("not a Windows program")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    count, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    if magic == 0x20B:  # PE32+
        image_base, directories = struct.unpack_from("<Q", data, optional + 24)[0], optional + 112
    elif magic == 0x10B:  # PE32
        image_base, directories = struct.unpack_from("<I", data, optional + 28)[0], optional + 96
    else:
        raise ValueError("unknown optional header")
    sections = []
    for i in range(count):
        _, virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<8sIIII", data, optional + optional_size + 40 * i)
        sections.append((rva, max(virtual_size, raw_size), raw_offset))
    return directories, image_base, sections


def file_offset(sections, rva):
    for start, size, raw in sections:
        if start <= rva < start + size:
            return raw + rva - start
    raise ValueError(f"address {rva:#x} is in no section")


def main(program, map_file):
    with open(map_file, encoding="utf-8", errors="replace") as f:
        # "0x0000000140004020    _load_config_used" (one more underscore on 32-bit Windows)
        found = re.search(r"^\s+0x([0-9a-fA-F]+)\s+_?_load_config_used\s*$", f.read(), re.M)
    if not found:
        sys.exit(f"{map_file}: no _load_config_used: is load_config_win32.cpp linked in?")
    with open(program, "rb") as f:
        data = bytearray(f.read())
    directories, image_base, sections = headers(data)
    rva = int(found.group(1), 16) - image_base
    size = struct.unpack_from("<I", data, file_offset(sections, rva))[0]
    struct.pack_into("<II", data, directories + 8 * LOAD_CONFIG_ENTRY, rva, size)
    with open(program, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
