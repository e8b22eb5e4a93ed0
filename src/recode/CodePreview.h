#pragma once
/// What the preview of a file's codes shows: one row for each candidate code, with its score
/// and the file's first lines read in that code, best first, and a row of its own for a repair
/// of text that wrong conversions damaged.

#include "recode/DetectCode.h"
#include "recode/RepairChain.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct CodePreviewRow {
    /// The code the row reads the file in; for a repair, the code the repaired text is in.
    std::uint8_t Code = 0;
    /// Set for the row of a repair.
    std::optional<RepairChain> Repair;
    /// The code's name, or "repair: " and the description of the chain.
    std::string Label;
    /// In nats; higher is better.
    double Score = 0;
    /// The first lines as the screen shows them (code page 866; characters it lacks as
    /// look-alikes or "?", control characters as ".", tabs as blanks).
    std::vector<std::string> Lines;
};

struct CodePreview {
    DetectResult Detection;
    /// Best first; codes that read the text alike follow each other with one score.
    std::vector<CodePreviewRow> Rows;
};

/// The lines a preview keeps of each reading.
inline constexpr std::size_t PreviewLineCount = 16;
/// The characters a preview keeps of each line.
inline constexpr std::size_t PreviewLineLength = 200;

/// The preview of a file's first bytes among the codes of the list; `name` names a code.
[[nodiscard]] CodePreview BuildCodePreview(std::span<const std::uint8_t> sample,
                                           const DetectCodeList& codes,
                                           const std::function<std::string(std::uint8_t)>& name);

/// The first lines of a text in a code of the list, as CodePreviewRow::Lines holds them.
[[nodiscard]] std::vector<std::string> PreviewLines(std::span<const std::uint8_t> text,
                                                    std::uint8_t code, const DetectCodeList& codes);

/// The screen's byte for a character: code page 866, else the first look-alike it has there,
/// else "?".
[[nodiscard]] char ScreenChar(char32_t c);
