/*
 * Detects a file and sets the shared SourceCode and CopyOnly for it, or logs why it is left out.
 * The constructor saves both values and the destructor puts them back, so Prepare has to run
 * before each file is taken, while the object lives.
 */
#include "recode/TAutoSource.h"

#include "recode/CodeChoice.h"
#include "recode/CodeTables.h"
#include "recode/DetectCommands.h"
#include "recode/FileDetection.h"
#include "recode/undo/UndoRecorder.h"

TAutoSource::TAutoSource(Use use)
    : Usage(use), Active(SourceAuto && !CopyOnly), SavedSource(SourceCode),
      SavedCopyOnly(CopyOnly) {}

TAutoSource::~TAutoSource() {
    SourceCode = SavedSource;
    CopyOnly = SavedCopyOnly;
}

bool TAutoSource::Prepare(const std::string& path) {
    if (!Active) return true;
    // The file before may have set CopyOnly; left so, this one would be copied as is too.
    CopyOnly = SavedCopyOnly;
    const FileDetection detection = DetectFile(path);
    // Read later, the file could be taken from a code that was never found in it.
    if (detection.Error != dos::deOk) {
        LogAutoNote(path, "Not recoded: it cannot be read (DOS error " +
                              std::to_string(detection.Error) + ")");
        return false;
    }
    const std::uint8_t code = AutoSourceCode(detection.Result, TargetCode);
    if (code == 0) {
        LogAutoNote(path, "Not recoded: " + DetectVerdictText(detection.Result));
        return false;
    }
    // Nothing is left to do in place, but a copy still has to reach the other directory.
    if (code == TargetCode) {
        if (Usage == Use::InPlace) {
            LogAutoNote(path, "Not recoded: it is in " + CodeName(code) + " already");
            return false;
        }
        LogAutoNote(path, "Copied as is: it is in " + CodeName(code) + " already");
        CopyOnly = true;
    }
    SourceCode = code;
    UndoRecorder::SetCodesForCurrent(path, CodeName(code), CodeName(TargetCode));
    return true;
}
