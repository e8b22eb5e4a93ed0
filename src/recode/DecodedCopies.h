#pragma once
/// The decoded copies this run made for viewing, so that the exit clean-up deletes those and
/// nothing else.

#include <string>

/// Remembers a decoded copy just written, as it is now.
void RememberDecodedCopy(const std::string& path);
/// Deletes the remembered copies that are named RUX*.TMP in the directory `tempDir` and are
/// still as they were written; no other file goes, whatever its name or alias. Answers how
/// many were deleted.
int DeleteDecodedCopies(const std::string& tempDir);
