#include "dos/Dos.h"

#include "dos/HostFs.h"

#include "dos/Cp866.h"
#include "dos/DirCache.h"
#include "dos/DosNames.h"

namespace dos {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void AddComponents(std::string_view text, std::vector<std::string>& parts) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        const std::string_view part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
}

// The entry a component names in a host directory, also when the directory cannot be
// listed but can be searched.
std::optional<std::string> FindIn(const std::string& dir, const DirView* view,
                                  std::string_view component) {
    if (view != nullptr && view->Listed) {
        if (const DirEntry* e = view->Find(component)) return e->HostName;
        return std::nullopt;
    }
    struct stat st {};
    const std::string name(component);
    if (::lstat(JoinHost(dir, name).c_str(), &st) == 0) return name;
    return std::nullopt;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool ParseDosPath(std::string_view path, char& drive, std::vector<std::string>& parts) {
    EnsureDrives();
    parts.clear();
    drive = GetCurrentDrive();
    if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
        drive = UpperAscii(path.substr(0, 1))[0];
        path.remove_prefix(2);
    }
    if (path.empty() || !IsSeparator(path.front())) {
        std::string current;
        if (GetDir(drive, current) == deOk)
            AddComponents(std::string_view(current).substr(2), parts);
    }
    AddComponents(path, parts);
    return true;
}

DosError Locate(std::string_view dosPath, HostTarget& target, LocateFor purpose) {
    std::vector<std::string> parts;
    char drive = 0;
    const bool parsed = ParseDosPath(dosPath, drive, parts);
    target = HostTarget{};
    target.Drive = drive;
    if (!parsed || !DriveValid(drive)) return deInvalidDrive;
    DirCache& cache = DirCache::Instance();
    std::string dir = DriveHostRoot(drive);
    if (parts.empty()) {
        target.Dir = dir;
        target.Exists = target.IsRoot = true;
        return deOk;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto view = cache.Get(dir);
        if (!view) return dePathNotFound;
        const auto name = FindIn(dir, view.get(), parts[i]);
        if (!name) return dePathNotFound;
        dir = JoinHost(dir, *name);
    }
    const auto view = cache.Get(dir);
    if (!view || !IsDirectory(dir)) return dePathNotFound;
    target.Dir = dir;
    target.Given = parts.back();
    // DOS makes no entry whose name holds a wildcard; the host would take it literally.
    if (purpose == LocateFor::Create && target.Given.find_first_of("*?") != std::string::npos)
        return dePathNotFound;
    if (purpose == LocateFor::Create) {
        if (const auto deleted = cache.DeletedName(dir, target.Given)) {
            struct stat st {};
            if (view->FindHost(*deleted) == nullptr &&
                ::lstat(JoinHost(dir, *deleted).c_str(), &st) != 0) {
                target.Name = *deleted;
                return deOk;
            }
        }
    }
    if (const auto name = FindIn(dir, view.get(), parts.back())) {
        target.Name = *name;
        target.Exists = true;
    } else if (const auto deleted = cache.DeletedName(dir, target.Given)) {
        target.Name = *deleted;
    } else {
        target.Name = CreationHostName(target.Given);
    }
    return deOk;
}

