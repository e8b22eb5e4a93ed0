#pragma once
/// Code page 866 as the DOS screen font shows it, and back from Unicode.

#include <cstdint>

namespace term {

/// The glyph that the DOS font draws for the byte, control range included (0x01 is a smiley).
char32_t Cp866ToUnicode(std::uint8_t byte);

/// The byte of a typed character: printable ASCII as itself, letters and signs of the upper
/// half as their code page 866 byte; -1 for a character the page lacks.
int UnicodeToCp866(char32_t ch);

/// An ASCII look-alike of the byte's glyph, for a terminal that cannot show Unicode.
char Cp866ToAscii(std::uint8_t byte);

} // namespace term
