/*
 * Lets the user choose a file: the input line holds the typed text, the list shows Directory
 * filtered by WildCard, and GetFileName merges these into a full path. Valid judges that path; it
 * accepts a plain name, but takes a wildcard or a directory as a request to list that place and
 * returns false. Directory keeps a final backslash so that names can be appended directly. Whoever
 * changes Directory or WildCard must call ReadDirectory afterwards, which passes them on to the
 * list, the input line and the info pane.
 */
#include "tv/TFileDialog.h"

#include "tv/Commands.h"
#include "tv/MessageBox.h"
#include "tv/TButton.h"
#include "tv/TDrawBuffer.h"
#include "tv/TFileInfoPane.h"
#include "tv/TFileInputLine.h"
#include "tv/TFileList.h"
#include "tv/THistory.h"
#include "tv/TLabel.h"
#include "tv/TScrollBar.h"
#include "tv/TStr.h"

#include "dos/Dos.h"

#include <algorithm>

namespace {

constexpr int FileNameLen = 79;

bool IsWild(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// True for C: alone and for C: followed by a single slash or backslash.
bool IsRoot(const std::string& path) {
    return (path.size() == 2 && path[1] == ':') ||
           (path.size() == 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
}

bool IsDirectory(const std::string& path) {
    if (path.empty()) return false;
    // A root has no directory entry whose attributes could be read, so the drive itself is
    // checked.
    if (IsRoot(path)) return dos::DriveValid(path[0]);
    std::uint8_t attr = 0;
    return dos::GetFAttr(dos::DirToEnter(path), attr) == dos::deOk &&
           (attr & dos::faDirectory) != 0;
}

// Expects a name already split from its path, so separators are not looked for.
bool ValidName(const std::string& name) {
    return !name.empty() && name.find_first_of("*?;,=+<>|\"[]") == std::string::npos;
}

// Expands a directory for the list; an invalid one is reported and refused.
bool CheckDirectory(const std::string& dir) {
    if (IsDirectory(dir)) return true;
    MessageBox("Invalid drive or directory.", mfError | mfOKButton);
    return false;
}

} // namespace

TFileDialog::TFileDialog(const std::string& wildCard, const std::string& title,
                         const std::string& inputName, std::uint16_t options, std::uint8_t histId)
    : TDialog(TRect(15, 1, 64, 20), title) {
    Options |= ofCentered;

    // A wildcard with a path lists that directory.
    std::string dir, name, ext;
    dos::FSplit(wildCard.empty() ? std::string("*.*") : wildCard, dir, name, ext);
    WildCard = name + ext;
    if (WildCard.empty()) WildCard = "*.*";
    Directory = dos::WithFinalBackslash(dos::FExpand(dir.empty() ? std::string(".") : dir));

    // Created first because the label and the history need its pointer.
    FileName = new TFileInputLine(TRect(3, 3, 31, 4), FileNameLen);
    FileName->Data = WildCard;
    FileName->WildCard = WildCard;
    Insert(FileName);
    Insert(new TLabel(TRect(2, 2, 3 + CStrLen(inputName), 3), inputName, FileName));
    Insert(new THistory(TRect(31, 3, 34, 4), FileName, histId));
    auto* scrollBar = new TScrollBar(TRect(3, 14, 34, 15));
    Insert(scrollBar);
    FileList = new TFileList(TRect(3, 6, 34, 14), scrollBar);
    Insert(FileList);
    Insert(new TLabel(TRect(2, 5, 8, 6), "~F~iles", FileList));

    struct ButtonDef {
        std::uint16_t Flag;
        const char* Title;
        std::uint16_t Command;
    };
    static const ButtonDef Buttons[] = {{fdOpenButton, "~O~pen", cmFileOpen},
                                        {fdOKButton, "O~K~", cmFileOpen},
                                        {fdReplaceButton, "~R~eplace", cmFileReplace},
                                        {fdClearButton, "~C~lear", cmFileClear}};
    TRect r(35, 3, 46, 5);
    std::uint8_t flag = bfDefault;
    for (const ButtonDef& b : Buttons) {
        // A skipped button leaves no gap, since r moves only after an insertion, and the first one
        // inserted becomes the default. With fdOpenButton and fdReplaceButton, Open is the default
        // at row 3, Replace sits at 6 and Cancel at 9.
        if ((options & b.Flag) == 0) continue;
        Insert(new TButton(r, b.Title, b.Command, flag));
        flag = bfNormal;
        r.Move(0, 3);
    }
    Insert(new TButton(r, "Cancel", cmCancel, bfNormal));
    r.Move(0, 3);
    if ((options & fdHelpButton) != 0) Insert(new TButton(r, "Help", cmHelp, bfNormal));

    auto* pane = new TFileInfoPane(TRect(1, 16, 48, 18));
    Insert(pane);
    SelectNext(false);
    if ((options & fdNoLoadDir) == 0) ReadDirectory();
}

void TFileDialog::ReadDirectory() {
    ForEach([this](TView* v) {
        if (auto* pane = dynamic_cast<TFileInfoPane*>(v)) pane->Path = Directory + WildCard;
    });
    FileName->WildCard = WildCard;
    FileList->ReadDirectory(Directory, WildCard);
}

void TFileDialog::GetFileName(std::string& s) const {
    std::string name = Trim(FileName->Data);
    const bool absolute = (name.size() >= 2 && name[1] == ':') ||
                          (!name.empty() && (name[0] == '\\' || name[0] == '/'));
    s = dos::FExpand(absolute ? name : Directory + name);
    // A directory is returned without a wildcard so that Valid can recognise it. Empty input ends
    // here too while Directory exists, as it resolves to Directory itself.
    if (IsDirectory(s)) return;
    std::string dir, fname, ext;
    dos::FSplit(s, dir, fname, ext);
    std::string wdir, wname, wext;
    dos::FSplit(WildCard, wdir, wname, wext);
    if (fname.empty() && ext.empty()) {
        s = dir + wname + wext;
    } else if (fname.empty()) {
        s = dir + wname + ext;
    } else if (ext.empty()) {
        if (IsWild(fname)) {
            s = dir + fname + wext;
        } else {
            // A name without extension takes the wildcard's extension when it names one.
            std::string fixedExt;
            // With *.TXT the name NOTES becomes NOTES.TXT. With *.* only the dot remains, and the
            // size test below drops it.
            for (char c : wext)
                if (c != '*' && c != '?') fixedExt += c;
            s = dir + fname + (fixedExt.size() > 1 ? fixedExt : "");
        }
    }
}

void TFileDialog::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    if (event.What == evCommand) {
        switch (event.Message.Command) {
        case cmFileOpen:
        case cmFileReplace:
        case cmFileClear:
            EndModal(event.Message.Command);
            ClearEvent(event);
            break;
        default: break;
        }
    } else if (event.What == evBroadcast && event.Message.Command == cmFileDoubleClicked) {
        TEvent e;
        e.What = evCommand;
        // TDialog ends a modal dialog on cmOK, so a double click returns that command and not
        // cmFileOpen.
        e.Message.Command = cmOK;
        PutEvent(e);
        ClearEvent(event);
    }
}

std::size_t TFileDialog::DataSize() {
    return FileNameLen + 1;
}

// Hands out the resolved path and not the typed text, so the result can differ from what SetData
// put in.
void TFileDialog::GetData(void* rec) {
    std::string s;
    GetFileName(s);
    TStr<FileNameLen>(s).ToRecord(rec);
}

void TFileDialog::SetData(const void* rec) {
    FileName->SetData(rec);
    if (!FileName->Data.empty() && IsWild(FileName->Data)) {
        // Called for its side effect: it refuses a wildcard, but loads the list first. cmFileInit
        // keeps it from selecting the list.
        Valid(cmFileInit);
        FileName->Select();
    }
}

bool TFileDialog::Valid(std::uint16_t command) {
    if (command == cmValid || command == cmCancel || command == cmFileClear) return true;
    if (!TDialog::Valid(command)) return false;
    std::string name;
    GetFileName(name);
    if (IsWild(name)) {
        std::string dir, fname, ext;
        dos::FSplit(name, dir, fname, ext);
        if (CheckDirectory(dir)) {
            Directory = dos::WithFinalBackslash(dir);
            WildCard = fname + ext;
            FileName->Data = WildCard;
            FileName->SelectAll(true);
            if (command != cmFileInit) FileList->Select();
            ReadDirectory();
        }
        return false;
    }
    // Entering a directory keeps the current WildCard and puts it back in the input line.
    if (IsDirectory(name)) {
        Directory = dos::WithFinalBackslash(name);
        FileName->Data = WildCard;
        FileName->SelectAll(true);
        if (command != cmFileInit) FileList->Select();
        ReadDirectory();
        return false;
    }
    std::string dir, fname, ext;
    dos::FSplit(name, dir, fname, ext);
    // The file need not exist: only the characters of the name and its directory are tested, so a
    // new file can be named.
    if (ValidName(fname + ext) && IsDirectory(dir)) return true;
    MessageBox("Invalid file name.", mfError | mfOKButton);
    FileName->Select();
    FileName->SelectAll(true);
    return false;
}
