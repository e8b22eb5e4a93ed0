#include "recode/undo/UndoStore.h"

#include "dos/Cp866.h"
#include "dos/OwnFiles.h"
#include "dos/StateFiles.h"
#include "recode/undo/UndoJournal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

UndoLimits UndoStoreLimits;

namespace {

std::string& StoreOverride() {
    static std::string dir;
    return dir;
}

bool AllDigits(const std::string& text) {
    return !text.empty() && text.size() <= 19 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What the DOS services answer for a journal that cannot be opened.
dos::DosError OpenError(int error) {
    return error == ENOENT || error == ENOTDIR ? dos::dePathNotFound : dos::deAccessDenied;
}

bool DataSync(int fd) {
    return ::fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

} // namespace

std::string UndoStoreDirectory() {
    if (!StoreOverride().empty()) return StoreOverride();
    // The same choice as for the log: beside a portable copy, in the user's state directory
    // for an installed one; named after the program.
    std::string dir, name, ext;
    dos::FSplit(dos::ProgramPath(), dir, name, ext);
    if (name.empty()) return {};
    if (dos::ProgramDirWritable()) {
        const std::optional<std::string> host = dos::HostPath(dos::ProgramPath());
        if (!host) return {};
        return host->substr(0, host->rfind('/')) + "/" + dos::LowerAscii(name) + ".undo";
    }
    std::string problem;
    const std::string state = dos::UserDirPath(dos::UserDir::State, name, true, problem);
    const std::optional<std::string> host = state.empty() ? std::nullopt : dos::HostPath(state);
    if (!host) return {};
    return *host + "/undo";
}

void SetUndoStoreDirectory(std::string hostDir) {
    StoreOverride() = std::move(hostDir);
}

UndoStore::UndoStore(std::string hostDir) : Dir(std::move(hostDir)) {}

UndoStore::~UndoStore() {
    CloseJournal();
}

void UndoStore::Unlock() {
    CloseJournal();
    StoreLock.Release();
}

void UndoStore::CloseJournal() {
    if (JournalFd >= 0) ::close(JournalFd);
    JournalFd = -1;
}

dos::DosError UndoStore::AppendToJournal(std::string_view bytes, bool flush) {
    if (JournalFd < 0) {
        JournalFd = ::open(JournalPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (JournalFd < 0) return OpenError(errno);
        struct stat st {};
        if (::fstat(JournalFd, &st) != 0) {
            CloseJournal();
            return dos::deAccessDenied;
        }
        JournalSize = st.st_size;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(JournalFd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    if (ok && flush) ok = DataSync(JournalFd);
    if (!ok) {
        // A record cut short would hide the ones written after it.
        static_cast<void>(::ftruncate(JournalFd, static_cast<off_t>(JournalSize)));
        CloseJournal();
        return dos::deAccessDenied;
    }
    JournalSize += static_cast<std::int64_t>(bytes.size());
    return dos::deOk;
}

std::string UndoStore::JournalPath() const {
    return Dir + "/journal";
}

std::string UndoStore::OperationDirectory(std::uint64_t id) const {
    return Dir + "/" + std::to_string(id);
}

std::string UndoStore::KeptPath(std::uint64_t id, std::uint32_t index) const {
    return OperationDirectory(id) + "/" + std::to_string(index / KeptPerDirectory) + "/" +
           std::to_string(index);
}

dos::DosError UndoStore::MakeKeptDirectory(std::uint64_t id, std::uint32_t index) const {
    return dos::MakePrivateDirectory(OperationDirectory(id) + "/" +
                                     std::to_string(index / KeptPerDirectory));
}

dos::DosError UndoStore::Lock() {
    if (StoreLock.Held()) return dos::deOk;
    if (Dir.empty()) return dos::dePathNotFound;
    if (!DirectoryMade) {
        if (const dos::DosError e = dos::MakePrivateDirectory(Dir); e != dos::deOk) return e;
        DirectoryMade = true;
    }
    return StoreLock.Acquire(Dir + "/lock");
}

dos::DosError UndoStore::Open() {
    if (const dos::DosError e = Lock(); e != dos::deOk) return e;
    // The journal may be cut or written anew below.
    CloseJournal();
    // A store opened again (at the end of an operation) reads only what came since.
    if (ReadAppended()) {
        JournalStarted = true;
        RemoveLeftovers();
        return dos::deOk;
    }
    ReadUpTo = 0;
    std::string bytes;
    const dos::DosError read = dos::ReadHostFile(JournalPath(), bytes);
    if (read != dos::deOk && read != dos::deFileNotFound) {
        // An unreadable journal is no reason to stop: the history starts empty.
        Known = UndoHistory{};
        return dos::deOk;
    }
    const std::size_t whole = ReadUndoJournal(bytes, Known);
    if (whole == 0 && !bytes.empty()) {
        Rewrite();
    } else if (whole < bytes.size()) {
        // Records appended after a damaged one would never be read: writing goes on from the
        // last whole record.
        if (dos::TruncateHostFile(JournalPath(), static_cast<std::int64_t>(whole)) != dos::deOk)
            Rewrite();
    }
    JournalStarted = whole > 0 || !bytes.empty();
    if (whole > 0 && whole <= bytes.size()) RememberRead(bytes, whole);
    RemoveLeftovers();
    return dos::deOk;
}

void UndoStore::RememberRead(const std::string& bytes, std::size_t whole) {
    ReadUpTo = 0;
    constexpr std::size_t DigestBytes = 8;
    // Nobody else writes the journal while the lock is held: this is the file just read.
    struct stat st {};
    if (whole < UndoJournalHeader.size() + DigestBytes || ::stat(JournalPath().c_str(), &st) != 0 ||
        static_cast<std::size_t>(st.st_size) != whole)
        return;
    ReadDevice = st.st_dev;
    ReadInode = st.st_ino;
    LastDigest = bytes.substr(whole - DigestBytes, DigestBytes);
    ReadUpTo = whole;
}

bool UndoStore::ReadAppended() {
    if (ReadUpTo == 0) return false;
    const int fd = ::open(JournalPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && st.st_dev == ReadDevice && st.st_ino == ReadInode &&
                static_cast<std::size_t>(st.st_size) >= ReadUpTo;
    std::string bytes;
    if (same) {
        const std::size_t from = ReadUpTo - LastDigest.size();
        bytes.resize(static_cast<std::size_t>(st.st_size) - from);
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n =
                ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(from + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // The part read before still ends with the same record.
        same = got == bytes.size() && bytes.compare(0, LastDigest.size(), LastDigest) == 0;
    }
    ::close(fd);
    if (!same) return false;
    const std::string_view appended = std::string_view(bytes).substr(LastDigest.size());
    const std::size_t whole = ReadUndoRecords(appended, Known);
    // A damaged end is for the whole reading to cut off.
    if (whole < appended.size()) return false;
    if (whole > 0) {
        LastDigest = std::string(appended.substr(whole - LastDigest.size()));
        ReadUpTo += whole;
    }
    return true;
}

void UndoStore::RemoveLeftovers() {
    std::vector<std::string> names;
    if (dos::ListHostDirectory(Dir, names) != dos::deOk) return;
    std::set<std::uint64_t> known;
    for (const UndoEntry& e : Known.Entries)
        known.insert(e.Id);
    for (const std::string& name : names) {
        // The directory of an operation no record names: its record was lost with a damaged
        // journal, or dropped while a crash stopped the removal. A journal written anew that a
        // crash left beside the old one goes too.
        if (AllDigits(name) && known.count(std::stoull(name)) == 0)
            static_cast<void>(dos::RemoveHostTree(Dir + "/" + name));
        else if (name.starts_with("journal.new"))
            static_cast<void>(dos::RemoveHostFile(Dir + "/" + name));
    }
}

dos::DosError UndoStore::Append(std::string_view records, bool flush) {
    if (!StoreLock.Held()) return dos::deAccessDenied;
    std::int64_t size = 0;
    // A journal that is new gets its header first.
    if (!JournalStarted && (dos::HostFileSize(JournalPath(), size) != dos::deOk || size == 0)) {
        std::string whole(UndoJournalHeader);
        whole += records;
        const dos::DosError e = AppendToJournal(whole, flush);
        JournalStarted = e == dos::deOk;
        return e;
    }
    JournalStarted = true;
    return AppendToJournal(records, flush);
}

dos::DosError UndoStore::FlushJournal() {
    if (JournalFd >= 0) return DataSync(JournalFd) ? dos::deOk : dos::deAccessDenied;
    return dos::FlushHostFile(JournalPath());
}

void UndoStore::Rewrite() {
    CloseJournal();
    ReadUpTo = 0;
    static_cast<void>(dos::ReplaceHostFile(JournalPath(), WholeUndoJournal(Known)));
}

void UndoStore::Prune(const UndoLimits& limits, std::uint64_t keep) {
    RemoveDropped(DropPast(limits, Known.StoreBytes(), Known.Entries.size(), keep));
}

std::vector<std::string> UndoStore::DropForComing(const UndoLimits& limits,
                                                  std::int64_t comingBytes) {
    // The newest stays, as it would once the coming one is recorded: the next number follows it.
    if (Known.Entries.empty()) return {};
    return DropPast(limits, Known.StoreBytes() + comingBytes, Known.Entries.size() + 1,
                    Known.Entries.back().Id);
}

void UndoStore::RemoveDropped(const std::vector<std::string>& directories) {
    for (const std::string& dir : directories)
        static_cast<void>(dos::RemoveHostTree(dir));
}

std::vector<std::string> UndoStore::DropPast(const UndoLimits& limits, std::int64_t bytes,
                                             std::size_t operations, std::uint64_t keep) {
    std::vector<std::uint64_t> dropped;
    const std::size_t maxOperations = static_cast<std::size_t>(std::max(limits.MaxOperations, 0));
    for (const UndoEntry& e : Known.Entries) {
        if (operations <= maxOperations && bytes <= limits.MaxBytes) break;
        if (e.Id == keep) continue;
        dropped.push_back(e.Id);
        bytes -= e.StoreBytes();
        --operations;
    }
    if (dropped.empty()) return {};
    std::erase_if(Known.Entries, [&](const UndoEntry& e) {
        return std::find(dropped.begin(), dropped.end(), e.Id) != dropped.end();
    });
    // The journal first: a crash before the files go leaves directories no record names,
    // which the next Open removes.
    Rewrite();
    std::vector<std::string> directories;
    for (const std::uint64_t id : dropped)
        directories.push_back(OperationDirectory(id));
    return directories;
}

void UndoStore::RemoveKeptFile(std::uint64_t id, std::uint32_t index) {
    static_cast<void>(dos::RemoveHostFile(KeptPath(id, index)));
}
