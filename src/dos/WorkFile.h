#pragma once
/// The files a run keeps its data in while it is on its way: the temporary file of two passes,
/// the new file written beside a file being replaced. Each is created exclusively (never
/// through a name someone planted), readable by its owner only, under a name that carries the
/// process's id, and locked while it is open; so what a killed run left never stands in a later
/// run's way and is removed once it is surely nobody's.

#include "dos/Dos.h"

#include <string>
#include <string_view>

namespace dos {

/// The directory of temporary files named by an environment variable (TMP, TEMP): its value,
/// else TMPDIR, else /tmp, never a drive root by default. A value starting with "/" is a host
/// path whatever the current drive: it is given in the DOS form of the drive that holds it
/// (C:\TMP), or as it is when no drive does.
[[nodiscard]] std::string TemporaryDirectory(std::string_view variable);

enum class WorkKind {
    Temporary, ///< rux<pid>-<n>.tmp
    Beside,    ///< ruxtmp<pid>-<n>.txt
    Mark,      ///< .ruxrun<pid>-<n>.lock: marks a work directory as a run's own while it works
};

/// What becomes of the kept view of a directory whose entries a run changes.
enum class ViewUpdate {
    Follow, ///< brought along entry by entry, unless another program changed the directory too
    /// Not touched, so that the change may be made on any thread: the caller drops the views
    /// once its changes are made, on the thread that keeps them.
    Left,
};

class WorkFile {
public:
    WorkFile() = default;
    /// Removes a file still held.
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    /// Creates the file in a directory given in DOS form or as a host path ("/tmp"), after
    /// removing what killed runs left there.
    DosError Create(std::string_view dir, WorkKind kind);
    DosError CreateInHost(const std::string& hostDir, WorkKind kind,
                          ViewUpdate views = ViewUpdate::Follow);

    [[nodiscard]] File& Handle() { return Output; }
    [[nodiscard]] bool Held() const { return !Path.empty(); }
    [[nodiscard]] const std::string& HostPath() const { return Path; }
    /// The file went elsewhere under another name: it is no longer this object's to remove.
    void Release();
    /// The file now has this host name (it was renamed while held).
    void Moved(std::string hostPath);
    /// Closes and deletes the file.
    void Remove();

    /// Deletes the work files of that kind in a host directory whose process no longer runs
    /// and which nobody holds; once per directory and run.
    static void RemoveLeftovers(const std::string& hostDir, WorkKind kind,
                                ViewUpdate views = ViewUpdate::Follow);
    /// Whether a directory (DOS form or host path) holds a work file of that kind left by a run
    /// that ended, and none of a run still going: the directory is what a killed run left.
    [[nodiscard]] static bool LeftByEndedRun(std::string_view dir, WorkKind kind);
    /// Whether a host name is the work file name of that kind of the process `pid`.
    [[nodiscard]] static bool IsWorkName(std::string_view name, WorkKind kind, long* pid = nullptr);

private:
    File Output;
    std::string Path;
    ViewUpdate Views = ViewUpdate::Follow;
};

} // namespace dos
