#!/usr/bin/env python3
"""Makes CODES.RUX, TABLES.RUX and UNICODE.RUX from the code pages of Python's codecs.

Run by hand from this directory (python3 make_tables.py); the outputs are committed.

CODES.RUX   the number of codes, then one name a line (CR LF).
TABLES.RUX  for each code of CODES.RUX two 128-byte records: from the pivot code
            (Alternative, DOS code page 866) to the code, and from the code to the pivot.
UNICODE.RUX the Unicode character of each byte 128..255 of the pivot code and of each code,
            and the look-alikes that stand for a character the other side lacks; its format
            is described in its own header below (HEADER).
"""

import codecs
import sys

PIVOT = ("Alternative", "cp866")

# Name in CODES.RUX and the Python codec of each code, in the order of CODES.RUX. The first
# letters W K I M U C D are the hot keys of the code dialogs.
CODES = [
    ("Windows-1251", "cp1251"),
    ("KOI8-R", "koi8_r"),
    ("ISO 8859-5", "iso8859_5"),
    ("Mac Cyrillic", "mac_cyrillic"),
    ("Ukrainian KOI8-U", "koi8_u"),
    ("CP855 (IBM)", "cp855"),
    ("DOS Ukrainian CP1125", "cp1125"),
]

# Where a code is taken differently from its codec. Python's mac_cyrillic follows the table
# Apple revised for the euro (Mac OS 9), which put the euro sign at 0xFF; RUX keeps the
# currency sign of the classic Mac Cyrillic table there, as glibc's MACCYRILLIC does, and so
# 0xFF keeps its counterpart 0xFD in the pivot code, which has no euro sign.
DELIBERATE = {
    "mac_cyrillic": {0xFF: 0x00A4},
}

# Look-alikes for a character the other side lacks, tried in order: a string is an ASCII
# character (every code has those), a number a character the other side may have. The last
# resort is "?".
LOOK_ALIKES = {
    0x00A0: " ", 0x00AD: "-", 0x2013: "-", 0x2014: "-", 0x2015: "-",
    0x201C: '"', 0x201D: '"', 0x201E: '"', 0x00AB: '"', 0x00BB: '"',
    0x2018: "'", 0x2019: "'", 0x201A: "'", 0x2039: "<", 0x203A: ">",
    0x2022: [0x2219, 0x00B7, "*"], 0x2219: [0x00B7, "."], 0x00B7: [0x2219, "."],
    0x2026: ".", 0x2116: "N", 0x00B0: "o", 0x00B2: "2",
    0x2264: "<", 0x2265: ">", 0x2260: "#", 0x2248: "~", 0x00F7: ":", 0x00A6: "|",
    0x00A9: "C", 0x00AE: "R", 0x2122: "T",
    # Letters of other Cyrillic alphabets: the nearest Russian letter, else the Latin one.
    0x0490: [0x0413], 0x0491: [0x0433], 0x0404: [0x042D, "E"], 0x0454: [0x044D, "e"],
    0x0406: "I", 0x0456: "i", 0x0407: [0x0406, "I"], 0x0457: [0x0456, "i"],
    0x040E: [0x0423], 0x045E: [0x0443], 0x0401: [0x0415], 0x0451: [0x0435],
    0x0403: [0x0413], 0x0453: [0x0433], 0x040C: [0x041A], 0x045C: [0x043A],
    0x0408: "J", 0x0458: "j", 0x0405: "S", 0x0455: "s",
    # Blocks and shades.
    0x2588: "#", 0x2591: "#", 0x2592: "#", 0x2593: "#", 0x25A0: "#",
    0x2580: "#", 0x2584: "#", 0x258C: "#", 0x2590: "#",
}

HEADER = """\
; Unicode characters of the codes of CODES.RUX, read by RUX at start beside CODES.RUX and
; TABLES.RUX. Made by make_tables.py; a code added by hand may be added here the same way.
;
; Lines starting with ";" and empty lines are ignored. "code NAME" begins the map of the code
; of that name in CODES.RUX ("Alternative" is the pivot code); eight rows follow, "80:" to
; "F0:", each with the characters of 16 bytes as hexadecimal Unicode numbers (at least 0080),
; "----" for a byte without a character. A code with a map converts through Unicode; a code
; without one, or whose map is damaged, converts through its tables in TABLES.RUX.
;
; "look-alikes" begins the list of stand-ins for a character that the other code lacks:
; "2022: 2219 00B7 002A" tries U+2219, then U+00B7, then "*"; the last resort is "?".
"""


