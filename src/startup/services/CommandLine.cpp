/*
 * Keeps the parameters in one function-local list and answers questions about them. SetCommandLine
 * replaces that list, and ParamCount, ParamStr, SwitchOn and ChooseStartDrives read it, so it must
 * run before them. ShortenPath works on its arguments alone.
 */
#include "startup/services/CommandLine.h"

#include "dos/Cp866.h"
#include "dos/Dos.h"

#include <algorithm>

namespace {

std::vector<std::string>& Params() {
    // Starts with one empty entry, and SetCommandLine restores one for an empty list, so
    // ParamCount is never negative.
    static std::vector<std::string> params{std::string()};
    return params;
}

} // namespace

void SetCommandLine(std::vector<std::string> params) {
    if (params.empty()) params.emplace_back();
    // Replacing the list leaves references obtained earlier from ParamStr dangling.
    Params() = std::move(params);
}

int ParamCount() {
    return static_cast<int>(Params().size()) - 1;
}

const std::string& ParamStr(int index) {
    static const std::string missing;
    if (index < 0 || index > ParamCount()) return missing;
    return Params()[static_cast<std::size_t>(index)];
}

std::string UpperCase(std::string_view text) {
    return dos::UpperAscii(text);
}

bool SwitchOn(std::string_view switchText) {
    // An empty switch matches as soon as there is one parameter.
    const std::string wanted = UpperCase(switchText);
    for (int i = 1; i <= ParamCount(); ++i) {
        if (UpperCase(ParamStr(i)).starts_with(wanted)) return true;
    }
    return false;
}

std::string ShortenPath(std::string_view path, int maxLength) {
    const auto limit = static_cast<std::size_t>(std::clamp(maxLength, 0, 255));
    if (path.size() <= limit) return std::string(path);
    // Below 6 there is no room for the head and the dots: keep the tail, which names the file.
    if (limit < 6) return std::string(path.substr(path.size() - limit));
    // With limit 20, a path of 30 characters keeps 3, adds 3 dots and takes the last 14.
    std::string result(path.substr(0, 3));
    result += "...";
    result += path.substr(path.size() - (limit - 6));
    return result;
}

StartDrives ChooseStartDrives() {
    std::string dir;
    char drive = dos::GetCurrentDrive();
    // The directory's own drive letter wins; the current drive remains when the lookup fails.
    if (dos::GetDir(0, dir) == dos::deOk && !dir.empty()) drive = dir[0];
    StartDrives drives{drive, drive};
    if (ParamCount() == 3 && UpperCase(ParamStr(1)) == "/D") {
        const std::string first = UpperCase(ParamStr(2));
        const std::string second = UpperCase(ParamStr(3));
        // An empty parameter has no first character; such a drive stays as it was.
        if (!first.empty()) drives.First = first[0];
        if (!second.empty()) drives.Second = second[0];
    }
    return drives;
}
