#pragma once
/// Binary streams: little-endian fields, length-prefixed strings, registered objects.

#include "tv/Objects.h"
#include "tv/TStreamable.h"

#include <cstdint>
#include <string>

inline constexpr std::int16_t stOk = 0;
inline constexpr std::int16_t stError = -1;     ///< access error
inline constexpr std::int16_t stInitError = -2; ///< the stream could not be opened
inline constexpr std::int16_t stReadError = -3; ///< read past the end
inline constexpr std::int16_t stWriteError = -4;
inline constexpr std::int16_t stGetError = -5; ///< read an unregistered object type
inline constexpr std::int16_t stPutError = -6; ///< wrote an unregistered object type

/// Objects inside objects deeper than this are damage, not data: loading them would only
/// exhaust the stack.
inline constexpr int MaxObjectNesting = 32;

class TStream : public TObject {
public:
    /// The first error sticks: after it reads give zeros and writes do nothing.
    std::int16_t Status = stOk;
    std::int16_t ErrorInfo = 0;

    virtual void Read(void* buf, std::size_t count) = 0;
    virtual void Write(const void* buf, std::size_t count) = 0;
    virtual std::int64_t GetPos() = 0;
    virtual std::int64_t GetSize() = 0;
    virtual void Seek(std::int64_t pos) = 0;
    virtual void Truncate() {}
    virtual void Flush() {}
    /// Records the error; the resource stream of the program overrides this to report it.
    virtual void Error(std::int16_t code, std::int16_t info);
    void Reset() {
        Status = stOk;
        ErrorInfo = 0;
    }

    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::uint32_t ReadLong();
    void WriteByte(std::uint8_t v);
    void WriteWord(std::uint16_t v);
    void WriteLong(std::uint32_t v);
    /// A length byte and the characters (at most 255).
    std::string ReadStr();
    void WriteStr(const std::string& s);

    /// Reads a type number and the object; 0 is the null object. Unknown type: stGetError.
    /// Null as well when the stream fails while the object is read (the part read is freed),
    /// and a read error for an object nested deeper than MaxObjectNesting.
    TStreamable* Get();
    void Put(const TStreamable* obj);

private:
    int Nesting = 0; ///< objects being read inside each other
};

/// Get for a slot of type T: an object of another type is freed and is a read error.
template <typename T> T* GetAs(TStream& s) {
    TStreamable* obj = s.Get();
    if (obj == nullptr) return nullptr;
    auto* typed = dynamic_cast<T*>(obj);
    if (typed == nullptr) {
        delete obj;
        s.Error(stReadError, 0);
    }
    return typed;
}
