/*
 * Formats numbers, packed file times and attributes as text for narrow columns. The two-digit and
 * four-digit routines share one right-aligning helper, and FileTimeText builds its columns from
 * them.
 */
#include "support/TextRoutines.h"

#include "dos/Cp866.h"

namespace {

// The number right-aligned in a field of the given width, longer numbers kept whole: the
// callers then keep the leading characters, as the fixed-width columns always have.
std::string RightAligned(std::uint16_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
    return digits;
}

} // namespace

std::string LongToText(std::int32_t value) {
    return std::to_string(value);
}

void UpCaseStr(std::string& text) {
    text = dos::UpperAscii(text);
}

void LowCaseStr(std::string& text) {
    text = dos::LowerAscii(text);
}

std::string TwoDigitText(std::uint16_t value, ZeroFill fill) {
    // 5 gives " 5", while 123 is cut to "12", so the column width holds for every value.
    std::string text = RightAligned(value, 2).substr(0, 2);
    if (fill == ZeroFill::Yes && text[0] == ' ') text[0] = '0';
    return text;
}

std::string FourDigitText(std::uint16_t value) {
    return RightAligned(value, 4).substr(0, 4);
}

std::string FileTimeText(std::uint32_t packedTime, std::uint8_t flags) {
    // The date is the high word and the time the low word. 0x206748A4 splits into 0x2067, which is
    // 7 March 1996, and 0x48A4, which is 09:05:08.
    const auto date = static_cast<std::uint16_t>(packedTime >> 16);
    const auto time = static_cast<std::uint16_t>(packedTime & 0xFFFF);
    const auto year = static_cast<std::uint16_t>(1980 + (date >> 9));
    const auto month = static_cast<std::uint16_t>((date >> 5) & 0x0F);
    const auto day = static_cast<std::uint16_t>(date & 0x1F);
    const auto hour = static_cast<std::uint16_t>(time >> 11);
    const auto minute = static_cast<std::uint16_t>((time >> 5) & 0x3F);
    // Seconds are stored in units of two, so odd seconds cannot appear.
    const auto second = static_cast<std::uint16_t>((time & 0x1F) * 2);

    std::string text;
    if ((flags & ftDate) != 0) {
        text += TwoDigitText(month, ZeroFill::No);
        text += '-';
        text += TwoDigitText(day, ZeroFill::Yes);
        text += '-';
        // The year runs from 1980 to 2107, so it has four digits and the last two can be taken.
        text += FourDigitText(year).substr(2, 2);
    }
    if ((flags & ftTime) != 0) {
        if (!text.empty()) text += ' ';
        text += TwoDigitText(hour, ZeroFill::Yes);
        text += ':';
        text += TwoDigitText(minute, ZeroFill::Yes);
        text += ':';
        text += TwoDigitText(second, ZeroFill::Yes);
    }
    return text;
}

std::string AttrText(std::uint8_t attr) {
    constexpr char Absent = '\xFA';
    std::string text(4, Absent);
    // The letters do not follow the bit order, and other bits, such as the directory bit, are
    // ignored. 0x21 sets A and R.
    if ((attr & 0x20) != 0) text[0] = 'A';
    if ((attr & 0x01) != 0) text[1] = 'R';
    if ((attr & 0x04) != 0) text[2] = 'S';
    if ((attr & 0x02) != 0) text[3] = 'H';
    return text;
}
