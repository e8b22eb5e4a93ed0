#include "recode/FindRepair.h"

#include "recode/ByteCounts.h"
#include "recode/TextModel.h"
#include "recode/Utf8Scan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Byte to byte; -1 where a byte has no image.
using ByteTable = std::array<int, 256>;
using Encoding = std::vector<std::pair<char32_t, std::uint8_t>>;

// Readings compared by single bytes, and of the best of them by pairs, before the best few
// are scored in full.
constexpr std::size_t ByPairs = 256;
constexpr std::size_t InFull = 16;

ByteTable IdentityTable() {
    ByteTable t;
    for (int b = 0; b < 256; ++b)
        t[static_cast<std::size_t>(b)] = b < 128 ? b : -1;
    return t;
}

Encoding EncodingOf(const UpperHalfMap& map) {
    Encoding encode;
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (map[i] != 0) encode.emplace_back(map[i], static_cast<std::uint8_t>(128 + i));
    }
    std::stable_sort(encode.begin(), encode.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return encode;
}

int EncodeChar(const Encoding& encode, char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    const auto found = std::lower_bound(encode.begin(), encode.end(), c,
                                        [](const auto& e, char32_t x) { return e.first < x; });
    return found != encode.end() && found->first == c ? found->second : -1;
}

std::span<const std::uint8_t> BytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct Source {
    std::string Bytes;
    std::unique_ptr<detect::ByteCounts> Counts;
};

// A source seen through a table: the text after some conversions were undone.
struct View {
    std::size_t Source = 0;
    ByteTable Table{};
    // The conversions undone to reach it, the last one done first.
    std::vector<WrongConversion> Undone;
};

struct Reading {
    std::size_t View = 0;
    std::uint8_t Code = 0;
    std::int64_t Rough = 0;
    detect::ByteClasses Classes{};
};

struct Change {
    std::size_t Chars = 0;
    std::size_t Bytes = 0;
};

// A reading scored in full.
struct Scored {
    std::size_t View = 0;
    std::uint8_t Code = 0;
    detect::TextScore Score;
};

class RepairSearch {
public:
    RepairSearch(std::span<const std::uint8_t> text, const DetectCodeList& codes);
    [[nodiscard]] std::optional<RepairFinding> Run(const DetectResult& plain);

private:
    void Expand(std::size_t viewIndex);
    void AddSource(std::string bytes, std::vector<WrongConversion> undone);
    [[nodiscard]] bool MayBeUtf8(const View& view) const;
    [[nodiscard]] std::string Apply(const View& view) const;
    [[nodiscard]] std::string ViewKey(const View& view) const;
    [[nodiscard]] bool FirstIsWrong(const View& view, std::size_t code) const;
    [[nodiscard]] const Scored* Simplest(const std::vector<Scored>& scored, bool& ambiguous) const;
    [[nodiscard]] Change Difference(const Scored& s, std::size_t otherView,
                                    std::uint8_t otherCode) const;
    [[nodiscard]] std::optional<RepairFinding> Finding(const Scored* s, bool ambiguous,
                                                       const DetectResult& plain) const;
    [[nodiscard]] Reading ReadingOf(std::size_t viewIndex, std::size_t code,
                                    std::u32string& text) const;

    const DetectCodeList& Codes_;
    std::vector<detect::ByteClasses> Classes_;
    std::vector<Encoding> Encodings_;
    // StepTables_[written * n + read]: a byte of the written code to the byte of the code that
    // was read.
    std::vector<ByteTable> StepTables_;
    std::vector<Source> Sources_;
    std::vector<View> Views_;
    std::unordered_set<std::string> SeenViews_;
};

