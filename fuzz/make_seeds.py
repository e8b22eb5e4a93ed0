#!/usr/bin/env python3
"""Writes the seed corpus of the harnesses into fuzz/corpus/<harness>/.

Usage: make_seeds.py <the resource file the build made (build/rux.res)>
The seeds are small valid inputs, plus the damaged ones that once crashed the program."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def write(harness, name, data):
    d = os.path.join(HERE, "corpus", harness)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def association(ext, command, prompt):
    ext = ext.encode()
    command = command.encode()
    return (struct.pack("<H", 1001) + bytes([len(ext)]) + ext.ljust(4, b"\0")
            + bytes([len(command)]) + command + bytes([prompt]))


def association_list(items):
    return struct.pack("<hhh", len(items), 10, 5) + b"".join(items)


def config(palette, items):
    prefs = bytes([3]) + b"*.*".ljust(12, b"\0") + struct.pack("<6H", 0, 0, 0, 0, 0xFF, 0)
    spare = bytes(80)
    out = b"RUX30 Configuration File" + prefs + spare + bytes([len(palette)]) + palette
    if items is not None:
        out += association_list(items)
    return out


# A group promising 65,281 subviews that holds a list viewer cut after its two scroll bar links.
CUT_LIST_VIEWER = bytes.fromhex(
    "0600000000000a000100000000000000000001000000ff0001ff05000000"
    "00000a000100000000000000000001000000ff0001ff010000")


def main():
    res = open(sys.argv[1], "rb").read()
    palette = bytes(range(1, 64))
    edit = association(".TXT", "EDIT.EXE", 0)
    write("ConfigFileFuzzer", "no-list", config(palette, None))
    write("ConfigFileFuzzer", "empty-list", config(b"", []))
    write("ConfigFileFuzzer", "two-items",
          config(palette, [edit, association(".", "VIEW -n", 1)]))
    write("ConfigFileFuzzer", "cut-list-viewer",
          config(b"", None) + struct.pack("<hhh", 1, 10, 5) + CUT_LIST_VIEWER)

    write("StreamFuzzer", "resource-file", b"\x01" + res)
    write("StreamFuzzer", "appended", b"\x02\x10" + b"\x7fELF program" + res
          + b"RUXRSRC1" + struct.pack("<I", len(res)))
    # Every object of the resource file alone, as a stream of objects.
    _, total, index = struct.unpack("<4sII", res[:12])
    pos = index + 2
    count, _, _ = struct.unpack("<hhh", res[pos:pos + 6])
    pos += 6
    for _ in range(count):
        at, size = struct.unpack("<ii", res[pos:pos + 8])
        n = res[pos + 8]
        key = res[pos + 9:pos + 9 + n].decode()
        pos += 9 + n
        write("StreamFuzzer", "object-" + key, b"\x00" + res[at:at + size])
    write("StreamFuzzer", "associations",
          b"\x00" + struct.pack("<H", 1002) + association_list([edit]))
    write("StreamFuzzer", "cut-list-viewer", b"\x00" + CUT_LIST_VIEWER)

    codes = open(os.path.join(DATA, "CODES.RUX"), "rb").read()
    maps = open(os.path.join(DATA, "UNICODE.RUX"), "rb").read()
    tables = open(os.path.join(DATA, "TABLES.RUX"), "rb").read()
    write("CodeTablesFuzzer", "shipped",
          struct.pack("<HH", len(codes), len(maps)) + codes + maps + tables)
    small = b"2\r\nOne\r\nTwo\r\n"
    write("CodeTablesFuzzer", "two-codes", struct.pack("<HH", len(small), 0) + small + tables[:512])
    # The pivot code and one other with maps of their own, the first cut short.
    alt = maps[maps.index(b"code Alternative"):maps.index(b"code Windows-1251")]
    one = b"code One\r\n" + b"".join(
        b"%X0: " % row + b" ".join(b"%04X" % (0x400 + row * 16 + i) for i in range(16)) + b"\r\n"
        for row in range(8, 16))
    write("CodeTablesFuzzer", "two-codes-with-maps",
          struct.pack("<HH", len(small), len(alt) + len(one) - 40) + small + alt + one[:-40]
          + tables[:512])

    write("HostNameFuzzer", "mixed",
          "README.TXT/readme.txt/Long File Name.text/сон.txt/a.b.c/.hidden/ёжик.txt/"
          "x\u20ac.txt/program/LONGFI~1.TXT/longfile1.txt/longfile2.txt".encode() + b"/bad\xff.txt")
    write("HostNameFuzzer", "aliases",
          "/".join("report number %d.text" % i for i in range(12)).encode())

    write("KeyDecoderFuzzer", "keys",
          b"\x01a\x1b[A\x1bOP\x1b[1;5A\x1b[13;5u\x1b[127;5u\x1bOm\x1b[15;2~"
          + "жЖ".encode() + b"\x1bx\x1b\xff\x40\x1b[<0;10;5M\x1b[<0;10;5m\r\x7f\x08")
    write("KeyDecoderFuzzer", "lone-escapes", b"\x00\x1b\xff\x1e\x1b[\xff\x1e\x1bO\xff\x1e")


if __name__ == "__main__":
    main()
