#pragma once
/// One directory of a tree. A node owns its children and its later siblings.

#include "tv/Objects.h"

#include <string>

class TDirNode : public TObject {
public:
    /// Remembers whether the directory holds a subdirectory now (one search, stopped at the
    /// first one found).
    explicit TDirNode(const std::string& path);
    /// Disposes of the children and sibling chains without deep recursion.
    ~TDirNode() override;

    /// Disposes of a whole chain (the node, its descendants and its later siblings).
    static void DisposeChain(TDirNode* node);

    std::string Path; ///< C: for a drive root, C:\DOS for a subdirectory; at most 255 characters
    bool HasSubdirs = false;
    TDirNode* Children = nullptr;
    TDirNode* Next = nullptr;
};
