#pragma once
/// Objects that can be written to and read from a stream of registered types.

#include <cstdint>

class TStream;
class TStreamable;

/// Makes an object from the stream (its load constructor).
using TStreamBuilder = TStreamable* (*)(TStream& s);

/// A registered object type: its 16-bit stream number and the builder that loads it.
struct TStreamRec {
    std::uint16_t ObjType;
    TStreamBuilder Load;
};

/// Registers a type (again registering the same number replaces the builder).
void RegisterType(const TStreamRec& rec);
/// The builder of a registered type number, or null.
TStreamBuilder FindType(std::uint16_t objType);

class TStreamable {
public:
    virtual ~TStreamable() = default;
    /// The registered type number written before the object's fields.
    [[nodiscard]] virtual std::uint16_t StreamType() const = 0;
    /// Writes the object's fields (not its type number).
    virtual void Store(TStream& s) const = 0;
};
