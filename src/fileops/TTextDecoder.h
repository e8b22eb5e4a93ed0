#pragma once
/// A way for the text viewer to show a file's bytes as other screen bytes (a UTF-8 text as the
/// screen's characters): the decoder looks at the whole file first and says whether it applies;
/// if it does, the file is read again through it.

#include <string>
#include <string_view>

class TTextDecoder {
public:
    virtual ~TTextDecoder() = default;
    /// Starts over for a new file.
    virtual void Reset() = 0;
    /// The next block of the file, for deciding; false once the file surely is not for the
    /// decoder, so that the rest need not be read.
    virtual bool Examine(std::string_view block) = 0;
    /// Whether the file examined is to be shown decoded; the decoding then starts from the
    /// file's first byte.
    [[nodiscard]] virtual bool Applies() = 0;
    /// The screen bytes of the next block of the file.
    [[nodiscard]] virtual std::string Decode(std::string_view block) = 0;
    /// The screen bytes of what the last block left open.
    [[nodiscard]] virtual std::string Finish() = 0;
};
