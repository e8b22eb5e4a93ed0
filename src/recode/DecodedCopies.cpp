/*
 * Remembers temporary copies with their file stamps and later deletes those that still match.
 */
#include "recode/DecodedCopies.h"

#include "dos/Dos.h"

#include <vector>

namespace {

struct DecodedCopy {
    std::string Path;
    dos::FileStamp Stamp;
};

std::vector<DecodedCopy>& Copies() {
    static std::vector<DecodedCopy> copies;
    return copies;
}

} // namespace

void RememberDecodedCopy(const std::string& path) {
    dos::FileStamp stamp;
    // A file whose stamp cannot be read is not remembered, so it will not be deleted here.
    if (dos::StampOf(path, stamp) == dos::deOk) Copies().push_back({path, stamp});
}

int DeleteDecodedCopies(const std::string& tempDir) {
    const std::string wanted = dos::FExpand(tempDir);
    int deleted = 0;
    for (const DecodedCopy& copy : Copies()) {
        std::string dir, name, ext;
        dos::FSplit(dos::FExpand(copy.Path), dir, name, ext);
        // A copy changed since it was made holds someone's work now.
        if (name.starts_with("RUX") && ext == ".TMP" && dos::FExpand(dir) == wanted &&
            dos::EraseIfUnchanged(copy.Path, copy.Stamp) == dos::deOk)
            ++deleted;
    }
    // Copies that were not deleted are forgotten too, so a second call does not try them again.
    Copies().clear();
    return deleted;
}
