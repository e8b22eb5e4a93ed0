/*
 * Gives host names their DOS names, forms host names for new entries and matches DOS wildcards.
 * AssignDosNames handles a batch in three passes over one set of claimed names: aliases the book
 * gave earlier, then names valid as they stand, then new aliases. An earlier pass wins a contested
 * name, and the taken callback adds the names held outside the batch. Wildcard matching is
 * separate: a pattern is expanded once to eleven places and each name is compared with those.
 */
#include "dos/DosNames.h"

#include "dos/AliasBook.h"
#include "dos/Cp866.h"

#include <algorithm>
#include <string_view>

namespace dos {

namespace {

// Bytes from 0x80 up stay allowed, so the page's national letters are valid in DOS names. The dot
// is in the table, which makes a second dot fail in IsValid83.
constexpr std::array<bool, 256> ForbiddenTable() {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[static_cast<std::size_t>(c)] = true;
    table[0x7F] = true;
    for (const char c : std::string_view(" \"*+,./:;<=>?[\\]|"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

bool ForbiddenInName(unsigned char c) {
    static constexpr std::array<bool, 256> Forbidden = ForbiddenTable();
    return Forbidden[c];
}

// The readable part of a name for its alias: blanks and dots dropped, forbidden characters
// replaced by "_", letters a to z upper-cased.
std::string AliasPart(std::string_view text, std::size_t limit) {
    std::string out;
    for (const char ch : text) {
        if (out.size() >= limit) break;
        const auto c = static_cast<unsigned char>(ch);
        // Tested before the table, which also holds the blank and the dot and would turn them into
        // "_". Dropped characters do not count towards the limit.
        if (c == ' ' || c == '.') continue;
        out += ForbiddenInName(c) ? '_' : static_cast<char>(c);
    }
    return UpperAscii(out);
}

// Splits at the last dot that is not a leading one.
void SplitExtension(std::string_view name, std::string_view& base, std::string_view& ext) {
    // Leading dots belong to the base: ".profile" has no extension, while "..a.b" splits into
    // "..a" and "b".
    std::size_t first = 0;
    while (first < name.size() && name[first] == '.')
        ++first;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < first) {
        base = name;
        ext = {};
    } else {
        base = name.substr(0, dot);
        ext = name.substr(dot + 1);
    }
}

// The names a batch claimed, case folded, in one block of memory: a directory read holds
// tens of thousands of them, and a set of nodes would allocate each one. No name is empty.
class ClaimedNames {
public:
    // The size is a power of two, so a mask can replace the remainder, and at least twice the
    // expected count: 100 names get 256 slots.
    explicit ClaimedNames(std::size_t expected) {
        std::size_t size = 16;
        while (size < expected * 2)
            size *= 2;
        Slots.resize(size);
    }
    // False when the name was claimed before.
    bool Insert(std::string name) {
        // At most half the slots are ever filled, so every probe meets an empty one and ends. With
        // 16 slots the ninth name doubles the table. Growing comes before Place because it would
        // invalidate the slot reference.
        if ((Count + 1) * 2 > Slots.size()) Grow();
        std::string& slot = Place(name);
        if (!slot.empty()) return false;
        slot = std::move(name);
        ++Count;
        return true;
    }
    [[nodiscard]] bool Contains(const std::string& name) const {
        for (std::size_t i = Start(name);; i = (i + 1) & (Slots.size() - 1)) {
            if (Slots[i].empty()) return false;
            if (Slots[i] == name) return true;
        }
    }

private:
    std::vector<std::string> Slots;
    std::size_t Count = 0;

    [[nodiscard]] std::size_t Start(const std::string& name) const {
        return std::hash<std::string>{}(name) & (Slots.size() - 1);
    }
    std::string& Place(const std::string& name) {
        for (std::size_t i = Start(name);; i = (i + 1) & (Slots.size() - 1))
            if (Slots[i].empty() || Slots[i] == name) return Slots[i];
    }
    void Grow() {
        std::vector<std::string> old(Slots.size() * 2);
        old.swap(Slots);
        // A name's starting slot depends on the table size, so each is placed anew; Count stays
        // the same.
        for (std::string& name : old)
            if (!name.empty()) Place(name) = std::move(name);
    }
};

} // namespace

// Lengths are in bytes, so the name must already be in code page 866. Splitting at the first dot
// makes "A.B.C" fail, as its extension "B.C" holds a dot; "NAME." fails for its empty extension.
// Lower case passes.
bool IsValid83(std::string_view name) {
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos) {
        const std::string_view ext = name.substr(dot + 1);
        if (ext.empty() || ext.size() > 3) return false;
        for (const char ch : ext)
            if (ForbiddenInName(static_cast<unsigned char>(ch))) return false;
    }
    for (const char ch : base)
        if (ForbiddenInName(static_cast<unsigned char>(ch))) return false;
    return true;
}

// The zero byte cannot occur in a host name, so the flag never blends with it. The flag is part of
// the key because it can add ".EXE" to the form an alias is made from.
std::string AliasKey(const HostName& entry) {
    std::string key = entry.Name;
    key += '\0';
    key += entry.Program ? 'x' : '-';
    return key;
}

// Six characters of stem leave two of the eight places for a suffix such as "~1": "a rather long
// name.txt" gives ARATHE and TXT. A name of dots alone leaves nothing, hence the "_".
void AliasParts(std::string_view form, std::string& stem, std::string& tail) {
    std::string_view base, ext;
    SplitExtension(form, base, ext);
    stem = AliasPart(base, 6);
    if (stem.empty()) stem.assign(1, '_');
    tail = AliasPart(ext, 3);
}

std::vector<std::string> AssignDosNames(const std::vector<HostName>& entries, AliasBook& book,
                                        const std::function<bool(const std::string&)>& taken,
                                        std::vector<bool>* isAlias) {
    std::vector<std::string> names(entries.size());
    std::vector<std::string> forms(entries.size());
    std::vector<bool> needAlias(entries.size(), false);
    std::vector<bool> done(entries.size(), false);
    ClaimedNames claimed(entries.size());
    const auto claim = [&](const std::string& name) {
        std::string folded = FoldCase(name);
        return !taken(folded) && claimed.Insert(std::move(folded));
    };

    // Aliases given before come back to their entries. A book that gave none has none to
    // look up: most directories hold only valid names.
    std::vector<std::string> keys(entries.size());
    if (book.Size() != 0) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            keys[i] = AliasKey(entries[i]);
            // If the old alias is held by another name now, the entry stays undone and goes
            // through the later passes like a new one.
            if (const std::string* alias = book.Given(keys[i]); alias && claim(*alias)) {
                names[i] = *alias;
                done[i] = needAlias[i] = true;
            }
        }
    }

