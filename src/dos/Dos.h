#pragma once
/// The DOS services: the system's view of the host file system as a DOS redirector would give it.
/// Drive letters, backslash paths, upper-case 8.3 names, attribute bytes, packed date-times and
/// DOS error codes. Nothing outside src/dos sees a host path or errno.
///
/// The services the rest of the system uses are here, group by group; the DOS name rules, code
/// page 866 and the host side that only src/dos sees have headers of their own, and so have the
/// safe replacing of a file (SafeReplace.h, SafeReplaceBatch.h) and work files (WorkFile.h).

#include "dos/ContentDigest.h"
#include "dos/FileId.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace dos {

// ---- Error codes --------------------------------------------------------------------------

using DosError = std::uint16_t; ///< 0 is success

inline constexpr DosError deOk = 0;
inline constexpr DosError deFileNotFound = 2;
inline constexpr DosError dePathNotFound = 3;
inline constexpr DosError deTooManyOpenFiles = 4;
inline constexpr DosError deAccessDenied = 5;
inline constexpr DosError deInvalidHandle = 6;
inline constexpr DosError deNotEnoughMemory = 8;
inline constexpr DosError deBadFormat = 11;
inline constexpr DosError deInvalidDrive = 15;
inline constexpr DosError deNotSameDevice = 17;
inline constexpr DosError deNoMoreFiles = 18;

// ---- Attributes ---------------------------------------------------------------------------

inline constexpr std::uint8_t faReadOnly = 0x01;
inline constexpr std::uint8_t faHidden = 0x02;
inline constexpr std::uint8_t faSysFile = 0x04;
inline constexpr std::uint8_t faVolumeID = 0x08;
inline constexpr std::uint8_t faDirectory = 0x10;
inline constexpr std::uint8_t faArchive = 0x20;
inline constexpr std::uint8_t faAnyFile = 0x3F;

// ---- Packed date and time -----------------------------------------------------------------

struct DateTime {
    std::uint16_t Year = 1980, Month = 1, Day = 1, Hour = 0, Min = 0, Sec = 0;
};

/// Date in the upper 16 bits, time in the lower, seconds in units of two.
[[nodiscard]] std::uint32_t PackTime(const DateTime& t);
[[nodiscard]] DateTime UnpackTime(std::uint32_t packed);
/// The host's time of a packed local time.
[[nodiscard]] std::time_t HostTimeOf(std::uint32_t packed);
/// The current local date and time (with the hundredths and the day of the week 0..6, Sunday
/// first, if asked).
[[nodiscard]] DateTime Now(std::uint16_t* hundredths = nullptr, std::uint16_t* dayOfWeek = nullptr);

// ---- Paths ----------------------------------------------------------------------------------

/// The full upper-case DOS form: "X:\DIR\NAME.EXT", relative to the drive's current directory,
/// "/" and "\" both separators, "." and ".." resolved. A root is "X:\". A host path ("/tmp")
/// takes the drive that holds it most closely; on no drive it stays a host path, unchanged
/// but for its separators, dots and a final "/".
[[nodiscard]] std::string FExpand(std::string_view path);
/// Directory (with its trailing "\" or ":" if any), name, extension with its dot.
void FSplit(std::string_view path, std::string& dir, std::string& name, std::string& ext);
/// The directory ready for a name to be appended: a backslash added unless it ends in a
/// separator or in a drive's colon ("C:NAME" is a name in that drive's current directory).
[[nodiscard]] std::string WithFinalBackslash(std::string_view dir);
/// The directory without the separator at its end, as file windows name it and "\NAME" is
/// appended to it: "C:\DOS\" becomes "C:\DOS", a root "C:\" becomes "C:".
[[nodiscard]] std::string WithoutFinalBackslash(std::string_view dir);
/// The directory as ChDir and the attribute services take it: no separator at its end, except
/// that a root keeps its backslash and a bare drive "C:" becomes its root "C:\".
[[nodiscard]] std::string DirToEnter(std::string_view dir);

