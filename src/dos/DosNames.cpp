#include "dos/DosNames.h"

#include "dos/Cp866.h"

#include <string_view>
#include <unordered_map>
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

std::vector<std::string> AssignDosNames(const std::vector<HostName>& entries,
                                        const AliasMemory* kept, std::vector<bool>* isAlias) {
    std::vector<std::string> names(entries.size());
    std::vector<std::string> forms(entries.size());
    std::vector<bool> needAlias(entries.size(), false);
    std::vector<bool> done(entries.size(), false);
    std::unordered_set<std::string> claimed;
    claimed.reserve(entries.size() * 2);

    // Aliases already given stay where they are.
    if (kept != nullptr && !kept->empty()) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto it = kept->find(AliasKey(entries[i]));
            if (it != kept->end() && claimed.insert(FoldCase(it->second)).second) {
                names[i] = it->second;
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
        if (exact && IsValid83(forms[i]) && claimed.insert(FoldCase(forms[i])).second)
            names[i] = UpperAscii(forms[i]);
        else
            needAlias[i] = true;
    }

    // Aliases are numbered in host name order; the next number per stem keeps a directory of
    // many similar long names linear.
    std::unordered_map<std::string, unsigned> nextNumber;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!needAlias[i] || done[i]) continue;
        std::string_view base, ext;
        SplitExtension(forms[i], base, ext);
        std::string stem = AliasPart(base, 6);
        if (stem.empty()) stem = "_";
        const std::string tail = AliasPart(ext, 3);
        const std::string key = FoldCase(stem) + "." + FoldCase(tail);
        unsigned& n = nextNumber.try_emplace(key, 1).first->second;
        for (;; ++n) {
            const std::string number = "~" + std::to_string(n);
            std::string alias = stem.substr(0, std::min(stem.size(), 8 - number.size())) + number;
            if (!tail.empty()) alias += "." + tail;
            if (claimed.insert(FoldCase(alias)).second) {
                names[i] = alias;
                ++n;
                break;
            }
        }
    }
    if (isAlias != nullptr) *isAlias = std::move(needAlias);
    return names;
}

bool HasLowerCase(std::string_view given) {
    // Host text typed as UTF-8: only its Latin letters can be looked at.
    const bool utf8 = IsUtf8Beyond7Bit(given);
    for (const char ch : given) {
        const auto c = static_cast<unsigned char>(ch);
        if (utf8 ? (c >= 'a' && c <= 'z') : Cp866IsLower(c)) return true;
    }
    return false;
}

std::string CreationHostName(std::string_view given) {
    if (IsUtf8Beyond7Bit(given))
        return HasLowerCase(given) ? std::string(given) : LowerAscii(given);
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
