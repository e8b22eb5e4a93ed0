/*
 * Reads a file into a string whose buffer doubles from 4096 bytes and is cut to the bytes read.
 */
#include "recode/ReadDataFile.h"

#include "dos/Dos.h"

bool ReadDataFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    dos::File file;
    if (file.Open(path, dos::OpenMode::ReadOnly) != dos::deOk) return false;
    text.assign(4096, '\0');
    std::size_t used = 0;
    for (;;) {
        std::size_t got = 0;
        if (file.Read(text.data() + used, text.size() - used, got) != dos::deOk || got == 0) break;
        used += got;
        if (used == text.size()) {
            // Checked only when the buffer is full: with maxBytes 5000, up to 8192 bytes are read.
            if (text.size() >= maxBytes) break;
            text.resize(text.size() * 2);
        }
    }
    text.resize(used);
    static_cast<void>(file.Close());
    return true;
}
