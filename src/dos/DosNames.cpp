#include "dos/DosNames.h"

#include "dos/AliasBook.h"
#include "dos/Cp866.h"

#include <string_view>
#include <unordered_set>

namespace dos {

namespace {

bool ForbiddenInName(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return true;
    return std::string_view(" \"*+,./:;<=>?[\\]|").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

// The readable part of a name for its alias: blanks and dots dropped, forbidden characters
// replaced by "_", letters a to z upper-cased.
std::string AliasPart(std::string_view text, std::size_t limit) {
    std::string out;
    for (const char ch : text) {
        if (out.size() >= limit) break;
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '.') continue;
        out += ForbiddenInName(c) ? '_' : static_cast<char>(c);
    }
    return UpperAscii(out);
}

// Splits at the last dot that is not a leading one.
void SplitExtension(std::string_view name, std::string_view& base, std::string_view& ext) {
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

} // namespace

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

std::string AliasKey(const HostName& entry) {
    std::string key = entry.Name;
    key += '\0';
    key += entry.Program ? 'x' : '-';
    return key;
}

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
    std::unordered_set<std::string> claimed;
    claimed.reserve(entries.size() * 2);
    const auto claim = [&](const std::string& name) {
        std::string folded = FoldCase(name);
        return !taken(folded) && claimed.insert(std::move(folded)).second;
    };

    // Aliases given before come back to their entries. A book that gave none has none to
    // look up: most directories hold only valid names.
    std::vector<std::string> keys(entries.size());
    if (book.Size() != 0) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            keys[i] = AliasKey(entries[i]);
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
        const bool exact = Utf8ToCp866(e.Name, forms[i]);
        if (e.Program && e.Name.find('.') == std::string::npos) forms[i] += ".EXE";
        if (exact && IsValid83(forms[i]) && claim(forms[i]))
            names[i] = UpperAscii(forms[i]);
        else
            needAlias[i] = true;
    }

    // New aliases are numbered in host name order.
    const auto held = [&](const std::string& folded) {
        return taken(folded) || claimed.count(folded) != 0;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!needAlias[i] || done[i]) continue;
        if (keys[i].empty()) keys[i] = AliasKey(entries[i]);
        names[i] = book.Give(keys[i], forms[i], held);
        claimed.insert(FoldCase(names[i]));
    }
    if (isAlias != nullptr) *isAlias = std::move(needAlias);
    return names;
}

std::vector<std::string> AssignDosNames(const std::vector<HostName>& entries) {
    AliasBook book;
    return AssignDosNames(entries, book, [](const std::string&) { return false; });
}

bool HasLowerCase(std::string_view given) {
    for (const char ch : given)
        if (Cp866IsLower(static_cast<unsigned char>(ch))) return true;
    return false;
}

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

bool WildMatch(std::string_view pattern, std::string_view dosName) {
    // DOS expands both to eleven places: eight of name and three of extension, blank-padded;
    // "*" fills the rest of its part with "?".
    const auto expand = [](std::string_view text, bool isPattern) {
        std::string out(11, ' ');
        std::string_view base = text, ext;
        if (text != "." && text != "..") {
            const std::size_t dot = text.rfind('.');
            if (dot != std::string_view::npos) {
                base = text.substr(0, dot);
                ext = text.substr(dot + 1);
            }
        }
        const auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
            for (std::size_t i = 0; i < width && i < part.size(); ++i) {
                if (isPattern && part[i] == '*') {
                    for (std::size_t j = i; j < width; ++j)
                        out[at + j] = '?';
                    return;
                }
                out[at + i] = static_cast<char>(Cp866Upper(static_cast<unsigned char>(part[i])));
            }
        };
        fill(base, 0, 8);
        fill(ext, 8, 3);
        return out;
    };
    const std::string p = expand(pattern, true);
    const std::string n = expand(dosName, false);
    for (std::size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

} // namespace dos
