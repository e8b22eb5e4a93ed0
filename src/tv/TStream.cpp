/*
 * Builds typed fields on the raw Read and Write, lowest byte first whatever the machine's own
 * order. Get and Put add objects on top: a 16-bit type number, then the fields, handled by the
 * registered builder or the object's own Store. Failures stay in Status, so a caller can read
 * several fields and test once.
 */
#include "tv/TStream.h"

void TStream::Error(std::int16_t code, std::int16_t info) {
    // The first error is the one worth reporting: later ones are its consequences.
    if (Status != stOk) return;
    Status = code;
    ErrorInfo = info;
}

std::uint8_t TStream::ReadByte() {
    std::uint8_t b = 0;
    Read(&b, 1);
    return b;
}

std::uint16_t TStream::ReadWord() {
    std::uint8_t b[2] = {0, 0};
    Read(b, 2);
    // The bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t TStream::ReadLong() {
    std::uint8_t b[4] = {0, 0, 0, 0};
    Read(b, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

void TStream::WriteByte(std::uint8_t v) {
    Write(&v, 1);
}

void TStream::WriteWord(std::uint16_t v) {
    std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    Write(b, 2);
}

void TStream::WriteLong(std::uint32_t v) {
    std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    Write(b, 4);
}

std::string TStream::ReadStr() {
    std::uint8_t len = ReadByte();
    std::string s(len, '\0');
    if (len > 0) Read(s.data(), len);
    // A string cut short by an error is dropped rather than returned half filled.
    if (Status != stOk) return {};
    return s;
}

void TStream::WriteStr(const std::string& s) {
    // The length byte holds at most 255, so of 300 characters the first 255 are written.
    std::size_t len = s.size() > 255 ? 255 : s.size();
    WriteByte(static_cast<std::uint8_t>(len));
    Write(s.data(), len);
}

TStreamable* TStream::Get() {
    std::uint16_t type = ReadWord();
    // Type 0 is a stored null object and raises no error; a caller tells it from a failure by
    // Status.
    if (Status != stOk || type == 0) return nullptr;
    TStreamBuilder build = FindType(type);
    if (build == nullptr) {
        Error(stGetError, static_cast<std::int16_t>(type));
        return nullptr;
    }
    // Nesting goes up only around the builder call, so it counts depth and not the number of
    // objects: siblings do not add up, while a 33rd level is refused before its builder runs.
    if (Nesting >= MaxObjectNesting) {
        Error(stReadError, 0);
        return nullptr;
    }
    ++Nesting;
    TStreamable* obj = build(*this);
    --Nesting;
    // An object whose fields ran into an error is incomplete: nobody should get to use it.
    if (Status != stOk) {
        delete obj;
        return nullptr;
    }
    return obj;
}

void TStream::Put(const TStreamable* obj) {
    if (obj == nullptr) {
        WriteWord(0);
        return;
    }
    std::uint16_t type = obj->StreamType();
    // The type is checked before anything of this object is written, because Get could not load it
    // back without a builder.
    if (type == 0 || FindType(type) == nullptr) {
        Error(stPutError, static_cast<std::int16_t>(type));
        return;
    }
    WriteWord(type);
    obj->Store(*this);
}
