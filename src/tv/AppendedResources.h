#pragma once
/// The resource file that the build appends to the program's executable, and the trailer at
/// the very end of the executable that finds it: the 8 bytes "RUXRSRC1" and the 32-bit size of
/// the resource file (little-endian) that precedes the trailer.

#include <cstdint>
#include <string>

class TDosStream;

inline constexpr char ResourceTrailerMagic[9] = "RUXRSRC1";
inline constexpr std::int64_t ResourceTrailerSize = 12;

/// Appends the resource file to the executable (host paths: this is a build step) with the
/// trailer. Resources appended before are replaced. The executable is rewritten through a
/// temporary file beside it, so a failure leaves it as it was; false on any failure.
[[nodiscard]] bool AppendResources(const std::string& exePath, const std::string& resPath);

/// Narrows a stream opened on an executable to the resource file appended to it, positioned at
/// its start. When the file carries no (or a damaged) trailer, Status becomes stInitError (set
/// directly, without Error) and false is returned.
bool AttachAppendedResources(TDosStream& s);
