#!/usr/bin/env python3
"""Makes the statistics by which RUX tells which code a text is in.

Run by hand from this directory (python3 make_detect_stats.py); its outputs
src/recode/DetectStats.h and src/recode/DetectStats.cpp are committed, the texts are not.

The statistics come from Russian, Ukrainian and Belarusian text installed on this machine:
the message catalogs of Debian's packages (read with msgunfmt from gettext), the manual
pages (rendered with groff) and a few other texts. The files are split by a hash of their
names: one in five is held out and never counted, so that the detection can be measured on
text it has not seen (--held-out FILE writes their paragraphs, one JSON object per file, for
the benchmark).

Every character is sorted into a token: each Cyrillic letter (both cases alike), the
apostrophe, Latin letters, digits, each ASCII sign, a few typographic classes, and the
classes that text never holds (control characters, bytes a code leaves undefined, box
drawing and blocks inside words). The tables give, per language, the log probability of
each token after each token, and, shared by the languages, the log probability of a
Cyrillic letter's case after a lower-case letter, an upper-case letter or no letter.
"""

import argparse
import filecmp
import glob
import gzip
import hashlib
import json
import math
import os
import re
import subprocess
import sys
import tempfile

LANGUAGES = ["ru", "uk", "be"]
LANGUAGE_NAMES = ["Russian", "Ukrainian", "Belarusian"]

# One in HELD_OUT_EVERY files (by the hash of its name) is held out.
HELD_OUT_EVERY = 5

# Log probabilities are stored in hundredths of a nat, never below FLOOR.
SCALE = 100
FLOOR = -16.0
# What text never holds, in nats: a control character or an undefined byte anywhere, a
# letter beside box drawing or a block element.
NEVER = -16.0
INSIDE_WORD_GRAPHICS = -20.0
# Box drawing and blocks: one after another, the end of a run and the start of one.
GRAPHICS_RUN = -5.0
GRAPHICS_END = -2.0
GRAPHICS_START = -9.0
# Weight of the unigram distribution in each token's successor distribution.
PRIOR_WEIGHT = 20.0
RARITY_WEIGHT = 0.15
# Three-token counts: the least that is shipped, and the weight of the two-token probability.
MIN_TRIPLE = 2
TRIPLE_WEIGHT = 10

# ---------------------------------------------------------------------------------------
# Tokens

CYRILLIC_LOWER = list(range(0x0430, 0x0460)) + [0x0491]
ASCII_SIGNS = "!\"#$%&()*+,-./:;<=>?@[\\]^_`{|}~"

TOKENS = (["space"]
          + [chr(c) for c in CYRILLIC_LOWER]
          + ["other Cyrillic", "apostrophe", "Latin", "other letter", "digit"]
          + list(ASCII_SIGNS)
          + ["«", "»", "quote", "dash", "ellipsis", "numero", "sign", "rare sign", "math", "box", "block",
             "control", "undefined", "other"])
TOKEN = {name: i for i, name in enumerate(TOKENS)}
FIRST_CYRILLIC = TOKEN[chr(0x0430)]
LAST_CYRILLIC = TOKEN["other Cyrillic"]
CYRILLIC_TOKENS = set(range(FIRST_CYRILLIC, LAST_CYRILLIC + 1))
LETTER_TOKENS = set(range(FIRST_CYRILLIC, LAST_CYRILLIC + 1)) | {TOKEN["Latin"],
                                                                   TOKEN["other letter"]}
WORD_TOKENS = LETTER_TOKENS | {TOKEN["apostrophe"], TOKEN["digit"]}
GRAPHICS = {TOKEN["box"], TOKEN["block"]}
# Inside words, a letter also depends on the two tokens before it: the letters, the space and
# the apostrophe are word tokens, numbered from 0.
WORD_INDEX = {t: i for i, t in enumerate([TOKEN["space"]] + sorted(CYRILLIC_TOKENS)
                                         + [TOKEN["apostrophe"]])}
NEVER_TOKENS = {TOKEN["control"], TOKEN["undefined"]}

