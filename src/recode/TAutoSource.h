#pragma once
/// Auto as the source code of a group command: each file is detected on its own. While the
/// object lives, SourceCode and CopyOnly are set for one file at a time, as the engine reads them
/// when it takes the file; afterwards they are as they were.

#include <cstdint>
#include <string>

class TAutoSource {
public:
    /// How the group uses its files: recoded in place, or copied into another directory.
    enum class Use { InPlace, Copy };

    /// Active when Auto was chosen and the command recodes.
    explicit TAutoSource(Use use);
    ~TAutoSource();
    TAutoSource(const TAutoSource&) = delete;
    TAutoSource& operator=(const TAutoSource&) = delete;

    /// Sets the codes for the file. False when the file is to be left out: its code is not
    /// clear, or (in place) it is in the target code already; the log says which.
    [[nodiscard]] bool Prepare(const std::string& path);

private:
    Use Usage;
    bool Active;
    std::uint8_t SavedSource;
    bool SavedCopyOnly;
};
