#pragma once
/// Undoing a recording operation: each file it replaced gets its old content back through the
/// safe replace, but only while it is still what RUX wrote; a file changed since is restored
/// only when the caller says so. What is restored is in the journal at once, so an undo that
/// is stopped halfway goes on where it stopped when it runs again.

#include "recode/undo/UndoHistory.h"
#include "recode/undo/UndoStore.h"

#include <cstdint>
#include <string>
#include <vector>

enum class RestoreOutcome {
    Restored,
    /// It held its old content already (an undo stopped after restoring it).
    AlreadyRestored,
    /// Changed since RUX wrote it, and the caller said to leave it.
    Refused,
    Failed,
};

struct RestoredFile {
    UndoFile File;
    /// The DOS path it was restored under (its name now).
    std::string DosPath;
    RestoreOutcome Outcome = RestoreOutcome::Failed;
    /// Why it was refused or failed, naming the file.
    std::string Message;
};

struct UndoResult {
    /// There was an operation to undo.
    bool Found = false;
    /// Why the store could not be used; empty when it could.
    std::string StoreError;
    UndoEntry Operation;
    /// The files tried, newest first; files an earlier undo restored are not among them.
    std::vector<RestoredFile> Files;

    /// Every file tried holds its old content.
    [[nodiscard]] bool Complete() const;
    [[nodiscard]] std::size_t Count(RestoreOutcome outcome) const;
};

class UndoQuestions {
public:
    virtual ~UndoQuestions() = default;
    /// The file is no longer what RUX wrote (or is gone, `missing`): answers whether its old
    /// content goes back all the same.
    virtual bool RestoreChanged(const UndoFile& file, const std::string& dosPath, bool missing) = 0;
};

/// Leaves every changed file as it is (the command line).
class KeepChangedFiles : public UndoQuestions {
public:
    bool RestoreChanged(const UndoFile&, const std::string&, bool) override { return false; }
};

/// Undoes the operation `id`, or with 0 the newest one that undo has not run on.
[[nodiscard]] UndoResult UndoRecoding(UndoStore& store, std::uint64_t id, UndoQuestions& questions);
