#!/usr/bin/env python3
"""Measures the repair of text damaged by wrong conversions, on text it was not built from.

Usage: bench/run_repair_bench.py BUILD_DIR [WORK_DIR] [--max N]

Held-out Russian and Ukrainian samples (as in run_detect_bench.py) are written in a code C,
then read as another code B and written as C again, once and twice (iconv -f B -t C; a
sample the chain cannot carry is left out). rux_detect_bench looks for the repair of each
damaged text, and of each sample as it was, which must be offered none.
"""

import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_detect_bench as detect  # noqa: E402


def convert(codecs, data, read_as, written_as):
    text = codecs[read_as].decode(data)
    return None if text is None else codecs[written_as].encode(text)


def main():
    args = detect.bench_args(40)
    held_out = detect.held_out_file(args.work)
    codecs = {name: detect.Codec(name) for _, name in detect.CODES}

    cases = []  # (lang, length, kind, damaged, original)
    for lang, _ in detect.LANGUAGES:
        for length in (60, 200):
            for text in detect.samples(held_out, lang, length, args.max):
                for _, written in detect.CODES:
                    _, original = detect.encodable(codecs[written], text)
                    if original is None:
                        continue
                    cases.append((lang, length, "as it was", original, original, written, text))
                    for _, read in detect.CODES:
                        if read == written:
                            continue
                        once = convert(codecs, original, read, written)
                        if once is None or once == original:
                            continue
                        damage = f"{written} read as {read}"
                        cases.append((lang, length, "once", once, original, damage, text))
                        twice = convert(codecs, once, read, written)
                        if twice is not None and twice != once:
                            cases.append((lang, length, "twice", twice, original, damage, text))

    sample_file = os.path.join(args.work, "repairs.bin")
    with open(sample_file, "wb") as f:
        for case in cases:
            f.write(struct.pack("<I", len(case[3])) + case[3])
            f.write(struct.pack("<I", len(case[4])) + case[4])
    driver = os.path.join(args.build, "bench", "rux_detect_bench")
    lines = subprocess.run([driver, "repairs", sample_file], capture_output=True, check=True,
                           text=True).stdout.splitlines()

    with open(os.path.join(args.work, "repair-lines.txt"), "w", encoding="utf-8") as f:
        for case, line in zip(cases, lines):
            f.write(f"{case[0]} {case[1]} {case[2]}|{case[5]}|{line}|{case[6]!r}\n")
    tally = {}
    misses = []
    for case, line in zip(cases, lines):
        lang, length, kind = case[:3]
        t = tally.setdefault((lang, length, kind), {"n": 0, "exact": 0, "none": 0, "wrong": 0})
        t["n"] += 1
        words = line.split()
        outcome = "none" if words[0] != "found" else words[1]
        t[outcome] += 1
        right = outcome == "none" if kind == "as it was" else outcome == "exact"
        if not right:
            misses.append(f"{lang} {length} {kind} {case[5]}: {line}")

    print("| language | characters | text | samples | repaired exactly | no repair | wrong repair |")
    print("|---|---|---|---|---|---|---|")
    for (lang, length, kind), t in sorted(tally.items()):
        n = t["n"]
        print(f"| {lang} | {length} | {kind} | {n} | {100.0 * t['exact'] / n:.2f} | "
              f"{100.0 * t['none'] / n:.2f} | {100.0 * t['wrong'] / n:.2f} |")
    with open(os.path.join(args.work, "repair-misses.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(misses) + "\n")
    print(f"\n{len(misses)} misses listed in {os.path.join(args.work, 'repair-misses.txt')}")


if __name__ == "__main__":
    main()
