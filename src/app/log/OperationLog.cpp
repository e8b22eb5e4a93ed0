/*
 * Turns recoding results into text entries and appends them to one log file. The entry builders
 * convert names to UTF-8, shorten paths and return logical lines, which the Log functions pass to
 * the global LogFile to be cut, terminated and committed. Failures go to one replaceable handler,
 * so it has to be installed before CreateLogFile for a failed creation to be told. WriteFailed,
 * shared by writing and closing, keeps a failing log to one message until the next Create or
 * Reopen.
 */
#include "app/log/OperationLog.h"

#include "dos/Cp866.h"
#include "dos/OwnFiles.h"
#include "startup/services/ProgramPaths.h"

#include <utility>

OperationLog LogFile;

namespace {

// Counts characters, not bytes: three from the start, three dots and thirteen from the end make
// 19.
constexpr int ShortNameLength = 19;

// A local static is built at the first call, so using it does not depend on the order in which
// globals are initialised.
LogErrorHandler& ErrorHandler() {
    static LogErrorHandler handler;
    return handler;
}

// The length of UTF-8 text in characters, and its part from character `from`, `count` long.
std::size_t CharCount(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts characters,
    // so the two bytes D0 96 add one.
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string_view Chars(std::string_view text, std::size_t from, std::size_t count) {
    // Both ends begin at the text's size: a start past the last character gives an empty part, and
    // a count reaching too far gives the rest. For "abcde", from 1 and count 2, start becomes 1
    // and end 3, giving "bc".
    std::size_t start = text.size(), end = text.size(), index = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (index == from) start = i;
        if (index == from + count) {
            end = i;
            break;
        }
        ++index;
    }
    return start >= end ? std::string_view() : text.substr(start, end - start);
}

// A path as the log writes it: the host path it names, with its long names, in UTF-8, so that
// cat shows what the viewer shows; a path that names none stays as it was given.
std::string HostForm(std::string_view dosPath) {
    if (const auto host = dos::HostPath(dosPath)) return *host;
    return dos::Cp866ToUtf8(dosPath);
}

} // namespace

// The shortening of the batch mode's messages, counted in characters: a longer path keeps its
// first three, "..." and its last thirteen.
std::string LogPath(std::string_view dosPath) {
    return LogHostPath(HostForm(dosPath));
}

std::string LogHostPath(std::string_view path) {
    const std::size_t length = CharCount(path);
    if (length <= ShortNameLength) return std::string(path);
    std::string text(Chars(path, 0, 3));
    text += "...";
    // The subtraction cannot wrap, as shorter paths have returned already. A path of 25 characters
    // keeps 0 to 2 and 12 to 24.
    text += Chars(path, length - (ShortNameLength - 6), ShortNameLength - 6);
    return text;
}

namespace {

// A code name, in code page 866, as the log writes it.
std::string Parenthesised(std::string_view name) {
    return "(" + dos::Cp866ToUtf8(name) + ")";
}

// The lost line when there is one, then "Complete", the short-write line or "Cancelled"; any
// other result leaves the entry without a result line.
void AddResultLine(std::vector<std::string>& lines, int result, std::string_view lostLine) {
    if (!lostLine.empty()) lines.emplace_back(dos::Cp866ToUtf8(lostLine));
    if (result == LogResultDone) lines.emplace_back("Complete");
    if (result == LogResultShortWrite) lines.emplace_back("Error writing target file");
    if (result == LogResultDeclined) lines.emplace_back("Cancelled");
}

// Each logical line is a write and a commit of its own; a group of entries goes through
// WriteLogLines to be committed once.
void WriteEntry(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        WriteLogLine(line);
}

} // namespace

bool OperationLog::Create(const std::string& fileName) {
    // The old file is closed while Name and WriteFailed still belong to it, so that a closing
    // error names the right file and is not told again after a failed write.
    Close();
    Name = fileName;
    WriteFailed = false;
    // After a failure the file is not open, which turns later writes into no-ops, but Name stays
    // set and LogFileName keeps returning it.
    if (const dos::DosError e = File.Create(Name); e != dos::deOk) {
        Fail("Cannot create log file " + dos::PathForMessage(Name) + ": " + dos::ErrorText(e) +
             ".");
        return false;
    }
    return true;
}

bool OperationLog::Reopen(const std::string& fileName) {
    Close();
    Name = fileName;
    WriteFailed = false;
    if (File.Open(Name, dos::OpenMode::WriteOnly) == dos::deOk) {
        std::int64_t size = 0;
        // Moving to the file's size makes the next write append: after 100 bytes it starts at
        // offset 100. If either step fails the file is closed, so that no entry lands on top of
        // earlier ones.
        if (File.Size(size) == dos::deOk && File.Seek(size) == dos::deOk) return true;
        (void)File.Close();
        Fail("Cannot reopen log file " + dos::PathForMessage(Name) + ".");
        return false;
    }
    if (const dos::DosError e = File.Create(Name); e != dos::deOk) {
        Fail("Cannot create log file " + dos::PathForMessage(Name) + ": " + dos::ErrorText(e) +
             ".");
        return false;
    }
    return true;
}

void OperationLog::Close() {
    // Closing twice, or closing a log that was never created, does nothing and tells nothing.
    if (!File.IsOpen()) return;
    if (const dos::DosError e = File.Close(); e != dos::deOk && !WriteFailed) {
        Fail("Cannot write log file " + dos::PathForMessage(Name) + ": " + dos::ErrorText(e) + ".");
        WriteFailed = true;
    }
}

void OperationLog::WriteLine(std::string_view text) {
    WriteLines({std::string(text)});
}