SPACES = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F,
          0x3000} | set(range(0x2000, 0x200B))
QUOTES = {0x201C, 0x201D, 0x201E, 0x201F, 0x2018, 0x201A, 0x201B, 0x2039, 0x203A, 0x2032,
          0x2033}
DASHES = {0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2212}
APOSTROPHES = {0x27, 0x2019, 0x02BC}
COMMON_SIGNS = {0xA7, 0xA9, 0xAE, 0xB0, 0xB1, 0xB7, 0xD7, 0x2022, 0x20AC, 0x2122}


def classify(cp):
    """(token, upper case) of a code point."""
    if cp in SPACES:
        return TOKEN["space"], False
    if cp in APOSTROPHES:
        return TOKEN["apostrophe"], False
    if 0x0430 <= cp <= 0x045F or cp == 0x0491:
        return TOKEN[chr(cp)], False
    if 0x0410 <= cp <= 0x042F:
        return TOKEN[chr(cp + 0x20)], True
    if 0x0400 <= cp <= 0x040F:
        return TOKEN[chr(cp + 0x50)], True
    if cp == 0x0490:
        return TOKEN[chr(0x0491)], True
    if 0x0460 <= cp <= 0x052F:
        return TOKEN["other Cyrillic"], False
    if 0x61 <= cp <= 0x7A:
        return TOKEN["Latin"], False
    if 0x41 <= cp <= 0x5A:
        return TOKEN["Latin"], True
    if 0x30 <= cp <= 0x39:
        return TOKEN["digit"], False
    if cp < 0x80 and chr(cp) in ASCII_SIGNS:
        return TOKEN[chr(cp)], False
    if cp < 0x20 or 0x7F <= cp <= 0x9F or cp in (0xFFFE, 0xFFFF, 0xFFFD):
        return TOKEN["control"], False
    if cp == 0xAB:
        return TOKEN["«"], False
    if cp == 0xBB:
        return TOKEN["»"], False
    if cp in QUOTES:
        return TOKEN["quote"], False
    if cp in DASHES:
        return TOKEN["dash"], False
    if cp == 0x2026:
        return TOKEN["ellipsis"], False
    if cp == 0x2116:
        return TOKEN["numero"], False
    if 0x2500 <= cp <= 0x257F:
        return TOKEN["box"], False
    if 0x2580 <= cp <= 0x259F or 0x25A0 <= cp <= 0x25FF:
        return TOKEN["block"], False
    if 0x2200 <= cp <= 0x22FF or 0x2300 <= cp <= 0x23FF or cp == 0x0192:
        return TOKEN["math"], False
    if (0xC0 <= cp <= 0x24F and cp not in (0xD7, 0xF7)) or 0x0370 <= cp <= 0x03FF:
        return TOKEN["other letter"], False
    if cp in COMMON_SIGNS:
        return TOKEN["sign"], False
    if 0xA1 <= cp <= 0xBF or cp in (0xD7, 0xF7) or 0x2016 <= cp <= 0x206F or \
            0x20A0 <= cp <= 0x20CF or 0x2100 <= cp <= 0x214F or 0x2190 <= cp <= 0x21FF:
        return TOKEN["rare sign"], False
    return TOKEN["other"], False


CLASSIFIED_BELOW = 0x3400  # every code point from here on is "other"


def token_ranges():
    """Runs of code points whose tokens are one token, or consecutive tokens, of one case."""
    ranges = []
    cp = 0
    while cp < CLASSIFIED_BELOW:
        token, upper = classify(cp)
        step = 0
        end = cp
        if cp + 1 < CLASSIFIED_BELOW:
            next_token, next_upper = classify(cp + 1)
            if next_upper == upper and next_token in (token, token + 1):
                step = next_token - token
        while end + 1 < CLASSIFIED_BELOW:
            t, u = classify(end + 1)
            if u != upper or t != token + step * (end + 1 - cp):
                break
            end += 1
        ranges.append((cp, end, token, step, upper))
        cp = end + 1
    return ranges


# ---------------------------------------------------------------------------------------
# Texts