std::optional<std::string> HostToDos(const std::string& hostPath, char drive) {
    EnsureDrives();
    std::string root;
    if (drive != 0) {
        root = DriveHostRoot(drive);
    } else {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const std::string r = DriveHostRoot(letter);
            if (r.empty() || !DriveValid(letter)) continue;
            const bool holds = r == "/" || hostPath == r || hostPath.rfind(r + "/", 0) == 0;
            if (holds && (drive == 0 || r.size() > root.size())) {
                drive = letter;
                root = r;
            }
        }
    }
    if (drive == 0 || root.empty()) return std::nullopt;
    if (root != "/" && hostPath != root && hostPath.rfind(root + "/", 0) != 0) return std::nullopt;
    std::string dos = std::string(1, drive) + ":";
    std::string dir = root;
    std::vector<std::string> names;
    std::string rest = hostPath.substr(root == "/" ? 0 : root.size());
    std::size_t start = 0;
    while (start < rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        if (end > start) names.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& name : names) {
        const auto view = DirCache::Instance().Get(dir);
        const DirEntry* e = view ? view->FindHost(name) : nullptr;
        std::string dosName;
        if (e != nullptr) {
            dosName = e->DosName;
        } else {
            Utf8ToCp866(name, dosName);
            dosName = UpperAscii(dosName);
        }
        dos += "\\" + dosName;
        dir = JoinHost(dir, name);
    }
    if (names.empty()) dos += "\\";
    return dos;
}

std::string FExpand(std::string_view path) {
    std::vector<std::string> parts;
    char drive = 0;
    ParseDosPath(path, drive, parts);
    std::string out = std::string(1, drive) + ":";
    for (const std::string& p : parts)
        out += "\\" + p;
    if (parts.empty()) out += "\\";
    return UpperAscii(out);
}

void FSplit(std::string_view path, std::string& dir, std::string& name, std::string& ext) {
    std::size_t cut = 0;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i]) || path[i] == ':') cut = i + 1;
    dir = std::string(path.substr(0, cut));
    const std::string_view rest = path.substr(cut);
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || rest == "." || rest == "..") {
        name = std::string(rest);
        ext.clear();
    } else {
        name = std::string(rest.substr(0, dot));
        ext = std::string(rest.substr(dot));
    }
}

std::string WithFinalBackslash(std::string_view dir) {
    std::string out(dir);
    if (out.empty() || (!IsSeparator(out.back()) && out.back() != ':')) out += '\\';
    return out;
}

std::string WithoutFinalBackslash(std::string_view dir) {
    if (!dir.empty() && IsSeparator(dir.back())) dir.remove_suffix(1);
    return std::string(dir);
}

std::string DirToEnter(std::string_view dir) {
    const bool bareDrive = dir.size() == 2 && dir[1] == ':';
    if (bareDrive) return std::string(dir) + '\\';
    const bool root = dir.size() == 1 || (dir.size() == 3 && dir[1] == ':');
    if (!root && !dir.empty() && IsSeparator(dir.back())) dir.remove_suffix(1);
    return std::string(dir);
}

std::optional<std::string> HostPath(std::string_view dosPath) {
    HostTarget target;
    if (Locate(dosPath, target) != deOk) return std::nullopt;
    return target.Host();
}

std::string LongPath(std::string_view dosPath) {
    std::vector<std::string> parts;
    char drive = 0;
    if (!ParseDosPath(dosPath, drive, parts) || !DriveValid(drive)) return std::string(dosPath);
    std::string text = std::string(1, drive) + ":";
    std::string dir = DriveHostRoot(drive);
    bool found = true;
    for (const std::string& part : parts) {
        std::optional<std::string> name;
        std::shared_ptr<const DirView> view;
        if (found) {
            view = DirCache::Instance().Get(dir);
            name = FindIn(dir, view.get(), part);
        }
        found = name.has_value();
        std::string shown = part;
        if (found) {
            std::string converted;
            if (Utf8ToCp866(*name, converted))
                shown = converted;
            else if (const DirEntry* e = view ? view->FindHost(*name) : nullptr)
                shown = e->DosName;
            dir = JoinHost(dir, *name);
        }
        text += "\\" + shown;
    }
    return parts.empty() ? text + "\\" : text;
}

bool SameFile(std::string_view a, std::string_view b) {
    HostTarget ta, tb;
    if (Locate(a, ta) != deOk || Locate(b, tb) != deOk || !ta.Exists || !tb.Exists) return false;
    struct stat sa {
    }, sb{};
    if (::stat(ta.Host().c_str(), &sa) != 0 || ::stat(tb.Host().c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace dos
