#pragma once
/// The command line as DOS passes it, and the text tests made on it.

#include <string>
#include <string_view>
#include <vector>

/// Parameter 0 is the program's own path; 1..ParamCount() are the parameters.
void SetCommandLine(std::vector<std::string> params);
[[nodiscard]] int ParamCount();
/// Empty for a parameter that is missing.
[[nodiscard]] const std::string& ParamStr(int index);

/// Letters a to z become capitals; every other byte, Cyrillic included, stays.
[[nodiscard]] std::string UpperCase(std::string_view text);
/// True when at least one parameter, upper-cased, begins with the upper-cased switch.
[[nodiscard]] bool SwitchOn(std::string_view switchText);
/// At most maxLength characters: the first 3, "..." and the last maxLength - 6.
[[nodiscard]] std::string ShortenPath(std::string_view path, int maxLength);

/// The drives of the first two file windows: the current drive, or the letters of "/D x y".
struct StartDrives {
    char First = 'C';
    char Second = 'C';
};
[[nodiscard]] StartDrives ChooseStartDrives();
