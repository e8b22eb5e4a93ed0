/*
 * Measures a path against MaxCommandPath and shows an error box when it is over; exactly 79
 * characters still pass.
 */
#include "filewin/protocol/PathLimit.h"

#include "tv/MessageBox.h"

bool RefuseLongPath(const std::string& path) {
    if (path.size() <= MaxCommandPath) return false;
    MessageBox("The path of this file is longer than 79 characters.", mfError | mfOKButton);
    return true;
}
