/*
 * Translates between DOS paths and host paths and does the text work on path names. ParseDosPath
 * resolves the drive, the current directory and the dots into a root and a list of components.
 * Locate walks that list from the root through the cached directory views, turning one DOS name
 * after another into a host name, and HostPath and SameFile build on it. HostToDos goes the
 * opposite way, from host names to DOS names. Lookups that take several steps open a pass scope,
 * so that a directory need not be examined on the host again at each step.
 */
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

// Appends to the components already there, so a ".." in the text can also remove one that came
// from the current directory. At the root it has no effect: A\..\..\B gives just B. Empty
// components from doubled separators are skipped.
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
    // A listed view settles the matter, found or not. Without a listing the component is tried as
    // a literal host name, so a DOS short name is not matched to a long one there.
    if (view != nullptr && view->Listed) {
        if (const DirEntry* e = view->Find(component)) return e->HostName;
        return std::nullopt;
    }
    struct stat st {};
    const std::string name = Cp866ToUtf8(component);
    if (::lstat(JoinHost(dir, name).c_str(), &st) == 0) return name;
    return std::nullopt;
}

// The entry a component names in a host directory, and the directory's view (none when it is
// not a directory). A view taken unchanged from earlier in the pass is looked at again before
// a name is missed in it: an entry made just now under another name than ours must be found.
std::optional<std::string> FindInView(DirCache& cache, const std::string& dir,
                                      std::string_view component,
                                      std::shared_ptr<const DirView>& view) {
    // This has to be asked before the Get, as it tells whether the view below rests on an earlier
    // look in this pass. A miss in a view just checked is final and costs no second look.
    const bool trusted = cache.Trusted(dir);
    view = cache.Get(dir);
    if (!view) return std::nullopt;
    auto name = FindIn(dir, view.get(), component);
    if (name || !trusted) return name;
    view = cache.Get(dir, true);
    if (!view) return std::nullopt;
    return FindIn(dir, view.get(), component);
}

std::string JoinParts(const std::vector<std::string>& parts, std::size_t from) {
    std::string path;
    for (std::size_t i = from; i < parts.size(); ++i)
        path += "/" + parts[i];
    return path.empty() ? std::string(1, '/') : path;
}

} // namespace

char DriveHoldingHost(const std::string& hostPath) {
    EnsureDrives();
    char best = 0;
    std::size_t bestLength = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string root = DriveHostRoot(letter);
        const std::size_t length = HostRootHolds(root, hostPath);
        // The longest root wins: for /home/anna/x a drive at / counts 1 and one at /home/anna
        // counts 10. On equal lengths the earlier letter stays. The directory check comes last, so
        // it is made just for roots that would win.
        if (length > bestLength && DirCache::Instance().IsDirectory(root)) {
            best = letter;
            bestLength = length;
        }
    }
    return best;
}

ParsedPath ParseDosPath(std::string_view path) {
    EnsureDrives();
    ParsedPath parsed;
    if (!path.empty() && path.front() == '/') {
        // A host path: it names the same place on every drive.
        parsed.HostForm = true;
        AddComponents(path, parsed.Parts);
        // The drive is sought after ".." is resolved, because /home/anna/../bob must not count as
        // lying below /home/anna.
        parsed.Drive = DriveHoldingHost(Cp866ToUtf8(JoinParts(parsed.Parts, 0)));
        parsed.Root.assign(1, '/');
        if (parsed.Drive != 0) {
            parsed.Root = DriveHostRoot(parsed.Drive);
            std::vector<std::string> rootParts;
            AddComponents(parsed.Root, rootParts);
            // The components are made relative to the drive's root: with the root /home/anna, the
            // path /home/anna/x keeps only x. The root / has no components, so nothing is removed.
            parsed.Parts.erase(parsed.Parts.begin(),
                               parsed.Parts.begin() +
                                   static_cast<std::ptrdiff_t>(rootParts.size()));
        }
        return parsed;
    }
    parsed.Drive = GetCurrentDrive();
    if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
        parsed.Drive = UpperAscii(path.substr(0, 1))[0];
        path.remove_prefix(2);
    }
    parsed.Root = DriveHostRoot(parsed.Drive);
    // Without a leading separator the path starts from that drive's own current directory, so D:X
    // and D:\X can differ. The substr drops the letter and colon from what GetDir gives.
    if (path.empty() || !IsSeparator(path.front())) {
        std::string current;
        if (GetDir(parsed.Drive, current) == deOk)
            AddComponents(std::string_view(current).substr(2), parsed.Parts);
    }
    AddComponents(path, parsed.Parts);
    return parsed;
}

