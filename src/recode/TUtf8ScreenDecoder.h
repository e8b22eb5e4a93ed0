#pragma once
/// Shows a file that is valid UTF-8 and holds characters above 127 as the screen's characters:
/// each one as its byte of code page 866 where the page has it, else as its look-alike of
/// UNICODE.RUX, else "?". Any other file is left as stored.

#include "fileops/TTextDecoder.h"
#include "recode/TCodeConverter.h"

#include <cstdint>
#include <vector>

class TUtf8ScreenDecoder : public TTextDecoder {
public:
    void Reset() override;
    bool Examine(std::string_view block) override;
    bool Applies() override;
    std::string Decode(std::string_view block) override;
    std::string Finish() override;

private:
    TCodeConverter Converter;
    std::vector<std::uint8_t> Output;
    bool Invalid = false;
    bool BeyondAscii = false;
    /// Continuation bytes the current character still needs, and the range of the next one.
    int Needed = 0;
    std::uint8_t Low = 0x80;
    std::uint8_t High = 0xBF;
};
