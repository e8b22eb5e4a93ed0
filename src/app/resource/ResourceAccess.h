#pragma once
/// The resource file appended to the executable, open for the whole run, and the typed loading
/// of its objects that the application and the commands share.

#include "tv/TResourceFile.h"
#include "tv/TStreamable.h"

#include <memory>

/// Opened by the application at start and closed at its end; null before and after.
extern std::unique_ptr<TResourceFile> ResourceFile;

/// The object stored under the key when it is of class T; null when the resource file is not
/// open, holds no such resource, or holds one of another class. The caller decides what a
/// missing resource means.
template <typename T> [[nodiscard]] std::unique_ptr<T> LoadResource(const char* key) {
    if (ResourceFile == nullptr) return nullptr;
    std::unique_ptr<TStreamable> loaded(ResourceFile->Get(key));
    auto* object = dynamic_cast<T*>(loaded.get());
    if (object == nullptr) return nullptr;
    loaded.release();
    return std::unique_ptr<T>(object);
}