def run_text(args, data=None):
    result = subprocess.run(args, input=data, capture_output=True, check=False)
    if result.returncode != 0:
        return None
    return result.stdout.decode("utf-8", errors="replace")


def paragraphs(text):
    """Blank lines end a paragraph; inside one, runs of white space are one space."""
    result = []
    for block in re.split(r"\n[ \t]*\n", text):
        block = re.sub(r"\s+", " ", block).strip()
        if block:
            result.append(block)
    return result


PO_STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r", "a": "", "b": "", "f": "",
           "v": ""}


def unescape(s):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), s)


def catalog_texts(path):
    """The translations of a message catalog, header excluded."""
    po = run_text(["msgunfmt", "--no-wrap", path])
    if po is None:
        return []
    texts = []
    current = None
    msgid = ""
    for line in po.splitlines() + [""]:
        if line.startswith("msgid "):
            msgid = "".join(PO_STRING.findall(line))
            current = None
        elif line.startswith("msgstr"):
            current = ["".join(PO_STRING.findall(line))]
            if msgid == "":
                current = None  # the header
            else:
                texts.append(current)
        elif line.startswith('"') and current is not None:
            current.append("".join(PO_STRING.findall(line)))
        else:
            current = None
    result = []
    for parts in texts:
        result.extend(paragraphs(unescape("".join(parts))))
    return result


def manual_texts(path):
    with gzip.open(path, "rb") as f:
        source = f.read()
    text = run_text(["groff", "-k", "-man", "-Tutf8", "-P-cbou", "-rLL=2000n", "-rHY=0"],
                    source)
    if text is None:
        return []
    lines = text.splitlines()
    # The first and last lines are the page's header and footer.
    return paragraphs("\n".join(lines[1:-1]))