/// The host path that a DOS path names, resolving each component by the DOS name rules
/// (exact host name, then DOS name, then host name ignoring case). A path that starts with
/// "/" is a host path whatever the current drive; its components follow the same rules. The last
/// component may be missing (it is then the host name a new entry of that name would be created
/// with). Empty when the drive is invalid or a directory on the way does not exist.
[[nodiscard]] std::optional<std::string> HostPath(std::string_view dosPath);
/// The path with each component that names a host entry written as its host name in code page
/// 866, such as T:\texts\a rather long name.txt for T:\TEXTS\ARATHE~1.TXT; a host name with a
/// character the page lacks is written as its DOS name, and the other components stay as
/// given.
[[nodiscard]] std::string LongPath(std::string_view dosPath);
/// True when both DOS paths name the same existing host file (device and inode).
[[nodiscard]] bool SameFile(std::string_view a, std::string_view b);

// ---- Drives and directories ------------------------------------------------------------------

/// Reads the drive map (RUX_DRIVE_A .. RUX_DRIVE_Z; C: is / unless RUX_DRIVE_C is set, and an
/// empty value leaves a letter unmapped), the current drive and
/// directory from the working directory, and maps the program's own directory when needed.
/// Runs on first use; tests call it again after changing the environment.
void InitDrives();
/// Current drive letter, upper case.
[[nodiscard]] char GetCurrentDrive();
/// Selects a drive; an invalid drive leaves the current drive unchanged.
void SetCurrentDrive(char letter);
/// Mapped to a directory that exists.
[[nodiscard]] bool DriveValid(char letter);
/// Current directory of a drive (0 = current drive) in full form, "C:\" for a root, "C:\DOS".
[[nodiscard]] DosError GetDir(char drive, std::string& dir);
/// A path with a drive letter also makes that drive current, as Turbo Pascal's ChDir does.
[[nodiscard]] DosError ChDir(std::string_view path);
[[nodiscard]] DosError MkDir(std::string_view path);
[[nodiscard]] DosError RmDir(std::string_view path);
/// The host directory of a mapped drive, or empty.
[[nodiscard]] std::string DriveHostRoot(char letter);
/// Entry `index` of the redirection list: local name ("F:") and network name ("\\SERVER\SHARE").
[[nodiscard]] DosError GetRedirection(int index, std::string& localName, std::string& networkName);

// ---- Find ------------------------------------------------------------------------------------

struct SearchRec {
    std::uint8_t Attr = 0;
    std::uint32_t Time = 0;
    std::int32_t Size = 0;
    std::string Name;            ///< the DOS name, such as README.TXT or LONGFI~1.TXT
    std::string LongName;        ///< the host name in code page 866, or Name where it lacks one
    FileId Id;                   ///< the host entry the name stands for
    std::shared_ptr<void> State; ///< the search in progress
};

enum class FindDetail {
    /// Each result looked at: attributes, time, size and identity.
    Full,
    /// Names and kinds of entry as the directory read gives them, each entry looked at only
    /// where the file system does not tell its kind (and for links): Attr holds directory,
    /// hidden, system and archive but never read-only; Time, Size and Id are zero.
    NamesOnly
};

/// Searches for a DOS wildcard path ("C:\DOS\*.TXT") with an attribute mask.
[[nodiscard]] DosError FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec,
                                 FindDetail detail = FindDetail::Full);
[[nodiscard]] DosError FindNext(SearchRec& rec);
/// Completes the last result of a names-only search as a full search gives it.
[[nodiscard]] DosError FindDetails(SearchRec& rec);
/// Whether a directory's entries can be listed: 3 when it does not exist, 5 when the host
/// refuses to list it (a search in it then simply finds nothing).
[[nodiscard]] DosError CanListDir(std::string_view dosDir);

