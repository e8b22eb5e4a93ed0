#pragma once
/// Reading and writing UTF-8 one character at a time, strictly: no overlong forms, no
/// surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace detect {

struct Utf8Char {
    char32_t Char = 0;
    /// Bytes taken: the whole sequence, or 1 for an invalid byte.
    std::size_t Length = 1;
    bool Valid = false;
    /// The text ends inside a sequence that is valid so far.
    bool Cut = false;
};

/// The character at text[at]; at must be inside the text.
[[nodiscard]] Utf8Char ReadUtf8(std::span<const std::uint8_t> text, std::size_t at);

enum class CutEnd { Invalid, Allowed };

/// True when the text is valid UTF-8 and holds a byte above 127. With CutEnd::Allowed a
/// sequence cut by the end of the text counts as valid (the text may be the start of a file).
[[nodiscard]] bool IsUtf8Text(std::span<const std::uint8_t> text, CutEnd cutEnd);

void AppendUtf8(std::string& out, char32_t c);

} // namespace detect
