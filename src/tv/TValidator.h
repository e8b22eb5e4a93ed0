#pragma once
/// The base of input validators: decides whether the text of an input line is acceptable while
/// it is typed (IsValidInput) and when it is complete (IsValid).

#include "tv/TStream.h"
#include "tv/TStreamable.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Validator status.
inline constexpr std::uint16_t vsOk = 0;
inline constexpr std::uint16_t vsSyntax = 1;

// Validator options.
inline constexpr std::uint16_t voFill = 0x0001;
inline constexpr std::uint16_t voTransfer = 0x0002;
inline constexpr std::uint16_t voOnAppend = 0x0004;

enum class TVTransfer { vtDataSize, vtSetData, vtGetData };

class TValidator : public TObject, public TStreamable {
public:
    TValidator() = default;
    explicit TValidator(TStream& s);

    /// Tells the user why the text was refused.
    virtual void Error() {}
    /// Whether the text typed so far can still become valid; may complete it when suppressFill
    /// is false.
    virtual bool IsValidInput(std::string& s, bool suppressFill);
    virtual bool IsValid(const std::string& s);
    /// Lets a validator exchange the data record instead of the input line (voTransfer); answers
    /// the number of bytes used, 0 for the input line's own form.
    virtual std::size_t Transfer(std::string& s, void* buffer, TVTransfer flag);
    /// IsValid, and Error when it fails.
    bool Validate(const std::string& s);

    static constexpr std::uint16_t StreamTypeId = 80;
    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TValidator(s); }

    std::uint16_t Status = vsOk;
    std::uint16_t Options = 0;
};
