#pragma once
/// Accepts an extension with its dot: a text that starts with "." ("." alone included).

#include "tv/TValidator.h"

class TExtensionValidator : public TValidator {
public:
    TExtensionValidator() = default;
    void Error() override;
    bool IsValid(const std::string& s) override;
};
