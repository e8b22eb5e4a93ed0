#pragma once
/// The code preview on a file: from the code dialogs, and as the command "Detect code" on a file
/// window's highlighted file.

#include <cstdint>
#include <optional>
#include <string>

/// Opens the preview of a file's codes. A code's row chosen gives that code. A repair's row
/// chosen is confirmed, then the repaired text replaces the file through the safe replace (and
/// is logged), and it gives the code the repaired file is in. nullopt when nothing was chosen.
[[nodiscard]] std::optional<std::uint8_t> PreviewCodes(const std::string& path);

/// cmDetectCode: the preview on the file; the row chosen becomes the source code that the next
/// code dialog proposes.
void DetectCurrentFile(const std::string& path);

/// The source word (as CodeChoice gives it) that the view dialog proposes for a file: the code
/// detected in it when the detection is clear, else the last choice.
[[nodiscard]] std::uint16_t ProposedSourceItem(const std::string& path);

/// Auto on one file in the interface: the source code AutoSourceCode gives for it; 0 after a
/// message box that tells why there is none.
[[nodiscard]] std::uint8_t AutoCodeOfFile(const std::string& path, std::uint8_t target);

/// The log entry of a file that Auto did not recode: what became of it and why.
void LogAutoNote(const std::string& path, const std::string& what);
