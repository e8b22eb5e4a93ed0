#!/usr/bin/env python3
"""Measures how often the code detection is right on text it was not built from.

Usage: bench/run_detect_bench.py BUILD_DIR [WORK_DIR] [--max N]

The held-out files of data/make_detect_stats.py give Russian and Ukrainian samples of 20, 60
and 200 characters (each starts at a paragraph of its file and runs on into the next ones;
at least half of its letters are Cyrillic). Each sample is encoded in the nine codes (a
sample a code cannot hold is left out of that code, after typographic signs are replaced by
ASCII ones) and detected by rux_detect_bench with no language given, and, when their
libraries are installed, by uchardet (no language) and by enca (told the language). A
detection is right when the code it names decodes the sample to the original text.
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)

# The detection's code numbers and iconv's names for them.
CODES = [(1, "CP866"), (2, "CP1251"), (3, "KOI8-R"), (4, "ISO-8859-5"), (5, "MAC-CYRILLIC"),
         (6, "KOI8-U"), (7, "CP855"), (8, "CP1125"), (9, "UTF-8")]
LANGUAGES = [("ru", "Russian"), ("uk", "Ukrainian")]
LENGTHS = [20, 60, 200]

# Names the peers give, as iconv names.
ALIASES = {
    "WINDOWS-1251": "CP1251", "CP1251": "CP1251", "IBM866": "CP866", "CP866": "CP866",
    "KOI8-R": "KOI8-R", "KOI8R": "KOI8-R", "KOI8-U": "KOI8-U", "KOI8U": "KOI8-U",
    "ISO-8859-5": "ISO-8859-5", "ISO8859-5": "ISO-8859-5", "MAC-CYRILLIC": "MAC-CYRILLIC",
    "MACCYRILLIC": "MAC-CYRILLIC", "X-MAC-CYRILLIC": "MAC-CYRILLIC", "IBM855": "CP855",
    "CP855": "CP855", "CP1125": "CP1125", "UTF-8": "UTF-8", "UTF8": "UTF-8",
    "ASCII": "ASCII", "US-ASCII": "ASCII",
}

TYPOGRAPHY = {"«": '"', "»": '"', "“": '"', "”": '"', "„": '"', "–": "-", "—": "-",
              "…": "...", "’": "'", "‘": "'", "№": "N", "\u00a0": " ", "ʼ": "'"}


def upper_half(name):
    """Unicode of the bytes 128..255 of an 8-bit code, by iconv (None where undefined)."""
    table = []
    for b in range(128, 256):
        r = subprocess.run(["iconv", "-f", name, "-t", "UTF-8"], input=bytes([b]),
                           capture_output=True, check=False)
        table.append(r.stdout.decode("utf-8") if r.returncode == 0 and r.stdout else None)
    return table


class Codec:
    def __init__(self, name):
        self.name = name
        if name in ("UTF-8", "ASCII"):
            self.decode_map = None
            return
        half = upper_half(name)
        self.decode_map = [chr(b) for b in range(128)] + half
        self.encode_map = {c: b for b, c in enumerate(self.decode_map) if c is not None}

    def encode(self, text):
        if self.name == "UTF-8":
            return text.encode("utf-8")
        out = bytearray()
        for ch in text:
            b = self.encode_map.get(ch)
            if b is None:
                return None
            out.append(b)
        return bytes(out)

    def decode(self, data):
        if self.name == "UTF-8":
            try:
                return data.decode("utf-8")
            except UnicodeDecodeError:
                return None
        if self.name == "ASCII":
            return data.decode("ascii") if max(data, default=0) < 128 else None
        chars = [self.decode_map[b] for b in data]
        return None if None in chars else "".join(chars)


def cyrillic_enough(text):
    letters = [c for c in text if c.isalpha()]
    cyrillic = [c for c in letters if "\u0400" <= c <= "\u04ff"]
    return bool(cyrillic) and 2 * len(cyrillic) >= len(letters)


def samples(held_out, lang, length, most):
    found = []
    with open(held_out, encoding="utf-8") as f:
        for line in f:
            record = json.loads(line)
            if record["lang"] != lang:
                continue
            paragraphs = record["paragraphs"]
            for i in range(len(paragraphs)):
                text = paragraphs[i]
                j = i + 1
                while len(text) < length and j < len(paragraphs):
                    text += "\n" + paragraphs[j]
                    j += 1
                if len(text) < length:
                    break
                text = text[:length]
                if cyrillic_enough(text):
                    found.append(text)
    if len(found) > most:
        step = len(found) / most
        found = [found[int(k * step)] for k in range(most)]
    return found


def encodable(codec, text):
    data = codec.encode(text)
    if data is not None:
        return text, data
    plain = "".join(TYPOGRAPHY.get(c, c) for c in text)
    data = codec.encode(plain)
    return (plain, data) if data is not None else (None, None)


class Uchardet:
    def __init__(self):
        path = ctypes.util.find_library("uchardet") or "libuchardet.so.0"
        self.lib = ctypes.CDLL(path)
        self.lib.uchardet_new.restype = ctypes.c_void_p
        self.lib.uchardet_handle_data.argtypes = [ctypes.c_void_p, ctypes.c_char_p,
                                                  ctypes.c_size_t]
        self.lib.uchardet_data_end.argtypes = [ctypes.c_void_p]
        self.lib.uchardet_reset.argtypes = [ctypes.c_void_p]
        self.lib.uchardet_get_charset.argtypes = [ctypes.c_void_p]
        self.lib.uchardet_get_charset.restype = ctypes.c_char_p
        self.handle = self.lib.uchardet_new()

    def detect(self, data, _lang):
        self.lib.uchardet_reset(self.handle)
        self.lib.uchardet_handle_data(self.handle, data, len(data))
        self.lib.uchardet_data_end(self.handle)
        return (self.lib.uchardet_get_charset(self.handle) or b"").decode()


class EncaEncoding(ctypes.Structure):
    _fields_ = [("charset", ctypes.c_int), ("surface", ctypes.c_int)]


class Enca:
    NAME_STYLE_ICONV = 3

    def __init__(self):
        path = ctypes.util.find_library("enca") or "libenca.so.0"
        self.lib = ctypes.CDLL(path)
        self.lib.enca_analyser_alloc.restype = ctypes.c_void_p
        self.lib.enca_analyser_alloc.argtypes = [ctypes.c_char_p]
        self.lib.enca_analyse_const.restype = EncaEncoding
        self.lib.enca_analyse_const.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
        self.lib.enca_charset_name.restype = ctypes.c_char_p
        self.lib.enca_charset_name.argtypes = [ctypes.c_int, ctypes.c_int]
        self.analysers = {}

    def detect(self, data, lang):
        analyser = self.analysers.get(lang)
        if analyser is None:
            analyser = self.analysers[lang] = self.lib.enca_analyser_alloc(lang.encode())
        encoding = self.lib.enca_analyse_const(analyser, data, len(data))
        name = self.lib.enca_charset_name(encoding.charset, self.NAME_STYLE_ICONV)
        return (name or b"").decode()


def held_out_file(work):
    """The held-out paragraphs, made again when the generator changed."""
    held_out = os.path.join(work, "held-out.jsonl")
    generator = os.path.join(SOURCE, "data", "make_detect_stats.py")
    if not os.path.exists(held_out) or os.path.getmtime(held_out) < os.path.getmtime(generator):
        subprocess.run([sys.executable, generator, "--no-tables", "--held-out", held_out],
                       check=True)
    return held_out


def right(codecs, data, text, name):
    iconv_name = ALIASES.get(name.upper())
    if iconv_name is None:
        return False
    codec = codecs.get(iconv_name)
    if codec is None:
        codec = codecs[iconv_name] = Codec(iconv_name)
    return codec.decode(data) == text


def bench_args(max_samples):
    """The command line shared with run_repair_bench.py; the work folder is made."""
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("work", nargs="?", default="/tmp/rux-detect-bench")
    parser.add_argument(
        "--max", type=int, default=max_samples, help="samples per language and length"
    )
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    return args


def main():
    args = bench_args(3000)
    held_out = held_out_file(args.work)

    codecs = {name: Codec(name) for _, name in CODES}
    peers = []
    for name, make in (("uchardet", Uchardet), ("enca", Enca)):
        try:
            peers.append((name, make()))
        except OSError:
            print(f"{name} is not installed; left out", file=sys.stderr)

    cases = []  # (lang, length, code, text, data)
    for lang, _ in LANGUAGES:
        for length in LENGTHS:
            texts = samples(held_out, lang, length, args.max)
            for number, name in CODES:
                for text in texts:
                    shown, data = encodable(codecs[name], text)
                    if data is not None:
                        cases.append((lang, length, number, shown, data))

    sample_file = os.path.join(args.work, "samples.bin")
    with open(sample_file, "wb") as f:
        for case in cases:
            f.write(struct.pack("<I", len(case[4])) + case[4])
    driver = os.path.join(args.build, "bench", "rux_detect_bench")
    lines = subprocess.run([driver, "samples", sample_file], capture_output=True, check=True,
                           text=True).stdout.splitlines()
    names = dict(CODES)

    tally = {}
    misses = []
    for case, line in zip(cases, lines):
        lang, length, number, text, data = case
        found, verdict, _margin = line.split()
        key = (lang, length, number)
        t = tally.setdefault(key, {"n": 0, "rux": 0, "clear": 0, "clear_right": 0})
        t["n"] += 1
        ok = right(codecs, data, text, names.get(int(found), "?"))
        t["rux"] += ok
        if verdict == "clear":
            t["clear"] += 1
            t["clear_right"] += ok
        if not ok:
            misses.append((lang, length, names[number], names.get(int(found), "?"), verdict,
                           text))
        for peer_name, peer in peers:
            ok = right(codecs, data, text, peer.detect(data, lang))
            t[peer_name] = t.get(peer_name, 0) + ok

    columns = ["RUX"] + [name for name, _ in peers]
    for lang, language in LANGUAGES:
        for length in LENGTHS:
            print(f"\n{language}, {length} characters")
            print(f"| code | samples | " + " | ".join(columns) + " | RUX clear | right when clear |")
            print("|---" * (len(columns) + 4) + "|")
            total = {}
            for number, name in CODES:
                t = tally.get((lang, length, number))
                if not t:
                    continue
                for k, v in t.items():
                    total[k] = total.get(k, 0) + v
                row = [name, str(t["n"])]
                row += [f"{100.0 * t[k] / t['n']:.2f}" for k in ["rux"] + columns[1:]]
                row += [f"{100.0 * t['clear'] / t['n']:.2f}",
                        f"{100.0 * t['clear_right'] / max(t['clear'], 1):.2f}"]
                print("| " + " | ".join(row) + " |")
            row = ["all", str(total["n"])]
            row += [f"{100.0 * total[k] / total['n']:.2f}" for k in ["rux"] + columns[1:]]
            row += [f"{100.0 * total['clear'] / total['n']:.2f}",
                    f"{100.0 * total['clear_right'] / max(total['clear'], 1):.2f}"]
            print("| " + " | ".join(row) + " |")
    with open(os.path.join(args.work, "misses.txt"), "w", encoding="utf-8") as f:
        for m in misses:
            f.write(f"{m[0]} {m[1]} {m[2]} -> {m[3]} ({m[4]}): {m[5]!r}\n")
    print(f"\n{len(misses)} misses of RUX listed in {os.path.join(args.work, 'misses.txt')}")


if __name__ == "__main__":
    main()