def plain_texts(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8", errors="replace")
    return paragraphs("\n".join(l for l in text.splitlines() if not l.startswith("#")))


def sources():
    """(language, unit name, reader, path), sorted, for every text on the machine."""
    units = []
    for lang in LANGUAGES:
        for path in sorted(glob.glob(f"/usr/share/locale/{lang}/LC_MESSAGES/*.mo")):
            units.append((lang, "catalog " + os.path.basename(path), catalog_texts, path))
        for path in sorted(glob.glob(f"/usr/share/man/{lang}/man*/*.gz")):
            units.append((lang, "manual " + os.path.basename(path), manual_texts, path))
        others = [f"/usr/share/vim/vim90/tutor/tutor.{lang}.utf-8",
                  f"/usr/share/gnupg/help.{lang}.txt",
                  f"/usr/lib/systemd/catalog/systemd.{lang}.catalog"]
        for path in others:
            if os.path.exists(path):
                units.append((lang, "text " + os.path.basename(path), plain_texts, path))
    return units


def held_out(lang, name):
    digest = hashlib.sha256(f"{lang}/{name}".encode()).digest()
    return digest[0] % HELD_OUT_EVERY == 0


# ---------------------------------------------------------------------------------------
# Counting


def count(texts_by_lang):
    n = len(TOKENS)
    bigram = {lang: [[0] * n for _ in range(n)] for lang in LANGUAGES}
    triple = {lang: {} for lang in LANGUAGES}
    context = {lang: {} for lang in LANGUAGES}
    # Before and previous: no letter, lower, upper; current: lower, upper.
    case = [[[0, 0] for _ in range(3)] for _ in range(3)]
    cache = {}
    space = TOKEN["space"]
    for lang in LANGUAGES:
        table = bigram[lang]
        triples = triple[lang]
        contexts = context[lang]
        for text in texts_by_lang[lang]:
            before = prev = space
            before_case = prev_case = 0
            for ch in text + " ":
                cp = ord(ch)
                got = cache.get(cp)
                if got is None:
                    got = cache[cp] = classify(cp)
                token, upper = got
                table[prev][token] += 1
                if before in WORD_INDEX and prev in WORD_INDEX:
                    key = (WORD_INDEX[before], WORD_INDEX[prev])
                    contexts[key] = contexts.get(key, 0) + 1
                    if token in WORD_INDEX:
                        key += (WORD_INDEX[token],)
                        triples[key] = triples.get(key, 0) + 1
                if FIRST_CYRILLIC <= token <= LAST_CYRILLIC:
                    case[before_case][prev_case][1 if upper else 0] += 1
                before, prev = prev, token
                before_case = prev_case
                prev_case = (2 if upper else 1) if token in LETTER_TOKENS else 0
    return bigram, triple, context, case


def smoothed(counts):
    """Successor distributions of each token, each smoothed towards the unigram one."""
    n = len(TOKENS)
    column = [sum(counts[a][b] for a in range(n)) for b in range(n)]
    total = sum(column)
    unigram = [(column[b] + 0.5) / (total + 0.5 * n) for b in range(n)]
    rows = []
    for a in range(n):
        row_total = sum(counts[a])
        rows.append([(counts[a][b] + PRIOR_WEIGHT * unigram[b]) / (row_total + PRIOR_WEIGHT)
                     for b in range(n)])
    return unigram, rows


def pooled_outside_cyrillic(own, pooled):
    """The language's distribution where it concerns Cyrillic letters, the pooled one
    elsewhere: which language a text is in shows in its letters, not in its ASCII."""
    own_cyrillic = sum(own[b] for b in CYRILLIC_TOKENS)
    pooled_cyrillic = sum(pooled[b] for b in CYRILLIC_TOKENS)
    return [own[b] * pooled_cyrillic / own_cyrillic if b in CYRILLIC_TOKENS else pooled[b]
            for b in range(len(own))]


def log_tables(bigram, case):
    n = len(TOKENS)
    pooled_counts = [[sum(bigram[lang][a][b] for lang in LANGUAGES) for b in range(n)]
                     for a in range(n)]
    pooled_unigram, pooled_rows = smoothed(pooled_counts)
    logs = {}
    unigrams = {}
    rarity = {}
    for lang in LANGUAGES:
        unigram, own_rows = smoothed(bigram[lang])
        unigram = pooled_outside_cyrillic(unigram, pooled_unigram)
        for b in NEVER_TOKENS:
            unigram[b] = math.exp(NEVER)
        unigrams[lang] = [max(math.log(p), FLOOR) for p in unigram]
        cyrillic_share = sum(unigram[b] for b in CYRILLIC_TOKENS)
        rarity[lang] = [RARITY_WEIGHT * math.log(unigram[b] / cyrillic_share)
                        if b in CYRILLIC_TOKENS else 0.0 for b in range(n)]
        rows = []
        for a in range(n):
            probabilities = own_rows[a] if a in CYRILLIC_TOKENS else \
                pooled_outside_cyrillic(own_rows[a], pooled_rows[a])
            row = []
            for b in range(n):
                lp = math.log(probabilities[b])
                lp += rarity[lang][b]
                if b in NEVER_TOKENS:
                    lp = NEVER
                elif a in NEVER_TOKENS:
                    lp = math.log(unigram[b])
                lp = max(lp, FLOOR)
                if (a in GRAPHICS and b in WORD_TOKENS) or (b in GRAPHICS and a in WORD_TOKENS):
                    lp = INSIDE_WORD_GRAPHICS
                row.append(lp)
            rows.append(row)
        logs[lang] = rows
    # Pseudo-graphic tables hold lines and blocks beside spaces and each other; the catalogs
    # hold hardly any, so their rows are set here, no likelier than letters in words.
    for lang in LANGUAGES:
        for a in GRAPHICS:
            for b in range(n):
                if b in GRAPHICS:
                    logs[lang][a][b] = GRAPHICS_RUN
                elif b == TOKEN["space"]:
                    logs[lang][a][b] = GRAPHICS_END
                elif b not in WORD_TOKENS and b not in NEVER_TOKENS:
                    logs[lang][a][b] = max(GRAPHICS_RUN - 2, logs[lang][a][b])
        for b in GRAPHICS:
            logs[lang][TOKEN["space"]][b] = GRAPHICS_START
    case_logs = []
    for prev in range(3):
        counts = [sum(case[before][prev][c] for before in range(3)) for c in range(2)]
        case_logs.append([math.log((counts[c] + 1) / (sum(counts) + 2)) for c in range(2)])
    case_after_two = [[[math.log((case[before][prev][c] + 1) / (sum(case[before][prev]) + 2))
                        for c in range(2)] for prev in range(3)] for before in range(3)]
    return logs, unigrams, rarity, (case_logs, case_after_two)


# ---------------------------------------------------------------------------------------
# Output


def centi(x):
    return int(round(x * SCALE))


def write_outputs(out_dir, logs, unigrams, rarity, case_logs, triple, context, stats):
    n = len(TOKENS)
    ranges = token_ranges()
    header = f"""#pragma once
/// The statistics of Russian, Ukrainian and Belarusian text by which a code is detected.
/// Generated by data/make_detect_stats.py; do not edit.

#include <cstdint>

inline constexpr int DetectTokenCount = {n};
inline constexpr int DetectLanguageCount = {len(LANGUAGES)};
/// Log probabilities are in units of 1/DetectScale nat.
inline constexpr int DetectScale = {SCALE};

inline constexpr std::uint8_t DetectSpaceToken = {TOKEN["space"]};
/// The Cyrillic letters are the tokens from DetectFirstCyrillic to DetectLastCyrillic.
inline constexpr std::uint8_t DetectFirstCyrillic = {FIRST_CYRILLIC};
inline constexpr std::uint8_t DetectLastCyrillic = {LAST_CYRILLIC};
inline constexpr std::uint8_t DetectLatinToken = {TOKEN["Latin"]};
inline constexpr std::uint8_t DetectOtherLetterToken = {TOKEN["other letter"]};
inline constexpr std::uint8_t DetectUndefinedToken = {TOKEN["undefined"]};
inline constexpr std::uint8_t DetectOtherToken = {TOKEN["other"]};
/// Code points from here on are DetectOtherToken.
inline constexpr char32_t DetectClassifiedBelow = 0x{CLASSIFIED_BELOW:X};

/// Code points First..Last are tokens Token, Token + Step, ... of one letter case.
struct DetectTokenRange {{
    char32_t First;
    char32_t Last;
    std::uint8_t Token;
    std::uint8_t Step;
    bool Upper;
}};
inline constexpr int DetectTokenRangeCount = {len(ranges)};
extern const DetectTokenRange DetectTokenRanges[DetectTokenRangeCount];

/// The languages, in the order of the tables.
extern const char* const DetectLanguageNames[DetectLanguageCount];
/// Log probability of token b after token a: DetectPairLog[language][a][b].
extern const std::int16_t DetectPairLog[DetectLanguageCount][DetectTokenCount][DetectTokenCount];
/// Log probability of a token anywhere: DetectTokenLog[language][token].
extern const std::int16_t DetectTokenLog[DetectLanguageCount][DetectTokenCount];
/// Log probability of a Cyrillic letter's case (0 lower, 1 upper) after no letter (0), a
/// lower-case letter (1) or an upper-case letter (2): DetectCaseLog[previous][case]; and
/// after two characters: DetectCaseAfterTwoLog[before][previous][case].
extern const std::int16_t DetectCaseLog[3][2];
extern const std::int16_t DetectCaseAfterTwoLog[3][3][2];

/// Word tokens (letters, space, apostrophe) have a number below DetectWordTokenCount;
/// DetectWordIndex gives it, or DetectNoWordIndex for any other token.
inline constexpr int DetectWordTokenCount = {len(WORD_INDEX)};
inline constexpr std::uint8_t DetectNoWordIndex = 255;
extern const std::uint8_t DetectWordIndex[DetectTokenCount];
/// How often three word tokens follow one another, by language:
/// Key = ((language * DetectWordTokenCount + first) * DetectWordTokenCount + second) *
/// DetectWordTokenCount + third. Sorted by key; triples seen fewer than {MIN_TRIPLE} times
/// are left out.
struct DetectTripleCount {{
    std::uint32_t Key;
    std::uint32_t Count;
}};
inline constexpr int DetectTripleCountSize = {sum(1 for lang in LANGUAGES for v in triple[lang].values() if v >= MIN_TRIPLE)};
extern const DetectTripleCount DetectTriples[DetectTripleCountSize];
/// How often two word tokens are followed by any token:
/// DetectContextCount[language][first * DetectWordTokenCount + second].
extern const std::uint32_t DetectContextCount[DetectLanguageCount]
                                             [DetectWordTokenCount * DetectWordTokenCount];
/// The part of DetectPairLog that favours common letters over rare ones, by language and
/// token; the three-token probabilities get it too.
extern const std::int16_t DetectRarityLog[DetectLanguageCount][DetectTokenCount];
/// Weight of the two-token probability in the three-token one.
inline constexpr int DetectTripleWeight = {TRIPLE_WEIGHT};
"""
    lines = [
        "// Generated by data/make_detect_stats.py; do not edit.",
        "// Counted from " + stats.replace("; ", "\n// ") + ".",
        "",
        '#include "recode/DetectStats.h"',
        "",
        "// clang-format off",
        "const DetectTokenRange DetectTokenRanges[DetectTokenRangeCount] = {",
    ]
    for first, last, token, step, upper in ranges:
        lines.append(f"    {{0x{first:04X}, 0x{last:04X}, {token}, {step}, "
                     f"{'true' if upper else 'false'}}},")
    lines.append("};")
    lines.append("")
    names = ", ".join(f'"{name}"' for name in LANGUAGE_NAMES)
    lines.append(f"const char* const DetectLanguageNames[DetectLanguageCount] = {{{names}}};")
    lines.append("")
    lines.append("const std::int16_t DetectPairLog[DetectLanguageCount][DetectTokenCount]"
                 "[DetectTokenCount] = {")
    for lang in LANGUAGES:
        lines.append(f"  {{ // {lang}")
        for a in range(n):
            values = [str(centi(v)) for v in logs[lang][a]]
            lines.append(f"    {{ // after {TOKENS[a]!r}")
            for i in range(0, n, 20):
                lines.append("      " + ", ".join(values[i:i + 20]) + ",")
            lines.append("    },")
        lines.append("  },")
    lines.append("};")
    lines.append("")
    lines.append("const std::int16_t DetectTokenLog[DetectLanguageCount][DetectTokenCount] = {")
    for lang in LANGUAGES:
        values = [str(centi(v)) for v in unigrams[lang]]
        lines.append(f"  {{ // {lang}")
        for i in range(0, n, 20):
            lines.append("    " + ", ".join(values[i:i + 20]) + ",")
        lines.append("  },")
    lines.append("};")
    lines.append("")
    case_logs, case_after_two = case_logs
    lines.append("const std::int16_t DetectCaseLog[3][2] = {")
    for row in case_logs:
        lines.append("    {" + ", ".join(str(centi(v)) for v in row) + "},")
    lines.append("};")
    lines.append("")
    lines.append("const std::int16_t DetectCaseAfterTwoLog[3][3][2] = {")
    for rows in case_after_two:
        lines.append("    {" + ", ".join("{" + ", ".join(str(centi(v)) for v in row) + "}"
                                         for row in rows) + "},")
    lines.append("};")
    word = ["DetectNoWordIndex" if t not in WORD_INDEX else str(WORD_INDEX[t]) for t in range(n)]
    lines.append("")
    lines.append("const std::uint8_t DetectWordIndex[DetectTokenCount] = {")
    for i in range(0, n, 10):
        lines.append("    " + ", ".join(word[i:i + 10]) + ",")
    lines.append("};")
    lines.append("")
    w = len(WORD_INDEX)
    entries = sorted((((LANGUAGES.index(lang) * w + a) * w + b) * w + c, v)
                     for lang in LANGUAGES for (a, b, c), v in triple[lang].items()
                     if v >= MIN_TRIPLE)
    lines.append("const DetectTripleCount DetectTriples[DetectTripleCountSize] = {")
    for i in range(0, len(entries), 6):
        lines.append("    " + " ".join(f"{{{k}, {v}}}," for k, v in entries[i:i + 6]))
    lines.append("};")
    lines.append("")
    lines.append("const std::uint32_t DetectContextCount[DetectLanguageCount]"
                 "[DetectWordTokenCount * DetectWordTokenCount] = {")
    for lang in LANGUAGES:
        values = [str(context[lang].get((a, b), 0)) for a in range(w) for b in range(w)]
        lines.append(f"  {{ // {lang}")
        for i in range(0, len(values), 16):
            lines.append("    " + ", ".join(values[i:i + 16]) + ",")
        lines.append("  },")
    lines.append("};")
    lines.append("")
    lines.append("const std::int16_t DetectRarityLog[DetectLanguageCount][DetectTokenCount] = {")
    for lang in LANGUAGES:
        values = [str(centi(v)) for v in rarity[lang]]
        lines.append(f"  {{ // {lang}")
        for i in range(0, n, 20):
            lines.append("    " + ", ".join(values[i:i + 20]) + ",")
        lines.append("  },")
    lines.append("};")
    lines.append("// clang-format on")
    with open(os.path.join(out_dir, "DetectStats.h"), "w", encoding="utf-8") as f:
        f.write(header)
    with open(os.path.join(out_dir, "DetectStats.cpp"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(
        __file__)), "..", "src", "recode"), help="directory of DetectStats.h and .cpp")
    parser.add_argument("--held-out", metavar="FILE",
                        help="also write the held-out paragraphs (JSON lines) to FILE")
    parser.add_argument("--no-tables", action="store_true", help="write no tables")
    parser.add_argument("--check", action="store_true",
                        help="compare the tables with the shipped ones instead of writing them")
    args = parser.parse_args()

    training = {lang: [] for lang in LANGUAGES}
    held = {}
    files = {lang: [0, 0] for lang in LANGUAGES}
    for lang, name, reader, path in sources():
        texts = reader(path)
        if not texts:
            continue
        if held_out(lang, name):
            files[lang][1] += 1
            held[(lang, name)] = texts
        else:
            files[lang][0] += 1
            training[lang].extend(texts)
    seen = {lang: set(training[lang]) for lang in LANGUAGES}
    # A text counts once, however many catalogs carry it.
    for lang in LANGUAGES:
        training[lang] = sorted(seen[lang])
    chars = {lang: sum(len(t) for t in training[lang]) for lang in LANGUAGES}
    stats = "; ".join(f"{lang}: {files[lang][0]} files, {chars[lang]} characters"
                      for lang in LANGUAGES) + f"; one file in {HELD_OUT_EVERY} held out"
    print(stats, file=sys.stderr)

    if args.held_out:
        # One line per held-out file: its paragraphs in order, less those the training
        # files also hold.
        paragraphs_out = 0
        with open(args.held_out, "w", encoding="utf-8") as f:
            for (lang, name), texts in held.items():
                kept = [t for t in texts if t not in seen[lang]]
                if kept:
                    paragraphs_out += len(kept)
                    f.write(json.dumps({"lang": lang, "source": name, "paragraphs": kept},
                                       ensure_ascii=False) + "\n")
        print(f"held out: {len(held)} files, {paragraphs_out} paragraphs", file=sys.stderr)
    if not args.no_tables:
        bigram, triple, context, case = count(training)
        logs, unigrams, rarity, case_logs = log_tables(bigram, case)
        if not args.check:
            write_outputs(args.out, logs, unigrams, rarity, case_logs, triple, context, stats)
            return
        with tempfile.TemporaryDirectory() as made:
            write_outputs(made, logs, unigrams, rarity, case_logs, triple, context, stats)
            for name in ("DetectStats.h", "DetectStats.cpp"):
                if not filecmp.cmp(os.path.join(made, name), os.path.join(args.out, name),
                                   shallow=False):
                    print(f"{name} differs from what the texts on this machine give",
                          file=sys.stderr)
                    sys.exit(1)
        print("the shipped tables are what the texts on this machine give", file=sys.stderr)


if __name__ == "__main__":
    main()
