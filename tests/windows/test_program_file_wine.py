"""What the built programs declare in their own file, read with objdump, which knows nothing of
how the build wrote it."""
import os
import re
import struct
import subprocess

import pytest

from conftest import BUILD

LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800
# Offsets of Size and DependentLoadFlags in the load configuration, and its oldest full size.
LOAD_CONFIG = {"PE32+": (78, 0x70), "PE32": (54, 0x48)}


def objdump(*args):
    return subprocess.run(["x86_64-w64-mingw32-objdump", *args], check=True, capture_output=True,
                          text=True).stdout


def read_at(program, rva, size):
    """The bytes at an address of the loaded image, from the section that holds it."""
    base = int(re.search(r"^ImageBase\s+([0-9a-f]+)", objdump("-p", program), re.M).group(1), 16)
    for line in objdump("-h", program).splitlines():
        fields = line.split()
        if len(fields) >= 7 and fields[0].isdigit():
            length, vma, offset = int(fields[2], 16), int(fields[3], 16) - base, int(fields[5], 16)
            if vma <= rva and rva + size <= vma + length:
                with open(program, "rb") as f:
                    f.seek(offset + rva - vma)
                    return f.read(size)
    raise AssertionError(f"address {rva:#x} is in no section of {program}")


@pytest.mark.parametrize("name", ["TAVDashboard.exe", "TAVDashboard-loopback.exe"])
def test_imports_are_looked_for_in_system32_only(name):
    """Windows reads DependentLoadFlags only through the header's load-configuration entry: an
    empty entry, or a structure too short for the field, would leave the program folder first in
    the DLL search (Wine ignores the flag, so only the file can show it)."""
    program = os.path.join(BUILD, name)
    header = objdump("-p", program)
    kind = re.search(r"^Magic\s+\S+\s+\((PE32\+?)\)", header, re.M).group(1)
    entry = re.search(r"^Entry a ([0-9a-f]+) ([0-9a-f]+) Load Configuration Directory", header, re.M)
    rva, size = int(entry.group(1), 16), int(entry.group(2), 16)
    flags_at, full_size = LOAD_CONFIG[kind]
    assert rva != 0 and size == full_size
    config = read_at(program, rva, size)
    assert struct.unpack_from("<I", config, 0)[0] == size
    assert struct.unpack_from("<H", config, flags_at)[0] == LOAD_LIBRARY_SEARCH_SYSTEM32