// ---- Files -----------------------------------------------------------------------------------

enum class OpenMode { ReadOnly, WriteOnly, ReadWrite };

/// What tells one state of a file's content from another: a file replaced, grown, cut or
/// written to since has another stamp.
struct FileStamp {
    std::uint64_t Device = 0, Inode = 0;
    std::int64_t Size = 0, MTimeSec = 0, MTimeNsec = 0;
    bool operator==(const FileStamp&) const = default;
};

/// A DOS file handle. Closing is explicit; the destructor closes a file still open.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    [[nodiscard]] DosError Open(std::string_view path, OpenMode mode);
    /// Opens for reading a regular file by the host path a listing of its directory found,
    /// with no DOS name looked up; what is a link, a pipe or a device there now is refused.
    /// `opened` gets the state of the file as it was opened.
    [[nodiscard]] DosError OpenFound(const std::string& hostPath, struct stat& opened);
    /// Creates or truncates; the host name follows the creation rule of the DOS view.
    [[nodiscard]] DosError Create(std::string_view path);
    /// Creates only when no entry of that name exists.
    [[nodiscard]] DosError CreateNew(std::string_view path);
    [[nodiscard]] DosError Read(void* buffer, std::size_t count, std::size_t& got);
    /// A write that stops early (disk full) reports success with written < count.
    [[nodiscard]] DosError Write(const void* buffer, std::size_t count, std::size_t& written);
    [[nodiscard]] DosError Seek(std::int64_t position);
    [[nodiscard]] DosError Size(std::int64_t& size);
    /// Pushes the written data to the disk.
    [[nodiscard]] DosError Commit();
    /// Starts writing the data written so far to the disk and returns at once; unless one is
    /// still running, a flush of the data follows beside the caller, so that a Commit at the
    /// end has only the last part to wait for. Calling it every few MiB of a long write keeps
    /// the disk busy while the writing goes on. Commit alone makes the data safe.
    [[nodiscard]] DosError StartWriteback();
    [[nodiscard]] DosError GetTime(std::uint32_t& packed);
    [[nodiscard]] DosError SetTime(std::uint32_t packed);
    /// The same with the host's time (HostTimeOf), which a worker thread is given: the
    /// conversion reads the time zone, which is the main thread's to do.
    [[nodiscard]] DosError SetHostTime(std::time_t time);
    [[nodiscard]] DosError Close();
    [[nodiscard]] bool IsOpen() const { return Fd >= 0; }
    /// The host path the open file was found at.
    [[nodiscard]] const std::string& OpenedHostPath() const { return HostName; }
    /// A write since the file was opened failed or fell short.
    [[nodiscard]] bool WriteFellShort() const { return WriteShort; }
    [[nodiscard]] DosError Stamp(FileStamp& stamp) const;
    /// The stamp the file had when Open or OpenFound opened it (empty for a file created or
    /// adopted): what was read from it came from that state or a later one.
    [[nodiscard]] const FileStamp& StampWhenOpened() const { return Opened; }
    /// Takes the digest of what is written from now on, so that what was written can be told
    /// later without reading it back. A seek ends it: only data written in order counts.
    void DigestWrites();
    /// The digest and the length of what was written since DigestWrites (also after Close);
    /// false when none was asked for or the writing left its order.
    [[nodiscard]] bool WrittenDigest(std::uint64_t& digest, std::int64_t& length) const;

private:
    friend class SafeReplace;
    friend class WorkFile;
    void Adopt(int fd, std::string hostName);

    int Fd = -1;
    std::string HostName;
    bool WriteShort = false;
    FileStamp Opened;
    std::optional<ContentDigest> Digest;
};