    // Valid names claim their own form next, so that a new alias never takes a real name.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (done[i]) continue;
        const HostName& e = entries[i];
        // Plain ASCII, most names, is its own code page 866 form.
        const bool ascii = std::all_of(e.Name.begin(), e.Name.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        bool exact = true;
        if (ascii)
            forms[i] = e.Name;
        else
            exact = Utf8ToCp866(e.Name, forms[i]);
        // The suffix goes on before the validity test: a program "make" becomes MAKE.EXE, but
        // "configure" has nine characters before the dot and needs an alias.
        if (e.Program && e.Name.find('.') == std::string::npos) forms[i] += ".EXE";
        if (!exact || !IsValid83(forms[i])) {
            needAlias[i] = true;
            continue;
        }
        // An ASCII form folds to its DOS name.
        std::string folded = FoldCase(forms[i]);
        // Names that differ only in case clash here: of README and readme, the earlier in the list
        // keeps README and the other gets an alias. Insert takes a copy, as folded may still
        // become the result.
        if (taken(folded) || !claimed.Insert(folded))
            needAlias[i] = true;
        else
            names[i] = ascii ? std::move(folded) : UpperAscii(forms[i]);
    }

    // New aliases are numbered in host name order.
    const auto held = [&](const std::string& folded) {
        return taken(folded) || claimed.Contains(folded);
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!needAlias[i] || done[i]) continue;
        // A real key is never empty, so an empty one means the first pass was skipped because the
        // book had no aliases.
        if (keys[i].empty()) keys[i] = AliasKey(entries[i]);
        names[i] = book.Give(keys[i], forms[i], held);
        // Claimed at once, so that held reports this alias as in use when the next entry gets its
        // own.
        claimed.Insert(FoldCase(names[i]));
    }
    if (isAlias != nullptr) *isAlias = std::move(needAlias);
    return names;
}