DosError Locate(std::string_view dosPath, HostTarget& target, LocateFor purpose) {
    // Each directory on the way is looked at once for the lookup, or once for the pass.
    const DirCache::PassScope pass;
    const ParsedPath parsed = ParseDosPath(dosPath);
    const std::vector<std::string>& parts = parsed.Parts;
    target = HostTarget{};
    target.Drive = parsed.Drive;
    target.Root = parsed.Root;
    DirCache& cache = DirCache::Instance();
    std::string dir = parsed.Root;
    // A drive is valid while its directory exists: the look at the root tells.
    if (!parsed.HostForm && (dir.empty() || (parts.empty() && !cache.IsDirectory(dir))))
        return deInvalidDrive;
    if (parts.empty()) {
        target.Dir = dir;
        target.Exists = target.IsRoot = true;
        return deOk;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        std::shared_ptr<const DirView> view;
        const auto name = FindInView(cache, dir, parts[i], view);
        // No view means that dir is not a directory. At the first component dir is still the
        // drive's root, so the drive itself is invalid; further down it is a missing path.
        if (!view) return i == 0 && !parsed.HostForm ? deInvalidDrive : dePathNotFound;
        if (!name) return dePathNotFound;
        dir = JoinHost(dir, *name);
    }
    // The view is there only for a directory that exists.
    std::shared_ptr<const DirView> view;
    const bool pattern = purpose == LocateFor::Search && HasWildcards(parts.back());
    const auto found =
        pattern ? std::optional<std::string>() : FindInView(cache, dir, parts.back(), view);
    if (pattern) view = cache.Get(dir);
    if (!view) return parts.size() == 1 && !parsed.HostForm ? deInvalidDrive : dePathNotFound;
    target.Dir = dir;
    target.Given = parts.back();
    if (pattern) return deOk;
    // DOS makes no entry whose name holds a wildcard; the host would take it literally.
    if (purpose == LocateFor::Create && target.Given.find_first_of("*?") != std::string::npos)
        return dePathNotFound;
    if (purpose == LocateFor::Create) {
        if (const auto deleted = cache.DeletedName(dir, target.Given)) {
            struct stat st {};
            // The deleted name is reused only if both looks find it free. The view may date from
            // earlier in the pass, so lstat asks the host itself.
            if (view->FindHost(*deleted) == nullptr &&
                ::lstat(JoinHost(dir, *deleted).c_str(), &st) != 0) {
                target.Name = *deleted;
                return deOk;
            }
        }
    }
    // An existing entry comes first, then the host name of a deleted one, and last a name made
    // from the given text. Name is thus filled in for a missing entry too, with Exists left false.
    if (const auto& name = found) {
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
    const DirCache::PassScope pass;
    EnsureDrives();
    if (drive == 0) drive = DriveHoldingHost(hostPath);
    const std::string root = drive == 0 ? std::string() : DriveHostRoot(drive);
    // With no drive the root is empty and its length is 0, so the path has no DOS form.
    if (HostRootHolds(root, hostPath) == 0) return std::nullopt;
    std::string dos = std::string(1, drive) + ":";
    std::string dir = root;
    std::vector<std::string> names;
    // The root / is itself the leading slash, so the path stays whole. Otherwise the root's text
    // is cut off: /home/anna/x below /home/anna leaves /x.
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
        // The listed DOS name is used where there is one. Other names, such as those of entries
        // that do not exist, are converted and put in upper case, so the path need not exist on
        // the host.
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

// Works on the text and does not look up the components: in C:\A\B the path ..\x.txt gives
// C:\A\X.TXT whether or not it exists. A host path on no drive keeps its slashes and its case.
std::string FExpand(std::string_view path) {
    const ParsedPath parsed = ParseDosPath(path);
    if (parsed.Drive == 0) return JoinParts(parsed.Parts, 0);
    std::string out = std::string(1, parsed.Drive) + ":";
    for (const std::string& p : parsed.Parts)
        out += "\\" + p;
    if (parsed.Parts.empty()) out += "\\";
    return UpperAscii(out);
}

// The three results joined give the path again. C:\DIR\A.B.C splits into C:\DIR\, A.B and .C,
// since the last dot counts; .RC has an empty name and the extension .RC.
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
    // A bare C: gets no backslash, because that would turn the drive's current directory into its
    // root. Empty text becomes a single backslash.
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
    const DirCache::PassScope pass;
    const ParsedPath parsed = ParseDosPath(dosPath);
    // A host path names its entries by their host names already.
    if (parsed.HostForm || !DriveValid(parsed.Drive)) return std::string(dosPath);
    const std::vector<std::string>& parts = parsed.Parts;
    std::string text = std::string(1, parsed.Drive) + ":";
    std::string dir = parsed.Root;
    bool found = true;
    for (const std::string& part : parts) {
        std::optional<std::string> name;
        std::shared_ptr<const DirView> view;
        // After the first component that is not found there is no directory to search, so the rest
        // is copied as given.
        if (found) {
            view = DirCache::Instance().Get(dir);
            name = FindIn(dir, view.get(), part);
        }
        found = name.has_value();
        std::string shown = part;
        if (found) {
            std::string converted;
            // A host name that fails to convert to code page 866 is shown by its DOS name if the
            // view has it, else by the component as given. The walk still goes on by the host
            // name.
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
    // stat follows symbolic links, so a link and its target count as the same file, as do two hard
    // links. Inode numbers are unique only within a device, so both numbers must agree.
    if (::stat(ta.Host().c_str(), &sa) != 0 || ::stat(tb.Host().c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace dos
