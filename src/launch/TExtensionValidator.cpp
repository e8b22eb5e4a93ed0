/*
 * Looks at the first character alone, so ".tar.gz" passes and "txt" fails.
 */
#include "launch/TExtensionValidator.h"

#include "tv/MessageBox.h"

void TExtensionValidator::Error() {
    MessageBox("Enter an valid file extension in the form \".xxx\"", mfInformation | mfOKButton);
}

bool TExtensionValidator::IsValid(const std::string& s) {
    return !s.empty() && s[0] == '.';
}
