#pragma once
/// Accepts any command line that is not empty.

#include "tv/TPXPictureValidator.h"

class TCommandValidator : public TPXPictureValidator {
public:
    TCommandValidator() : TPXPictureValidator("@*[@]", false) {}
    void Error() override;
    bool IsValid(const std::string& s) override;
};