RepairSearch::RepairSearch(std::span<const std::uint8_t> text, const DetectCodeList& codes)
    : Codes_(codes) {
    const std::size_t n = codes.EightBit.size();
    for (const CodeUpperHalf& c : codes.EightBit) {
        Classes_.push_back(detect::ClassesOf(c.Upper));
        Encodings_.push_back(EncodingOf(c.Upper));
    }
    StepTables_.resize(n * n);
    for (std::size_t written = 0; written < n; ++written) {
        for (std::size_t read = 0; read < n; ++read) {
            ByteTable& t = StepTables_[written * n + read];
            t = IdentityTable();
            for (std::size_t b = 128; b < 256; ++b) {
                const char32_t c = codes.EightBit[written].Upper[b - 128];
                // The search keeps bytes above 127 there; a map that gives ASCII for one is
                // left out of such steps.
                const int to = c == 0 ? -1 : EncodeChar(Encodings_[read], c);
                t[b] = to >= 128 ? to : -1;
            }
        }
    }
    AddSource(std::string(reinterpret_cast<const char*>(text.data()), text.size()), {});
}

void RepairSearch::AddSource(std::string bytes, std::vector<WrongConversion> undone) {
    Source source;
    source.Counts = std::make_unique<detect::ByteCounts>(BytesOf(bytes));
    source.Bytes = std::move(bytes);
    Sources_.push_back(std::move(source));
    View view;
    view.Source = Sources_.size() - 1;
    view.Table = IdentityTable();
    for (const std::uint8_t b : Sources_.back().Counts->HighBytes())
        view.Table[b] = b;
    view.Undone = std::move(undone);
    SeenViews_.insert(ViewKey(view));
    Views_.push_back(std::move(view));
}

std::string RepairSearch::ViewKey(const View& view) const {
    std::string key(1, static_cast<char>(view.Source));
    key += static_cast<char>(view.Source >> 8);
    for (const std::uint8_t b : Sources_[view.Source].Counts->HighBytes())
        key += static_cast<char>(view.Table[b]);
    return key;
}

// Pairs of bytes that UTF-8 never holds: a lead byte without a continuation byte after it, a
// continuation byte after ASCII, bytes that are never in UTF-8.
bool RepairSearch::MayBeUtf8(const View& view) const {
    const auto never = [](int b) { return b < 0 || b == 0xC0 || b == 0xC1 || b >= 0xF5; };
    const auto continuation = [](int b) { return b >= 0x80 && b <= 0xBF; };
    for (const detect::ByteCounts::Pair& p : Sources_[view.Source].Counts->Pairs()) {
        const int x = view.Table[p.First];
        const int y = view.Table[p.Second];
        if (never(x) || never(y)) return false;
        if (continuation(y) && x < 0x80) return false;
        if (x >= 0xC2 && !continuation(y)) return false;
    }
    return true;
}

std::string RepairSearch::Apply(const View& view) const {
    std::string out = Sources_[view.Source].Bytes;
    for (char& c : out)
        c = static_cast<char>(view.Table[static_cast<std::uint8_t>(c)]);
    return out;
}

// The view read in an 8-bit code, roughly scored by its characters alone; text is set to what
// tells the readings of one source apart.
Reading RepairSearch::ReadingOf(std::size_t viewIndex, std::size_t code,
                                std::u32string& text) const {
    const View& view = Views_[viewIndex];
    const detect::ByteCounts& counts = *Sources_[view.Source].Counts;
    const UpperHalfMap& upper = Codes_.EightBit[code].Upper;
    Reading r;
    r.View = viewIndex;
    r.Code = Codes_.EightBit[code].Code;
    r.Classes = Classes_[code];
    text.assign(1, static_cast<char32_t>(view.Source));
    detect::LanguageScores single;
    for (const std::uint8_t b : counts.HighBytes()) {
        const auto to = static_cast<std::size_t>(view.Table[b]);
        r.Classes[b] = Classes_[code][to];
        text += upper[to - 128];
        for (std::size_t l = 0; l < DetectLanguageCount; ++l)
            single.Value[l] +=
                DetectTokenLog[l][r.Classes[b].Token] * std::int64_t{counts.ByteCount(b)};
    }
    r.Rough = single.Best();
    return r;
}