// The book lives for this call only, so aliases depend on the given entries alone and not on any
// given earlier.
std::vector<std::string> AssignDosNames(const std::vector<HostName>& entries) {
    AliasBook book;
    return AssignDosNames(entries, book, [](const std::string&) { return false; });
}

bool HasLowerCase(std::string_view given) {
    for (const char ch : given)
        if (Cp866IsLower(static_cast<unsigned char>(ch))) return true;
    return false;
}

// Text without a lower-case letter is taken as typed in DOS style and lowered: README.TXT creates
// readme.txt, while ReadMe.txt keeps its letters.
std::string CreationHostName(std::string_view given) {
    std::string text(given);
    if (!HasLowerCase(given))
        for (char& ch : text)
            ch = static_cast<char>(Cp866Lower(static_cast<unsigned char>(ch)));
    return Cp866ToUtf8(text);
}

bool HasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

namespace {

// DOS expands both to eleven places: eight of name and three of extension, blank-padded;
// "*" fills the rest of its part with "?".
WildPattern Expand(std::string_view text, bool isPattern) {
    WildPattern out;
    out.fill(' ');
    std::string_view base = text, ext;
    // "." and ".." stay whole in the name part; splitting at their last dot would lose that dot.
    if (text != "." && text != "..") {
        const std::size_t dot = text.rfind('.');
        if (dot != std::string_view::npos) {
            base = text.substr(0, dot);
            ext = text.substr(dot + 1);
        }
    }
    const auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
        // Characters beyond the width are ignored, and so is what follows a "*" in its part:
        // "A*B.C" expands to "A", seven "?", "C" and two blanks. A lone "*" leaves the extension
        // blank and so matches only names without one.
        for (std::size_t i = 0; i < width && i < part.size(); ++i) {
            if (isPattern && part[i] == '*') {
                for (std::size_t j = i; j < width; ++j)
                    out[at + j] = '?';
                return;
            }
            const auto c = static_cast<unsigned char>(part[i]);
            out[at + i] = static_cast<char>(c >= 0x80              ? Cp866Upper(c)
                                            : c >= 'a' && c <= 'z' ? c - 32
                                                                   : c);
        }
    };
    fill(base, 0, 8);
    fill(ext, 8, 3);
    return out;
}

} // namespace

WildPattern ExpandWildPattern(std::string_view pattern) {
    return Expand(pattern, true);
}

bool WildMatch(const WildPattern& pattern, std::string_view dosName) {
    // The name's places are compared as they come, without expanding the name first.
    std::string_view base = dosName, ext;
    if (dosName != "." && dosName != "..") {
        const std::size_t dot = dosName.rfind('.');
        if (dot != std::string_view::npos) {
            base = dosName.substr(0, dot);
            ext = dosName.substr(dot + 1);
        }
    }
    const auto part = [&pattern](std::string_view text, std::size_t at, std::size_t width) {
        // All places are checked even past the end of the text, where a blank stands in. A "?"
        // accepts that blank too, so "A?.TXT" matches A.TXT.
        for (std::size_t i = 0; i < width; ++i) {
            const char wanted = pattern[at + i];
            if (wanted == '?') continue;
            const auto c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
            const auto upper = c >= 0x80 ? Cp866Upper(c) : c >= 'a' && c <= 'z' ? c - 32 : c;
            // The cast back to char matters for bytes from 0x80 up, which are negative in the
            // pattern where char is signed.
            if (static_cast<char>(upper) != wanted) return false;
        }
        return true;
    };
    return part(ext, 8, 3) && part(base, 0, 8);
}

// Expands the pattern on each call; a loop over many names should expand it once and use the other
// overload.
bool WildMatch(std::string_view pattern, std::string_view dosName) {
    return WildMatch(ExpandWildPattern(pattern), dosName);
}

} // namespace dos
