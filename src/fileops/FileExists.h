#pragma once
/// Whether a file is there to be read.

#include <string>

/// True when the name is not empty and the file can be opened for reading.
[[nodiscard]] bool FileExists(const std::string& fileName);
