#include "filewin/ShowFoundFile.h"

#include "dos/Dos.h"
#include "filewin/TDirTree.h"
#include "filewin/TFileListView.h"
#include "filewin/TFileWindow.h"
#include "tv/TDeskTop.h"
#include "tv/TProgram.h"

namespace {

// A directory as DOS compares it: a bare drive "C:" is its root.
std::string DirKey(const std::string& dir) {
    return dos::FExpand(dir.size() == 2 && dir[1] == ':' ? dir + "\\" : dir);
}

TFileWindow* WindowShowing(const std::string& dirKey) {
    TView* found = TProgram::DeskTop->FirstThat([&dirKey](TView* v) {
        auto* w = dynamic_cast<TFileWindow*>(v);
        return w != nullptr && DirKey(w->CurrentDir()) == dirKey;
    });
    return static_cast<TFileWindow*>(found);
}

} // namespace

bool ShowFoundFile(const std::string& hit) {
    if (TProgram::DeskTop == nullptr || hit.empty()) return false;
    const std::string full = dos::FExpand(hit);
    std::string dir, name, ext;
    dos::FSplit(full, dir, name, ext);
    std::string file = name + ext;
    std::uint8_t attr = 0;
    if (file.empty() ||
        (dos::GetFAttr(full, attr) == dos::deOk && (attr & dos::faDirectory) != 0)) {
        // The search lists directories whose names match, and the dots of each directory.
        dir = full;
        file.clear();
    }
    const std::string dirKey = DirKey(dos::WithoutFinalBackslash(dir));

    TFileWindow* window = WindowShowing(dirKey);
    if (window != nullptr) {
        window->Select();
    } else {
        window = OpenFileWindow(dirKey[0]);
        if (window == nullptr) return false;
        // The tree announces its new focus to the front window's list: this one's.
        window->Select();
        window->Tree->FocusPath(dirKey);
    }
    window->FileList->Select();
    if (!file.empty()) window->FileList->FocusName(file);
    return true;
}
