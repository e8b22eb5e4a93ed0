/*
 * Accepts every text: a derived class overrides the checks to refuse some, and Validate adds the
 * Error call on a refusal. Only Options is streamed; a loaded validator starts with Status at
 * vsOk.
 */
#include "tv/TValidator.h"

TValidator::TValidator(TStream& s) {
    Options = s.ReadWord();
}

void TValidator::Store(TStream& s) const {
    s.WriteWord(Options);
}

bool TValidator::IsValidInput(std::string&, bool) {
    return true;
}

bool TValidator::IsValid(const std::string&) {
    return true;
}

std::size_t TValidator::Transfer(std::string&, void*, TVTransfer) {
    return 0;
}

bool TValidator::Validate(const std::string& s) {
    if (IsValid(s)) return true;
    Error();
    return false;
}