void OperationLog::WriteLines(const std::vector<std::string>& texts) {
    if (!File.IsOpen() || texts.empty()) return;
    std::string line;
    for (const std::string& text : texts) {
        // The cut comes before the line end is added, so even a cut line keeps its CR LF. CR LF
        // pairs inside the text count towards the 255 characters, while a Cyrillic letter counts
        // once though it takes two bytes.
        line += Chars(text, 0, MaxLineLength);
        line += "\r\n";
    }
    std::size_t written = 0;
    // The whole group goes out in one write. A write may report no error and still store fewer
    // bytes than asked, so the count is compared as well and a shortfall is told as a full disk.
    dos::DosError error = File.Write(line.data(), line.size(), written);
    if (error == dos::deOk) error = File.Commit();
    if (error != dos::deOk || written != line.size()) {
        // Told once: a full disk would otherwise give a box for every line.
        if (!WriteFailed)
            Fail("Cannot write log file " + dos::PathForMessage(Name) + ": " +
                 (error != dos::deOk ? dos::ErrorText(error) : std::string("the disk is full")) +
                 ".");
        WriteFailed = true;
    }
}

void OperationLog::Fail(const std::string& message) {
    // With no handler installed, the message is dropped and the run goes on.
    if (ErrorHandler()) ErrorHandler()(message);
}

void SetLogErrorHandler(LogErrorHandler handler) {
    ErrorHandler() = std::move(handler);
}

std::string LogFileName() {
    if (!LogFile.FileName().empty()) return LogFile.FileName();
    std::string problem;
    // The reason for a failure is not passed on here; CreateLogFile is the one that tells it.
    return OwnFileToWrite(dos::UserDir::State, ".LOG", problem);
}

void CreateLogFile(const std::string& fileName) {
    std::string problem;
    const std::string name =
        fileName.empty() ? OwnFileToWrite(dos::UserDir::State, ".LOG", problem) : fileName;
    // An empty name means that no place for the log was found; LogFile is then left as it was.
    if (name.empty()) {
        if (ErrorHandler()) ErrorHandler()("Cannot create log file: " + problem + ".");
        return;
    }
    // The result can be ignored because Create has already told the handler.
    LogFile.Create(name);
}

void CloseLogFile() {
    LogFile.Close();
}

void WriteLogLine(std::string_view text) {
    LogFile.WriteLine(text);
}

void WriteLogLines(const std::vector<std::string>& texts) {
    LogFile.WriteLines(texts);
}

std::vector<std::string> TranslateEntry(std::string_view sourcePath, std::string_view targetPath,
                                        std::string_view sourceCodeName,
                                        std::string_view targetCodeName,
                                        std::string_view lostLine) {
    return TranslateHostEntry(HostForm(sourcePath), HostForm(targetPath), sourceCodeName,
                              targetCodeName, lostLine);
}

std::vector<std::string> TranslateHostEntry(std::string_view sourceHost,
                                            std::string_view targetHost,
                                            std::string_view sourceCodeName,
                                            std::string_view targetCodeName,
                                            std::string_view lostLine) {
    std::vector<std::string> lines;
    // One logical line holds three rows of the file, split by its inner CR LF pairs; "to" is
    // padded so that both paths start in the same column.
    lines.push_back("Translate\r\nfrom " + LogHostPath(sourceHost) + " " +
                    Parenthesised(sourceCodeName) + "\r\nto   " + LogHostPath(targetHost) + " " +
                    Parenthesised(targetCodeName));
    // The result is fixed as done, so this entry suits only a recoding that succeeded.
    AddResultLine(lines, LogResultDone, lostLine);
    // The empty line becomes a bare CR LF, the blank row between entries.
    lines.emplace_back();
    return lines;
}

std::vector<std::string> ViewDecodedEntry(std::string_view viewedPath, std::string_view copyPath,
                                          std::string_view sourceCodeName,
                                          std::string_view pivotCodeName, int result,
                                          std::string_view lostLine) {
    std::vector<std::string> lines;
    lines.push_back("Translate\r\nfrom " + LogPath(viewedPath) + " " +
                    Parenthesised(sourceCodeName) + "\r\nto   " + LogPath(copyPath) + " " +
                    Parenthesised(pivotCodeName));
    // Here the result comes from the caller: 10 with a lost line gives that line and then
    // "Cancelled".
    AddResultLine(lines, result, lostLine);
    lines.emplace_back();
    return lines;
}

std::vector<std::string> ChangeCodeEntry(std::string_view path, std::string_view sourceCodeName,
                                         std::string_view targetCodeName, int result,
                                         std::string_view lostLine) {
    std::vector<std::string> lines;
    lines.push_back("Change code of " + LogPath(path) + "\r\nfrom " +
                    Parenthesised(sourceCodeName) + " to " + Parenthesised(targetCodeName));
    AddResultLine(lines, result, lostLine);
    lines.emplace_back();
    return lines;
}

void LogTranslate(std::string_view sourcePath, std::string_view targetPath,
                  std::string_view sourceCodeName, std::string_view targetCodeName) {
    WriteEntry(TranslateEntry(sourcePath, targetPath, sourceCodeName, targetCodeName));
}

void LogViewDecoded(std::string_view viewedPath, std::string_view copyPath,
                    std::string_view sourceCodeName, int result, std::string_view pivotCodeName,
                    std::string_view lostLine) {
    WriteEntry(
        ViewDecodedEntry(viewedPath, copyPath, sourceCodeName, pivotCodeName, result, lostLine));
}

void LogChangeCode(std::string_view path, std::string_view sourceCodeName,
                   std::string_view targetCodeName, int result, std::string_view lostLine) {
    WriteEntry(ChangeCodeEntry(path, sourceCodeName, targetCodeName, result, lostLine));
}
