/*
 * Tests by opening, so a file that exists but cannot be read counts as absent.
 */
#include "fileops/FileExists.h"

#include "dos/Dos.h"

bool FileExists(const std::string& fileName) {
    if (fileName.empty()) return false;
    dos::File file;
    if (file.Open(fileName, dos::OpenMode::ReadOnly) != dos::deOk) return false;
    (void)file.Close();
    return true;
}