// A chain whose first conversion read the text in a code that reads it alike is a right
// conversion followed by wrong ones: a shorter chain says the same.
bool RepairSearch::FirstIsWrong(const View& view, std::size_t code) const {
    if (view.Undone.empty()) return true;
    const UpperHalfMap* read = Codes_.Find(view.Undone.back().ReadAs);
    if (read == nullptr) return true;
    const UpperHalfMap& original = Codes_.EightBit[code].Upper;
    for (const std::uint8_t b : Sources_[view.Source].Counts->HighBytes()) {
        const auto i = static_cast<std::size_t>(view.Table[b] - 128);
        if ((*read)[i] != original[i]) return true;
    }
    return false;
}

void RepairSearch::Expand(std::size_t viewIndex) {
    const View view = Views_[viewIndex];
    const std::vector<std::uint8_t>& high = Sources_[view.Source].Counts->HighBytes();
    const std::size_t n = Codes_.EightBit.size();
    // Steps through the codes of the chain come first: of two steps that undo to the same
    // bytes, the first is kept, and a chain through fewer codes says the same more simply.
    std::vector<std::size_t> order(n);
    for (std::size_t a = 0; a < n; ++a)
        order[a] = a;
    std::stable_partition(order.begin(), order.end(), [&](std::size_t a) {
        const std::uint8_t code = Codes_.EightBit[a].Code;
        return std::any_of(view.Undone.begin(), view.Undone.end(), [&](const WrongConversion& w) {
            return w.ReadAs == code || w.WrittenAs == code;
        });
    });
    for (const std::size_t written : order) {
        for (const std::size_t read : order) {
            if (read == written) continue;
            const ByteTable& step = StepTables_[written * n + read];
            View next;
            next.Source = view.Source;
            next.Table = IdentityTable();
            bool possible = true;
            for (const std::uint8_t b : high) {
                const int to = step[static_cast<std::size_t>(view.Table[b])];
                possible = possible && to >= 0;
                next.Table[b] = to;
            }
            // Codes that agree on every character of the text change nothing, and two chains
            // may undo to the same bytes.
            if (!possible || !SeenViews_.insert(ViewKey(next)).second) continue;
            next.Undone = view.Undone;
            next.Undone.push_back({Codes_.EightBit[read].Code, Codes_.EightBit[written].Code});
            Views_.push_back(std::move(next));
        }
    }
    if (Codes_.Utf8 == 0 || !MayBeUtf8(view)) return;
    const std::string bytes = Apply(view);
    if (!detect::IsUtf8Text(BytesOf(bytes), detect::CutEnd::Allowed)) return;
    for (std::size_t read = 0; read < n; ++read) {
        std::string undone;
        bool possible = true;
        const std::span<const std::uint8_t> in = BytesOf(bytes);
        for (std::size_t at = 0; at < in.size() && possible;) {
            const detect::Utf8Char c = detect::ReadUtf8(in, at);
            at += c.Length;
            if (c.Cut) break;
            const int to = EncodeChar(Encodings_[read], c.Char);
            possible = to >= 0;
            undone += static_cast<char>(to);
        }
        if (!possible) continue;
        std::vector<WrongConversion> steps = view.Undone;
        steps.push_back({Codes_.EightBit[read].Code, Codes_.Utf8});
        AddSource(std::move(undone), std::move(steps));
    }
}

