/*
 * Builds one directory node, probing the disk once for a subdirectory, and frees whole trees of
 * nodes. The probe and the code that expands a branch share one rule for which entries count.
 */
#include "filewin/TDirNode.h"

#include "dos/Dos.h"

#include <vector>

TDirNode::TDirNode(const std::string& path) : Path(path.substr(0, MaxPathLength)) {
    dos::SearchRec rec;
    // Names and kinds are all a tree line needs: the directory read gives them.
    for (dos::DosError e =
             dos::FindFirst(Path + "\\*.*", dos::faDirectory, rec, dos::FindDetail::NamesOnly);
         e == dos::deOk; e = dos::FindNext(rec)) {
        // The search returns plain files too, so each entry is tested until one qualifies.
        if (!ChildPath(Path, rec.Name, rec.Attr).empty()) {
            HasSubdirs = true;
            break;
        }
    }
}

std::string TDirNode::ChildPath(const std::string& parent, const std::string& name,
                                std::uint8_t attr) {
    if ((attr & dos::faDirectory) == 0 || name.empty() || name[0] == '.') return {};
    // The 1 is the backslash: a parent of 250 characters takes a name of 4, but not of 5.
    if (parent.size() + 1 + name.size() > MaxPathLength) return {};
    return parent + "\\" + name;
}

TDirNode::~TDirNode() {
    TDirNode* children = Children;
    TDirNode* next = Next;
    Children = nullptr;
    Next = nullptr;
    DisposeChain(children);
    DisposeChain(next);
}

void TDirNode::DisposeChain(TDirNode* node) {
    // A drive can hold thousands of sibling directories: a work list instead of recursion.
    std::vector<TDirNode*> pending;
    if (node != nullptr) pending.push_back(node);
    while (!pending.empty()) {
        TDirNode* n = pending.back();
        pending.pop_back();
        if (n->Children != nullptr) pending.push_back(n->Children);
        if (n->Next != nullptr) pending.push_back(n->Next);
        // Both links are already on the work list; cleared, they leave the destructor nothing to
        // free a second time.
        n->Children = nullptr;
        n->Next = nullptr;
        delete n;
    }
}
