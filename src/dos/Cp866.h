#pragma once
/// Code page 866, the character set of the DOS view, against the host's UTF-8. Host text is
/// converted once, where it enters; nothing guesses from its bytes whether text is UTF-8, since
/// code page 866 text can be valid UTF-8 by chance (сон is E1 AE AD).

#include <string>
#include <string_view>

namespace dos {

/// Host UTF-8 text as code page 866 bytes. Characters the page lacks and invalid bytes become
/// "_"; the result is false when that happened.
bool Utf8ToCp866(std::string_view utf8, std::string& cp866);
/// Code page 866 bytes as UTF-8.
[[nodiscard]] std::string Cp866ToUtf8(std::string_view cp866);
/// Upper and lower case of one byte of code page 866, Latin and Cyrillic letters alike.
[[nodiscard]] unsigned char Cp866Upper(unsigned char c);
[[nodiscard]] unsigned char Cp866Lower(unsigned char c);
[[nodiscard]] bool Cp866IsLower(unsigned char c);
/// The whole text upper-cased by Cp866Upper: the key under which DOS names compare.
[[nodiscard]] std::string FoldCase(std::string_view cp866);
/// Letters a to z upper-cased, every other byte kept: the case rule of switches, drive
/// letters, hot keys and the masks and names compared without the Cyrillic letters.
[[nodiscard]] char UpperAscii(char c);
[[nodiscard]] std::string UpperAscii(std::string_view text);
[[nodiscard]] std::string LowerAscii(std::string_view text);

} // namespace dos