std::optional<RepairFinding> RepairSearch::Run(const DetectResult& plain) {
    // The text itself, then every chain of one conversion undone, then of two.
    Expand(0);
    const std::size_t once = Views_.size();
    for (std::size_t v = 1; v < once; ++v)
        Expand(v);

    // The chains of one conversion and of two are compared apart: a longer chain must be
    // clearly better, else it only mends a quirk of the statistics on top of the right repair.
    std::array<std::vector<Reading>, 2> readings;
    std::array<std::vector<Scored>, 2> scored;
    std::unordered_set<std::u32string> seenTexts;
    const auto consider = [&](std::size_t view, std::uint8_t code, const detect::TextScore& s) {
        scored[Views_[view].Undone.size() - 1].push_back({view, code, s});
    };
    // A reading that gives the text of a plain decoding is no repair.
    for (std::size_t a = 0; a < Codes_.EightBit.size(); ++a) {
        std::u32string text;
        (void)ReadingOf(0, a, text);
        seenTexts.insert(text);
    }
    for (std::size_t v = 1; v < Views_.size(); ++v) {
        const View& view = Views_[v];
        // Of the codes that read the text alike, the one the text was written back in is
        // named: "KOI8-R read as CP1251" rather than a text in CP1125 written as KOI8-R.
        std::vector<std::size_t> order(Codes_.EightBit.size());
        for (std::size_t a = 0; a < order.size(); ++a)
            order[a] = a;
        const std::uint8_t back = view.Undone.back().WrittenAs;
        std::stable_partition(order.begin(), order.end(),
                              [&](std::size_t a) { return Codes_.EightBit[a].Code == back; });
        for (const std::size_t a : order) {
            std::u32string text;
            const Reading r = ReadingOf(v, a, text);
            if (FirstIsWrong(view, a) && seenTexts.insert(text).second)
                readings[view.Undone.size() - 1].push_back(r);
        }
        if (Codes_.Utf8 != 0 && MayBeUtf8(view)) {
            const std::string bytes = Apply(view);
            if (detect::IsUtf8Text(BytesOf(bytes), detect::CutEnd::Allowed))
                consider(v, Codes_.Utf8, detect::ScoreUtf8(BytesOf(bytes)));
        }
    }
    const auto rougher = [](const Reading& x, const Reading& y) { return x.Rough > y.Rough; };
    for (std::vector<Reading>& group : readings) {
        if (group.size() > ByPairs) {
            std::nth_element(group.begin(), group.begin() + ByPairs, group.end(), rougher);
            group.resize(ByPairs);
        }
        for (Reading& r : group)
            r.Rough = detect::ScorePairs(*Sources_[Views_[r.View].Source].Counts, r.Classes).Best();
        std::stable_sort(group.begin(), group.end(), rougher);
        if (group.size() > InFull) group.resize(InFull);
        for (const Reading& r : group) {
            consider(r.View, r.Code,
                     detect::ScoreBytes(*Sources_[Views_[r.View].Source].Counts, r.Classes));
        }
    }
    bool ambiguous[2] = {false, false};
    const Scored* simplest[2] = {Simplest(scored[0], ambiguous[0]),
                                 Simplest(scored[1], ambiguous[1])};
    const std::optional<RepairFinding> one = Finding(simplest[0], ambiguous[0], plain);
    const std::optional<RepairFinding> two = Finding(simplest[1], ambiguous[1], plain);
    if (!one) return two;
    if (!two) return one;
    // The second conversion is believed as the first: by its gain over the chain without it.
    const double gain = two->Score - one->Score;
    const Change change = Difference(*simplest[1], simplest[0]->View, simplest[0]->Code);
    if (gain >= RepairMinGain && gain >= RepairGainPerChange * static_cast<double>(change.Chars))
        return two;
    return one;
}

