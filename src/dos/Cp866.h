#pragma once
/// Code page 866, the character set of the DOS view, against the host's UTF-8.

#include <string>
#include <string_view>

namespace dos {

/// Host UTF-8 text as code page 866 bytes. Characters the page lacks and invalid bytes become
/// "_"; the result is false when that happened.
bool Utf8ToCp866(std::string_view utf8, std::string& cp866);
/// Code page 866 bytes as UTF-8.
[[nodiscard]] std::string Cp866ToUtf8(std::string_view cp866);
/// True for valid UTF-8 that holds at least one character outside ASCII.
[[nodiscard]] bool IsUtf8Beyond7Bit(std::string_view text);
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
