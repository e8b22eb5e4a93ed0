#pragma once
/// The DOS-style match of a file name (NAME.EXT) against a mask of * ? and literal characters.

#include <string_view>

/// "*" covers up to the next full stop, "?" one character, a full stop in the pattern also
/// matches the end of the name. *.* matches every name; * and *. only names without extension.
[[nodiscard]] bool WildcardMatch(std::string_view name, std::string_view pattern);
