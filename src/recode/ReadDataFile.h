#pragma once
/// Reading a small data file whole.

#include <cstddef>
#include <string>

/// Reads the file into text, stopping once maxBytes or more have been read. False when the file
/// cannot be opened; a read error ends the text where it happened.
[[nodiscard]] bool ReadDataFile(const std::string& path, std::size_t maxBytes, std::string& text);
