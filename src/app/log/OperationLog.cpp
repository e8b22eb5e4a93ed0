#include "app/log/OperationLog.h"

#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <utility>

OperationLog LogFile;

namespace {

constexpr int ShortNameLength = 19;

LogErrorHandler& ErrorHandler() {
    static LogErrorHandler handler;
    return handler;
}

std::string Short(std::string_view path) {
    return ShortenPath(path, ShortNameLength);
}

std::string Parenthesised(std::string_view name) {
    std::string text = "(";
    text += name;
    text += ")";
    return text;
}

// The lost line when there is one, then "Complete", the short-write line or "Cancelled"; any
// other result leaves the entry without a result line.
void AddResultLine(std::vector<std::string>& lines, int result, std::string_view lostLine) {
    if (!lostLine.empty()) lines.emplace_back(lostLine);
    if (result == LogResultDone) lines.emplace_back("Complete");
    if (result == LogResultShortWrite) lines.emplace_back("Error writing target file");
    if (result == LogResultDeclined) lines.emplace_back("Cancelled");
}

void WriteEntry(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        WriteLogLine(line);
}

} // namespace

bool OperationLog::Create(const std::string& fileName) {
    Close();
    Name = fileName;
    WriteFailed = false;
    if (File.Create(Name) != dos::deOk) {
        Fail("Cannot create log file " + Name + ".");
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
        if (File.Size(size) == dos::deOk && File.Seek(size) == dos::deOk) return true;
        (void)File.Close();
        Fail("Cannot reopen log file " + Name + ".");
        return false;
    }
    if (File.Create(Name) != dos::deOk) {
        Fail("Cannot create log file " + Name + ".");
        return false;
    }
    return true;
}

void OperationLog::Close() {
    if (!File.IsOpen()) return;
    if (File.Close() != dos::deOk && !WriteFailed) {
        Fail("Cannot write log file " + Name + ".");
        WriteFailed = true;
    }
}

void OperationLog::WriteLine(std::string_view text) {
    if (!File.IsOpen()) return;
    std::string line(text.substr(0, MaxLineLength));
    line += "\r\n";
    std::size_t written = 0;
    const dos::DosError error = File.Write(line.data(), line.size(), written);
    if (error != dos::deOk || written != line.size() || File.Commit() != dos::deOk) {
        // Told once: a full disk would otherwise give a box for every line.
        if (!WriteFailed) Fail("Cannot write log file " + Name + ".");
        WriteFailed = true;
    }
}

void OperationLog::Fail(const std::string& message) {
    if (ErrorHandler()) ErrorHandler()(message);
}

void SetLogErrorHandler(LogErrorHandler handler) {
    ErrorHandler() = std::move(handler);
}

std::string LogFileName() {
    return ProgramBasePath() + ".LOG";
}

void CreateLogFile() {
    LogFile.Create(LogFileName());
}

void CloseLogFile() {
    LogFile.Close();
}

void WriteLogLine(std::string_view text) {
    LogFile.WriteLine(text);
}

std::vector<std::string> TranslateEntry(std::string_view sourcePath, std::string_view targetPath,
                                        std::string_view sourceCodeName,
                                        std::string_view targetCodeName,
                                        std::string_view lostLine) {
    std::vector<std::string> lines;
    lines.push_back("Translate\r\nfrom " + Short(sourcePath) + " " + Parenthesised(sourceCodeName) +
                    "\r\nto   " + Short(targetPath) + " " + Parenthesised(targetCodeName));
    AddResultLine(lines, LogResultDone, lostLine);
    lines.emplace_back();
    return lines;
}

std::vector<std::string> ViewDecodedEntry(std::string_view viewedPath, std::string_view copyPath,
                                          std::string_view sourceCodeName,
                                          std::string_view pivotCodeName, int result,
                                          std::string_view lostLine) {
    std::vector<std::string> lines;
    lines.push_back("Translate\r\nfrom " + Short(viewedPath) + " " + Parenthesised(sourceCodeName) +
                    "\r\nto   " + Short(copyPath) + " " + Parenthesised(pivotCodeName));
    AddResultLine(lines, result, lostLine);
    lines.emplace_back();
    return lines;
}

std::vector<std::string> ChangeCodeEntry(std::string_view path, std::string_view sourceCodeName,
                                         std::string_view targetCodeName, int result,
                                         std::string_view lostLine) {
    std::vector<std::string> lines;
    lines.push_back("Change code of " + Short(path) + "\r\nfrom " + Parenthesised(sourceCodeName) +
                    " to " + Parenthesised(targetCodeName));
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
