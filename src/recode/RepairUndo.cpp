/*
 * Builds one stage for each step of the chain, last step first, and passes the text through them
 * in that order. A stage decodes the code its step wrote and encodes in the code its step read, so
 * the bytes the step started from come back. Feed is called for each block and Finish once at the
 * end, since a stage that reads UTF-8 may hold the start of a character between calls. After a
 * false the held bytes may be gone, so the text cannot be continued.
 */
#include "recode/RepairUndo.h"

#include "recode/Utf8Scan.h"

#include <algorithm>

namespace {

std::vector<std::pair<char32_t, std::uint8_t>> EncodingOf(const UpperHalfMap& map) {
    std::vector<std::pair<char32_t, std::uint8_t>> encode;
    for (std::size_t i = 0; i < map.size(); ++i) {
        // Entry i belongs to byte 128 + i, and 0 marks a byte without a character: entry 5 is byte
        // 133.
        if (map[i] != 0) encode.emplace_back(map[i], static_cast<std::uint8_t>(128 + i));
    }
    // A character that two bytes give is written as the first of them.
    std::stable_sort(encode.begin(), encode.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    encode.erase(std::unique(encode.begin(), encode.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 encode.end());
    return encode;
}

// Gives the byte of c, or -1 when the code lacks it. Characters below 0x80 are their own byte and
// are not in the list.
int Encode(const std::vector<std::pair<char32_t, std::uint8_t>>& encode, char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    const auto found =
        std::lower_bound(encode.begin(), encode.end(), std::make_pair(c, std::uint8_t{0}));
    return found != encode.end() && found->first == c ? found->second : -1;
}

} // namespace

RepairUndo::RepairUndo(const RepairChain& chain, const DetectCodeList& codes) {
    Valid_ = !chain.Steps.empty();
    // The last conversion is undone first.
    for (auto step = chain.Steps.rbegin(); step != chain.Steps.rend() && Valid_; ++step) {
        Stage stage;
        // A Utf8 of 0 matches no step, even one whose code is 0.
        const bool fromUtf8 = step->WrittenAs == codes.Utf8 && codes.Utf8 != 0;
        const bool toUtf8 = step->ReadAs == codes.Utf8 && codes.Utf8 != 0;
        stage.From = fromUtf8 ? nullptr : codes.Find(step->WrittenAs);
        stage.To = toUtf8 ? nullptr : codes.Find(step->ReadAs);
        // Refusing equal codes also means that From and To are never both nullptr, so a stage that
        // reads UTF-8 always has its Encode list.
        if ((!fromUtf8 && stage.From == nullptr) || (!toUtf8 && stage.To == nullptr) ||
            step->ReadAs == step->WrittenAs) {
            Valid_ = false;
            break;
        }
        if (stage.To != nullptr) stage.Encode = EncodingOf(*stage.To);
        if (stage.From != nullptr && stage.To != nullptr) {
            for (int b = 0; b < 256; ++b) {
                // From CP866 to Windows-1251, byte 0x80 is U+0410, which Windows-1251 has at 0xC0,
                // so Table[0x80] is 0xC0.
                stage.Table[static_cast<std::size_t>(b)] =
                    b < 128
                        ? b
                        : Encode(stage.Encode, (*stage.From)[static_cast<std::size_t>(b - 128)]);
            }
        }
        Stages_.push_back(std::move(stage));
    }
}

bool RepairUndo::Run(Stage& stage, std::string_view in, std::string& out, bool last) {
    if (stage.From != nullptr) {
        for (const char ch : in) {
            const auto b = static_cast<std::uint8_t>(ch);
            if (stage.To != nullptr) {
                const int to = stage.Table[b];
                if (to < 0) return false;
                out += static_cast<char>(to);
            } else if (b < 128) {
                out += ch;
            } else {
                const char32_t c = (*stage.From)[b - 128u];
                if (c == 0) return false;
                detect::AppendUtf8(out, c);
            }
        }
        return true;
    }
    // UTF-8 in: a sequence cut by the block's end waits for the next block.
    std::string joined = std::move(stage.Pending);
    stage.Pending.clear();
    joined.append(in);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(joined.data()),
                                              joined.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const detect::Utf8Char c = detect::ReadUtf8(bytes, at);
        if (c.Cut && !last) {
            // A block that ends in E2 82 leaves both bytes here; when the next begins with AC, the
            // three are read together as U+20AC.
            stage.Pending.assign(joined, at, std::string::npos);
            break;
        }
        if (!c.Valid) return false;
        const int to = Encode(stage.Encode, c.Char);
        if (to < 0) return false;
        out += static_cast<char>(to);
        at += c.Length;
    }
    return true;
}

bool RepairUndo::Feed(std::span<const std::uint8_t> block, std::string& out) {
    if (!Valid_) return false;
    std::string_view in(reinterpret_cast<const char*>(block.data()), block.size());
    for (std::size_t i = 0; i < Stages_.size(); ++i) {
        const bool final = i + 1 == Stages_.size();
        // The two buffers alternate because in still views the one the stage before filled. With
        // three stages, the first fills Between_[0], the second reads it and fills Between_[1],
        // and the third appends to out, which is not cleared.
        std::string& into = final ? out : Between_[i % 2];
        if (!final) into.clear();
        if (!Run(Stages_[i], in, into, false)) return false;
        in = into;
    }
    return true;
}

bool RepairUndo::Finish(std::string& out) {
    if (!Valid_) return false;
    // What waits in one stage goes through the stages after it.
    std::string carried;
    for (std::size_t i = 0; i < Stages_.size(); ++i) {
        const bool final = i + 1 == Stages_.size();
        std::string produced;
        // The first stage gets no new input, only what it holds; each later one gets what the
        // stage before released, joined to its own held bytes.
        if (!Run(Stages_[i], carried, produced, true)) return false;
        if (final)
            out += produced;
        else
            carried = std::move(produced);
    }
    return true;
}

std::optional<std::string> UndoRepair(const RepairChain& chain, const DetectCodeList& codes,
                                      std::span<const std::uint8_t> text) {
    RepairUndo undo(chain, codes);
    std::string out;
    if (!undo.Feed(text, out) || !undo.Finish(out)) return std::nullopt;
    return out;
}
