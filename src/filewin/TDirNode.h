#pragma once
/// One directory of a tree. A node owns its children and its later siblings.

#include "tv/Objects.h"

#include <cstdint>
#include <string>

class TDirNode : public TObject {
public:
    static constexpr std::size_t MaxPathLength = 255;

    /// Remembers whether the directory holds a subdirectory now (one search, stopped at the
    /// first one found).
    explicit TDirNode(const std::string& path);
    /// Disposes of the children and sibling chains without deep recursion.
    ~TDirNode() override;

    /// Disposes of a whole chain (the node, its descendants and its later siblings).
    static void DisposeChain(TDirNode* node);
    /// The path of the subdirectory name of parent, or empty when it is no subdirectory to show
    /// (a file, a name beginning with a full stop, or a path longer than MaxPathLength, which cut
    /// short would name another directory).
    [[nodiscard]] static std::string ChildPath(const std::string& parent, const std::string& name,
                                               std::uint8_t attr);

    std::string Path; ///< C: for a drive root, C:\DOS for a subdirectory; at most 255 characters
    bool HasSubdirs = false;
    TDirNode* Children = nullptr;
    TDirNode* Next = nullptr;
};
