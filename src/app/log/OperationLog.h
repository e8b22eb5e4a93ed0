#pragma once
/// The operation log: every recoding of this run, one entry per file, in a text file beside
/// the executable (or in the user's state directory for an installed copy). Each line is on
/// disk as soon as it is written. The log is UTF-8 text with the host paths of the files, so
/// that it reads the same in a terminal as in the viewer.
///
/// The log never reports to the user itself: a log that cannot be created, reopened or written
/// is told once to the error handler the interface installs, and the run goes on without it.

#include "dos/Dos.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OperationLog {
public:
    /// The longest text of one logical line.
    static constexpr std::size_t MaxLineLength = 255;

    /// Creates the file empty, replacing an earlier one. False (after telling the error
    /// handler) when it cannot be created; later writes then do nothing.
    bool Create(const std::string& fileName);
    /// Attaches the log to the file again: appends when it exists, else creates it empty.
    bool Reopen(const std::string& fileName);
    void Close();
    [[nodiscard]] bool IsOpen() const { return File.IsOpen(); }
    [[nodiscard]] const std::string& FileName() const { return Name; }

    /// Appends the UTF-8 text (cut to 255 characters) and CR LF, then pushes it to the disk.
    void WriteLine(std::string_view text);
    /// The same for many lines, pushed to the disk once: the entries of a group of files.
    void WriteLines(const std::vector<std::string>& texts);

private:
    void Fail(const std::string& message);
    dos::File File;
    std::string Name;
    bool WriteFailed = false;
};

/// The log of this run.
extern OperationLog LogFile;

/// Told why the log cannot be used; the interface shows it in an error box.
using LogErrorHandler = std::function<void(const std::string& message)>;
void SetLogErrorHandler(LogErrorHandler handler);

/// Where the log of this run is: the file it was created in, else ProgramBasePath followed by
/// ".LOG", or RUX.LOG in the user's state directory when the program's directory is not writable.
[[nodiscard]] std::string LogFileName();
/// Creates the log of this run empty (at start, before the first window opens).
/// `fileName` empty means LogFileName's place.
void CreateLogFile(const std::string& fileName = {});
void CloseLogFile();
void WriteLogLine(std::string_view text);
void WriteLogLines(const std::vector<std::string>& texts);

/// A DOS path as the entries write it: the host path in UTF-8, shortened to 19 characters.
[[nodiscard]] std::string LogPath(std::string_view dosPath);
/// The same for a path already in its host form, which needs no look-up.
[[nodiscard]] std::string LogHostPath(std::string_view hostPath);

/// RecodeFile's results that the entries tell apart.
inline constexpr int LogResultDone = 0;
inline constexpr int LogResultShortWrite = 1;
/// The user kept the file as it was rather than lose characters.
inline constexpr int LogResultDeclined = 10;

/// The logical lines of one entry; CR LF pairs inside a line split it in the file. They take
/// DOS paths and code names in code page 866 and give UTF-8 text with the host paths of the
/// files; a path longer than 19 characters is shortened. A lost line that is not empty (how
/// many characters the target lacks) stands before the result line.
[[nodiscard]] std::vector<std::string> TranslateEntry(std::string_view sourcePath,
                                                      std::string_view targetPath,
                                                      std::string_view sourceCodeName,
                                                      std::string_view targetCodeName,
                                                      std::string_view lostLine = {});
/// The same with the host paths of the two files (known to a caller that opened them).
[[nodiscard]] std::vector<std::string> TranslateHostEntry(std::string_view sourceHost,
                                                          std::string_view targetHost,
                                                          std::string_view sourceCodeName,
                                                          std::string_view targetCodeName,
                                                          std::string_view lostLine = {});
[[nodiscard]] std::vector<std::string> ViewDecodedEntry(std::string_view viewedPath,
                                                        std::string_view copyPath,
                                                        std::string_view sourceCodeName,
                                                        std::string_view pivotCodeName, int result,
                                                        std::string_view lostLine = {});
[[nodiscard]] std::vector<std::string> ChangeCodeEntry(std::string_view path,
                                                       std::string_view sourceCodeName,
                                                       std::string_view targetCodeName, int result,
                                                       std::string_view lostLine = {});

/// A file copied with recoding (the engine, once per file).
void LogTranslate(std::string_view sourcePath, std::string_view targetPath,
                  std::string_view sourceCodeName, std::string_view targetCodeName);
/// A decoded copy made for viewing, with RecodeFile's result.
void LogViewDecoded(std::string_view viewedPath, std::string_view copyPath,
                    std::string_view sourceCodeName, int result,
                    std::string_view pivotCodeName = "Alternative", std::string_view lostLine = {});
/// The code of a file changed in place, with RecodeFile's result.
void LogChangeCode(std::string_view path, std::string_view sourceCodeName,
                   std::string_view targetCodeName, int result, std::string_view lostLine = {});
