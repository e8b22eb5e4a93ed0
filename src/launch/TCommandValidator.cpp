/*
 * Turns away blank text first, then leaves any other input to the picture check.
 */
#include "launch/TCommandValidator.h"

#include "tv/MessageBox.h"

void TCommandValidator::Error() {
    MessageBox("Field can not be blank.", mfInformation | mfOKButton);
}

bool TCommandValidator::IsValid(const std::string& s) {
    return !s.empty() && TPXPictureValidator::IsValid(s);
}
