/*
 * Lists past recodings or reverts one of them. RunUndoCommand reads the second parameter: LIST
 * prints the history, a number selects an operation, and nothing selects the last one.
 * UndoRecoding does the restoring and returns a result for each file, which is printed here and
 * condensed into the exit code. Text that comes in code page 866, such as store errors and failure
 * messages, is converted to UTF-8 before printing.
 */
#include "startup/UndoCommand.h"

#include "dos/Cp866.h"
#include "dos/Dos.h"
#include "recode/UndoEntryText.h"
#include "recode/undo/UndoRecoding.h"
#include "recode/undo/UndoStore.h"
#include "startup/services/CommandLine.h"
#include "startup/services/Console.h"

#include <ostream>

namespace {

// What names the file for the user of a terminal: its host path.
std::string Shown(const UndoFile& file) {
    return file.HostPath;
}

// The operation's file or directory as a host path where it still is one.
std::string ShownWhere(const UndoEntry& e) {
    // The stored path may no longer lead to a host path; then the DOS path itself is shown,
    // converted for the terminal.
    if (const auto host = dos::HostPath(e.Where)) return *host;
    return dos::Cp866ToUtf8(e.Where);
}

std::uint8_t PrintHistory(std::ostream& out) {
    UndoStore store;
    if (const dos::DosError e = store.Open(); e != dos::deOk) {
        out << "The undo store " << store.Directory() << " cannot be used (DOS error " << e
            << ").\n";
        return UndoStoreUnusable;
    }
    // The entries are taken into a local vector so that the store can be unlocked before printing;
    // slow output then does not keep it locked.
    const std::vector<UndoEntry> entries = store.History().Entries;
    store.Unlock();
    bool any = false;
    // Walks backwards because the newest entry is at the end.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        // An entry without files has nothing to restore and is not listed. If there are only such
        // entries, the text for an empty history appears.
        if (it->Files.empty()) continue;
        if (!any) out << "Recodings, newest first:\n";
        any = true;
        out << it->Id << "  " << UndoTimeText(*it) << "  " << it->Kind << "  " << ShownWhere(*it)
            << "  " << UndoCodesText(*it) << "  " << UndoStateText(*it) << '\n';
    }
    if (!any) out << "Nothing has been recoded yet.\n";
    return 0;
}

bool ParseId(const std::string& text, std::uint64_t& id) {
    // Eighteen digits give at most 999999999999999999, which fits in 64 bits, so the loop below
    // cannot overflow.
    if (text.empty() || text.size() > 18) return false;
    id = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Zero is refused because RunUndoCommand uses it for "the last recoding"; "0" or "000" must
    // not undo something the user did not name. "042" is read as 42.
    return id != 0;
}

} // namespace

std::uint8_t RunUndoCommand() {
    std::ostream& out = ConsoleOut();
    const std::string what = UpperCase(ParamStr(2));
    if (what == "LIST") return PrintHistory(out);
    std::uint64_t id = 0;
    if (!what.empty() && !ParseId(what, id)) {
        out << "Usage: rux /U [LIST | <number from the list>]\n";
        return UndoNothing;
    }
    UndoStore store;
    KeepChangedFiles keep;
    const UndoResult result = UndoRecoding(store, id, keep);
    // Checked before Found: a store that cannot be used says nothing about whether the operation
    // exists.
    if (!result.StoreError.empty()) {
        out << dos::Cp866ToUtf8(result.StoreError) << '\n';
        return UndoStoreUnusable;
    }
    if (!result.Found) {
        out << (id == 0 ? "Nothing to undo.\n" : "No recoding of that number.\n");
        return UndoNothing;
    }
    const UndoEntry& op = result.Operation;
    out << "Undo " << op.Kind << " of " << ShownWhere(op) << " (" << UndoTimeText(op) << ")\n";
    for (const RestoredFile& f : result.Files) {
        switch (f.Outcome) {
        case RestoreOutcome::Restored:
        case RestoreOutcome::AlreadyRestored:
            out << "Restored " << Shown(f.File) << " (back to " << f.File.SourceCode << ")\n";
            break;
        case RestoreOutcome::Refused:
            out << Shown(f.File) << " has changed since it was recoded; not restored\n";
            break;
        case RestoreOutcome::Failed: out << dos::Cp866ToUtf8(f.Message) << '\n'; break;
        }
    }
    // Files that were already back count as restored, so repeating an undo can still report the
    // full number.
    const std::size_t back =
        result.Count(RestoreOutcome::Restored) + result.Count(RestoreOutcome::AlreadyRestored);
    out << back << " of " << result.Files.size() << " files restored\n";
    out.flush();
    return result.Complete() ? 0 : UndoNotRestored;
}