def characters(codec):
    """The Unicode character of each byte 128..255 of a codec, None where it has none."""
    decoder = codecs.getdecoder(codec)
    result = []
    for byte in range(128, 256):
        try:
            text, _ = decoder(bytes([byte]))
            result.append(ord(text))
        except UnicodeDecodeError:
            result.append(None)
    for byte, code in DELIBERATE.get(codec, {}).items():
        result[byte - 128] = code
    return result


def box_look_alike(code):
    """Box drawing: the single-line piece of the same shape, else + - |."""
    if not 0x2500 <= code <= 0x257F:
        return None
    horizontal = {0x2500, 0x2550}
    vertical = {0x2502, 0x2551}
    if code in horizontal:
        return [0x2500, "-"]
    if code in vertical:
        return [0x2502, "|"]
    singles = {  # shape of a double or mixed piece: (up, down, left, right)
        0x250C: "dr", 0x2510: "dl", 0x2514: "ur", 0x2518: "ul",
        0x251C: "udr", 0x2524: "udl", 0x252C: "dlr", 0x2534: "ulr", 0x253C: "udlr",
    }
    shapes = {
        0x2552: "dr", 0x2553: "dr", 0x2554: "dr", 0x2555: "dl", 0x2556: "dl", 0x2557: "dl",
        0x2558: "ur", 0x2559: "ur", 0x255A: "ur", 0x255B: "ul", 0x255C: "ul", 0x255D: "ul",
        0x255E: "udr", 0x255F: "udr", 0x2560: "udr", 0x2561: "udl", 0x2562: "udl",
        0x2563: "udl", 0x2564: "dlr", 0x2565: "dlr", 0x2566: "dlr", 0x2567: "ulr",
        0x2568: "ulr", 0x2569: "ulr", 0x256A: "udlr", 0x256B: "udlr", 0x256C: "udlr",
    }
    shape = shapes.get(code)
    if shape is None:
        return ["+"]
    single = [c for c, s in singles.items() if s == shape]
    return single + ["+"]


def look_alikes(code):
    """The stand-ins of a character in order, as Unicode numbers (ASCII ones always exist)."""
    choices = box_look_alike(code) or LOOK_ALIKES.get(code, [])
    if isinstance(choices, (str, int)):
        choices = [choices]
    return [ord(c) if isinstance(c, str) else c for c in choices]


def encoder(table):
    return {code: 128 + i for i, code in enumerate(table) if code is not None}


def translate(code, target):
    """The byte of `target` for the Unicode character `code`."""
    if code is None:
        return ord("?")
    if code in target:
        return target[code]
    for choice in look_alikes(code):
        if choice < 128:
            return choice
        if choice in target:
            return target[choice]
    return ord("?")


def table(source, target):
    encoded = encoder(target)
    return bytes(translate(code, encoded) for code in source)


def check(name, definition):
    assert len(definition) == 128, name
    defined = [c for c in definition if c is not None]
    assert len(defined) == len(set(defined)), name + " maps two bytes to one character"
    assert all(c >= 0x80 for c in defined), name + " maps a byte to ASCII"


def map_lines(name, definition):
    lines = ["code " + name]
    for row in range(8):
        cells = definition[16 * row:16 * row + 16]
        text = " ".join("----" if c is None else "%04X" % c for c in cells)
        lines.append("%X0: %s" % (8 + row, text))
    return lines


def look_alike_lines(definitions):
    wanted = set(LOOK_ALIKES) | set(range(0x2500, 0x2580))
    lines = ["look-alikes"]
    for code in sorted(wanted):
        choices = look_alikes(code)
        lines.append("%04X: %s" % (code, " ".join("%04X" % c for c in choices)))
    return lines


def main():
    pivot = characters(PIVOT[1])
    check(PIVOT[0], pivot)
    definitions = [(name, characters(codec)) for name, codec in CODES]
    records = bytearray()
    for name, definition in definitions:
        check(name, definition)
        records += table(pivot, definition)  # from the pivot code to this code
        records += table(definition, pivot)  # from this code to the pivot code
    with open("TABLES.RUX", "wb") as f:
        f.write(records)
    with open("CODES.RUX", "wb") as f:
        lines = [str(len(CODES))] + [name for name, _ in CODES]
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))
    with open("UNICODE.RUX", "wb") as f:
        lines = HEADER.splitlines()
        for name, definition in [(PIVOT[0], pivot)] + definitions:
            lines += [""] + map_lines(name, definition)
        lines += [""] + look_alike_lines(definitions)
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
