#pragma once
/// Writing a file the user has. The new content goes to a new file beside the destination and
/// takes the destination's place by one atomic rename once it is whole (and, where it replaces
/// old content, on the disk): at no moment is the file missing, cut short or half written.
///
///     dos::SafeReplace out;
///     if (out.Begin(target, &source, sourceName) != dos::deOk) report(out.Message());
///     ... out.Output().Write(...) ...
///     if (out.Commit() != dos::deOk) report(out.Message());
///
/// A destination that is a symbolic link is written through: the file it names gets the new
/// content and the link stays. A file with other hard links is rewritten in its own inode, so
/// that every name sees the new content, but only once the whole new content is on the disk.
/// The replacement keeps the destination's mode, owner and group (as far as the host allows);
/// a new destination is never readable by more people than its source.

#include "dos/Dos.h"
#include "dos/TargetName.h"
#include "dos/WorkFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace dos {

struct HostTarget;

enum class ReplaceFailure {
    None,
    Create,    ///< no new file could be made beside the destination
    Directory, ///< the destination is a directory
    ReadOnly,  ///< the destination is read-only
    Write,     ///< a write or the close failed, or a write fell short
    Flush,     ///< the new content could not be flushed to the disk
    Changed,   ///< the source changed while its new content was written
    Taken,     ///< a new destination was created by someone else meanwhile
    Rename,    ///< the new file could not take the destination's place
    Rewrite,   ///< a file with several links was rewritten only in part
};

/// Who makes the new content safe on the disk before it takes the destination's place.
enum class FlushBy {
    Self,   ///< Finish flushes the file
    Caller, ///< Finish only closes it; the caller flushes many files at once (SafeReplaceBatch)
    /// As Caller, and the file's writing to the disk begins before it is closed: for files
    /// finished long before the caller's flush.
    CallerSoon,
};

class SafeReplace {
public:
    SafeReplace() = default;
    /// A replace neither committed nor abandoned is abandoned.
    ~SafeReplace();
    SafeReplace(const SafeReplace&) = delete;
    SafeReplace& operator=(const SafeReplace&) = delete;

    /// Starts the new content of `destination`, a DOS path naming a file or a new name. With a
    /// source (the open file whose content is being written, and its name for the messages),
    /// the replace is refused if the source changes before it takes effect, and a new
    /// destination gets no permission the source lacks. A destination that is a device or a
    /// pipe is written directly: it has no content to keep.
    DosError Begin(std::string_view destination, const File* source = nullptr,
                   std::string_view sourceName = {});
    /// The same for a source that was read earlier and is closed now (the engine reads files
    /// into memory and writes them later): its DOS name and its stamp when it was read.
    DosError Begin(std::string_view destination, std::string_view sourceName,
                   const FileStamp& sourceStamp);
    /// The same for a target found earlier (a copy named by its source's host name).
    DosError Begin(const TargetName& destination, std::string_view sourceName,
                   const FileStamp& sourceStamp);
    /// The same for a source read earlier at a known host path: no DOS name is looked up, so
    /// that with LeaveViews it may run on another thread. A destination that is there and is no
    /// regular file is refused (ReplaceFailure::Create): nothing goes to a device or a pipe out of
    /// its turn.
    DosError BeginFound(const TargetName& destination, std::string_view sourceName,
                        const std::string& sourceHost, const FileStamp& sourceStamp);
    /// In place: the new content of the open source itself, which is found by the host name it
    /// was opened under, without looking up its DOS name again (a tree of many files in one
    /// directory would read the directory again for each).
    DosError BeginInPlace(const File& source, std::string_view name);
    /// In place, for a file read by the host path a listing found (File::OpenFound) and closed
    /// since or still open: `opened` is its state when it was opened, which it must still have
    /// when its new content takes its place.
    DosError BeginInPlace(std::string_view name, const std::string& hostPath,
                          const struct stat& opened);
    /// The views of the directories this replace changes are not brought along, so that it may
    /// be begun, written and finished on another thread than the one that keeps them; the
    /// caller drops them once the replace is done (SafeReplaceBatch::DropViews). Set before
    /// Begin.
    void LeaveViews() { Views = ViewUpdate::Left; }
    /// The process's umask (ProcessUmask), read beforehand by the thread that keeps the views:
    /// reading it means setting it for a moment, which a file another thread creates meanwhile
    /// would take. Set before Begin; without it, a new destination reads it itself.
    void UseUmask(mode_t mask) { KnownUmask = mask; }
    [[nodiscard]] static mode_t ProcessUmask();
    /// Where the new content is written.
    [[nodiscard]] File& Output();