/// With a known identity, only the entry of that identity is erased or renamed: when the path
/// names another entry or none (renamed away, replaced, another file holding the alias), the
/// result is error 2 and nothing changes.
[[nodiscard]] DosError Erase(std::string_view path, const FileId& id = {});
/// The stamp of an existing file (a symbolic link followed).
[[nodiscard]] DosError StampOf(std::string_view path, FileStamp& stamp);
/// Deletes the file only while it is still the one that had that stamp; error 5 when it changed.
[[nodiscard]] DosError EraseIfUnchanged(std::string_view path, const FileStamp& stamp);
/// Renames or moves within one drive; an existing target is error 5.
[[nodiscard]] DosError Rename(std::string_view oldPath, std::string_view newPath,
                              const FileId& id = {});
/// Rename with the new name's last component as the host name exactly as given, letter case
/// included (a long name typed by the user), instead of the creation rule's.
[[nodiscard]] DosError RenameAsTyped(std::string_view oldPath, std::string_view newPath,
                                     const FileId& id = {});
/// The identity of the entry a path names now.
[[nodiscard]] DosError GetFileId(std::string_view path, FileId& id);
/// The identity of what a path leads to, links followed: two paths with one such identity
/// lead to the same directory or file (a link to a directory gives that directory's).
[[nodiscard]] DosError GetTargetId(std::string_view path, FileId& id);
/// Success while the path names the entry of that identity, else error 2 (or the path's own
/// error); an unknown identity checks nothing.
[[nodiscard]] DosError CheckFileId(std::string_view path, const FileId& id);
[[nodiscard]] DosError GetFAttr(std::string_view path, std::uint8_t& attr);
/// The attributes of the entry itself: a symbolic link has no protection of its own, so it is
/// never read-only, whatever its target is.
[[nodiscard]] DosError GetEntryAttr(std::string_view path, std::uint8_t& attr);
/// A symbolic link is not followed: what its target allows stays as it is.
[[nodiscard]] DosError SetFAttr(std::string_view path, std::uint8_t attr);

// ---- Environment, program, execution -------------------------------------------------------

/// Empty when unset. The host's UTF-8 value as code page 866 text.
[[nodiscard]] std::string GetEnv(std::string_view name);
/// The running executable in DOS form with ".EXE", for example C:\OPT\RUX\RUX.EXE.
[[nodiscard]] std::string ProgramPath();
/// Runs a program directly (never through a shell) with its command tail split into words;
/// words that are existing DOS paths become host paths. The program is a DOS path, an existing
/// host path (/bin/sh) or a bare name looked up in PATH. Returns the DOS error of starting it.
/// The caller gives the terminal back before and takes it again after.
[[nodiscard]] DosError Exec(std::string_view program, std::string_view commandTail);
/// Exit code of the last program run by Exec; a child killed by a signal gives 128 + signal.
[[nodiscard]] int DosExitCode();
/// The command processor: COMSPEC when set, else the built-in one ("/C DEL <pattern>", also
/// "/CDEL ..."; its exit code is 0 when every matching file was deleted, 1 otherwise; any other
/// command is error 2).
[[nodiscard]] DosError RunCommandProcessor(std::string_view commandTail);

// ---- Heap budget -----------------------------------------------------------------------------

/// The memory the system may use: RUX_HEAP_BYTES or 256 MiB. Budgeted allocations are
/// accounted; MaxAvail and MemAvail answer from that account.
[[nodiscard]] std::int64_t MaxAvail();
[[nodiscard]] std::int64_t MemAvail();
/// Fewer than 4096 bytes left.
[[nodiscard]] bool LowMemory();
/// A budgeted allocation: null when it does not fit in the budget.
[[nodiscard]] void* BudgetAlloc(std::size_t bytes);
void BudgetFree(void* block, std::size_t bytes);
/// Charges or releases bytes held elsewhere (a collection's items, a line's text).
[[nodiscard]] bool BudgetCharge(std::size_t bytes);
void BudgetRelease(std::size_t bytes);
/// Re-reads RUX_HEAP_BYTES and clears the account (tests).
void BudgetReset();

} // namespace dos
