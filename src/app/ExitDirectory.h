#pragma once
/// Leaving the program in a directory.

#include <string>

/// Makes the directory (a drive root given as "X:" gets its backslash) the current drive and
/// directory; a failure leaves them as they were. When RUX_PWD_FILE names a file, the host
/// form of the directory is written there, so that a shell function can change to it.
void ChangeToExitDir(std::string dir);
