#pragma once
/// The program's texts: the Strings resource loaded at start, looked up by key.

#include <cstdint>
#include <string>

class TStringList;

/// Owned by the application from its start to its end; null before.
extern TStringList* Strings;

/// The text of a key; before the resource is loaded (tests, early failures) and for a key the
/// resource lacks, the built-in text of that key, or empty.
[[nodiscard]] std::string AppString(std::uint16_t key);
