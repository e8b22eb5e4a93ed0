#pragma once
/// A file of named objects on a stream: a header, the objects, and an index at the end.

#include "tv/Objects.h"

#include <cstdint>
#include <memory>
#include <string>

class TResourceCollection;
class TStream;
class TStreamable;

/// Header: the signature "RUXR", the 32-bit size of the whole resource file and the 32-bit
/// position of the index (a TResourceCollection, type number and fields).
inline constexpr char ResourceSignature[5] = "RUXR";
inline constexpr std::int64_t ResourceHeaderSize = 12;

class TResourceFile : public TObject {
public:
    /// Takes the stream. An empty stream starts a new resource file; a stream that does not
    /// start with the signature gives a file with no resources; a truncated header or index is
    /// a read error of the stream (its Error is called). The index is read without the type
    /// registry, so this works before the stream types are registered.
    explicit TResourceFile(std::unique_ptr<TStream> aStream);
    /// Flushes a modified file.
    ~TResourceFile() override;

    [[nodiscard]] int Count() const;
    /// The key of the i-th resource in key order; empty when out of range.
    [[nodiscard]] std::string KeyAt(int i) const;
    /// Loads the object stored under the key (the caller owns it); null when there is none or
    /// the stream failed while reading it.
    [[nodiscard]] TStreamable* Get(const std::string& key);
    /// Stores the object under the key, replacing an earlier one of that key.
    void Put(const TStreamable* item, const std::string& key);
    /// Forgets a resource (its bytes stay until the file is written anew).
    void Remove(const std::string& key);
    /// Writes the index and the header if anything changed, then flushes the stream.
    void Flush();

    [[nodiscard]] TStream& GetStream() { return *Stream; }

    bool Modified = false;

private:
    std::unique_ptr<TStream> Stream;
    std::unique_ptr<TResourceCollection> Index;
    std::int64_t IndexPos = ResourceHeaderSize;
};