// Of the chains that score about as well as the best, the one through the fewest codes: the
// others differ from it in letters the statistics cannot tell apart.
const Scored* RepairSearch::Simplest(const std::vector<Scored>& scored, bool& ambiguous) const {
    const auto codesOf = [this](const Scored& s) {
        std::vector<std::uint8_t> codes = {s.Code};
        for (const WrongConversion& step : Views_[s.View].Undone) {
            codes.push_back(step.ReadAs);
            codes.push_back(step.WrittenAs);
        }
        std::sort(codes.begin(), codes.end());
        return static_cast<std::size_t>(std::unique(codes.begin(), codes.end()) - codes.begin());
    };
    const Scored* best = nullptr;
    for (const Scored& s : scored) {
        if (best == nullptr || s.Score.Scores.Best() > best->Score.Scores.Best()) best = &s;
    }
    if (best == nullptr) return nullptr;
    const std::int64_t near =
        best->Score.Scores.Best() - static_cast<std::int64_t>(RepairMinGain * DetectScale);
    const Scored* simplest = best;
    for (const Scored& s : scored) {
        if (s.Score.Scores.Best() >= near && codesOf(s) < codesOf(*simplest)) simplest = &s;
    }
    // Another chain that undoes to other bytes, as simple and about as good, or less simple
    // but better: either may be the one that happened.
    ambiguous = false;
    const std::string bytes = Apply(Views_[simplest->View]);
    for (const Scored& s : scored) {
        const bool rival = s.Score.Scores.Best() >= near && codesOf(s) == codesOf(*simplest);
        const bool better = s.Score.Scores.Best() > simplest->Score.Scores.Best();
        if (s.View != simplest->View && (rival || better) && Apply(Views_[s.View]) != bytes)
            ambiguous = true;
    }
    return simplest;
}

// The characters (and byte values) that a reading changes in the reading of another view in
// another code; readings of different sources, or in UTF-8, differ in every letter.
Change RepairSearch::Difference(const Scored& s, std::size_t otherView,
                                std::uint8_t otherCode) const {
    const View& view = Views_[s.View];
    const View& other = Views_[otherView];
    const UpperHalfMap* map = Codes_.Find(s.Code);
    const UpperHalfMap* otherMap = Codes_.Find(otherCode);
    const detect::ByteCounts& counts = *Sources_[view.Source].Counts;
    if (view.Source != other.Source || map == nullptr || otherMap == nullptr)
        return {s.Score.CyrillicLetters, counts.HighBytes().size()};
    Change change;
    for (const std::uint8_t b : counts.HighBytes()) {
        const char32_t mine = (*map)[static_cast<std::size_t>(view.Table[b] - 128)];
        const char32_t theirs = (*otherMap)[static_cast<std::size_t>(other.Table[b] - 128)];
        if (mine != theirs) {
            change.Chars += counts.ByteCount(b);
            ++change.Bytes;
        }
    }
    return change;
}

std::optional<RepairFinding> RepairSearch::Finding(const Scored* s, bool ambiguous,
                                                   const DetectResult& plain) const {
    if (s == nullptr) return std::nullopt;
    const View& view = Views_[s->View];
    RepairFinding f;
    f.Ambiguous = ambiguous;
    f.Chain.OriginalCode = s->Code;
    f.Chain.Steps.assign(view.Undone.rbegin(), view.Undone.rend());
    f.Score = static_cast<double>(s->Score.Scores.Best()) / DetectScale;
    f.Gain = f.Score - plain.Answers.front().Score;
    f.Language = s->Score.Scores.BestLanguage();
    const Change change = Difference(*s, 0, plain.BestCode());
    f.Changed = change.Chars;
    f.ChangedBytes = change.Bytes;
    return f;
}

} // namespace

bool RepairFinding::Clear() const {
    return !Ambiguous && Gain >= RepairMinGain && ChangedBytes >= RepairLeastChangedBytes &&
           Gain >= RepairGainPerChange * static_cast<double>(Changed);
}

std::optional<RepairFinding> BestRepair(std::span<const std::uint8_t> text,
                                        const DetectCodeList& codes) {
    text = text.first(std::min(text.size(), DetectSampleBytes));
    const DetectResult plain = DetectCode(text, codes);
    if (plain.Verdict == DetectVerdict::Ascii || plain.Answers.empty()) return std::nullopt;
    RepairSearch search(text, codes);
    return search.Run(plain);
}

std::optional<RepairFinding> FindRepair(std::span<const std::uint8_t> text,
                                        const DetectCodeList& codes) {
    std::optional<RepairFinding> best = BestRepair(text, codes);
    if (best && !best->Clear()) best.reset();
    return best;
}
