#pragma once
/// A validator that checks the text against a picture in the classic syntax:
///   #  a digit          ?  a letter          &  a letter, upper-cased
///   !  any character, upper-cased             @  any character
///   *n repeat the next item n times (no number: any number of times)
///   {} group            []  optional group    ,  alternatives      ;  the next char is literal
/// Any other character stands for itself (letters match in either case and take the picture's).

#include "tv/TValidator.h"

#include <string>

enum class TPicResult {
    prComplete,
    prIncomplete,
    prEmpty,
    prError,
    prSyntax,
    prAmbiguous,
    prIncompNoFill
};

class TPXPictureValidator : public TValidator {
public:
    TPXPictureValidator(const std::string& pic, bool autoFill);
    explicit TPXPictureValidator(TStream& s);

    void Error() override;
    bool IsValidInput(std::string& s, bool suppressFill) override;
    bool IsValid(const std::string& s) override;
    /// Matches the input against the picture; with autoFill, literal characters that must follow
    /// are appended to the input.
    virtual TPicResult Picture(std::string& input, bool autoFill);
    /// Whether the picture itself is well formed (balanced groups, no dangling ;).
    [[nodiscard]] bool SyntaxCheck() const;

    static constexpr std::uint16_t StreamTypeId = 81;
    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TPXPictureValidator(s); }

    std::string Pic;
};