    /// Finish, then Replace.
    DosError Commit();
    /// Checks that the new content was written whole and, when it replaces old content, flushes
    /// it to the disk (unless the caller does) and closes it.
    DosError Finish(FlushBy flush = FlushBy::Self);
    /// Finished without its flush, the new content still has to reach the disk before it may
    /// replace old content.
    [[nodiscard]] bool AwaitsFlush() const { return Unflushed; }
    /// The caller flushed the whole file system after Finish: the new content is on the disk.
    void Flushed() { Unflushed = false; }
    /// Flushes a finished new content on its own.
    DosError FlushAlone();
    /// Checks the source, then puts the new content in the destination's place; the directory
    /// is flushed too unless the caller flushes it later (SafeReplaceBatch). New content that
    /// awaits its flush is flushed first.
    DosError Replace(bool syncDirectory = true);
    /// Removes the new file; the destination stays as it was.
    void Abandon();

    [[nodiscard]] ReplaceFailure Failure() const { return Failed; }
    /// Why Begin, Finish or Replace failed, in a sentence that names the file; empty when
    /// nothing failed.
    [[nodiscard]] const std::string& Message() const { return Text; }
    /// The host directory whose entries Replace changes.
    [[nodiscard]] const std::string& HostDirectory() const { return Dir; }
    /// The destination held old content when the replace began.
    [[nodiscard]] bool ReplacesOldContent() const { return Existed; }

    /// Flushes a host directory's entries to the disk.
    static void SyncDirectory(const std::string& hostDir);

private:
    DosError BeginTarget(const TargetName& destination, std::string_view sourceName,
                         const FileStamp& sourceStamp, const std::string* sourceHost);
    DosError Start(std::string_view destination, const File* source, std::string_view sourceName,
                   const std::string* knownHost = nullptr);
    DosError StartAt(const HostTarget& target, const File* source,
                     const std::string* knownHost = nullptr);
    /// Final is known, and what is there now: `dest`, or the errno of the look that found
    /// nothing.
    DosError StartFound(const struct stat* dest, int lookError, const File* source);
    /// Begun by BeginFound: only a regular file or a new name is written.
    bool RegularOnly = false;
    /// The source's mode, when the begin looked at it already.
    std::optional<mode_t> SourceMode;
    /// Watches a source read earlier; false when it had a stamp and is gone now.
    bool WatchSource(std::string_view sourceName, const FileStamp& sourceStamp);
    DosError SourceGone(std::string_view destination, std::string_view sourceName);
    DosError Fail(ReplaceFailure failure, DosError code, std::string text);
    void ApplyOwnership(int fd, mode_t mode, uid_t uid, gid_t gid);
    DosError RenameIntoPlace();
    DosError RewriteInPlace();
    [[nodiscard]] std::string SourceText() const;
    void Reset();

    WorkFile New;
    File Direct;
    std::string DestName, SourceName;
    std::string Final, Dir, SourceHost;
    FileStamp DestStamp, SourceStamp;
    bool Started = false, Finished = false, Done = false, Unflushed = false;
    bool Existed = false, DirectWrite = false, Rewrite = false, Watching = false;
    ReplaceFailure Failed = ReplaceFailure::None;
    std::string Text;
    ViewUpdate Views = ViewUpdate::Follow;
    std::optional<mode_t> KnownUmask;
};

} // namespace dos
