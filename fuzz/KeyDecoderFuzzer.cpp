// What a terminal sends, in pieces that arrive at different times. Byte 0xFF followed by a
// byte n lets n milliseconds pass (so that an ESC may time out); every other byte is fed as
// it is. The first byte chooses what BackSpace sends.

#include "FuzzSupport.h"
#include "terminal/KeyDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::uint8_t TimeMark = 0xFF;

void Drain(term::KeyDecoder& decoder, std::int64_t now) {
    term::InputEvent ev;
    for (int guard = 0; decoder.Next(ev, now); ++guard)
        fuzz::Check(guard < 1 << 20, "the decoder runs out of events");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    term::KeyDecoder decoder;
    using Sends = term::KeyDecoder::BackspaceSends;
    constexpr Sends kinds[] = {Sends::Del, Sends::CtrlH, Sends::Either};
    decoder.Backspace = kinds[data[0] % 3];
    std::int64_t now = 1000;
    std::string piece;
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] != TimeMark || i + 1 == size) {
            piece += static_cast<char>(data[i]);
            continue;
        }
        decoder.Feed(piece, now);
        piece.clear();
        Drain(decoder, now);
        now += data[++i];
    }
    decoder.Feed(piece, now);
    Drain(decoder, now);
    // Once the escape delay has passed, nothing is left waiting.
    now += 10 * term::KeyDecoder::EscapeDelayMs;
    Drain(decoder, now);
    fuzz::Check(decoder.Deadline() == -1, "nothing waits after the escape delay");
    fuzz::Check(!decoder.HasEvent(), "every event is given out");
    return 0;
}
