/*
 * Converts between DateTime and the packed 32-bit DOS form, with the date in the high half and the
 * time in the low half, and reads the local clock.
 */
#include "dos/Dos.h"

#include <ctime>

namespace dos {

// Years outside 1980 to 2107 are clamped to fit seven bits. For 1996-03-15 10:30:47 the date is
// 16<<9 | 3<<5 | 15 = 0x206F and the time 10<<11 | 30<<5 | 23 = 0x53D7, giving 0x206F53D7.
std::uint32_t PackTime(const DateTime& t) {
    const std::uint32_t year = t.Year < 1980 ? 0 : (t.Year > 2107 ? 127 : t.Year - 1980);
    const std::uint32_t date = (year << 9) | ((t.Month & 0x0Fu) << 5) | (t.Day & 0x1Fu);
    const std::uint32_t time =
        ((t.Hour & 0x1Fu) << 11) | ((t.Min & 0x3Fu) << 5) | ((t.Sec / 2) & 0x1Fu);
    return (date << 16) | time;
}

DateTime UnpackTime(std::uint32_t packed) {
    const std::uint32_t date = packed >> 16;
    const std::uint32_t time = packed & 0xFFFFu;
    DateTime t;
    t.Year = static_cast<std::uint16_t>(1980 + (date >> 9));
    t.Month = static_cast<std::uint16_t>((date >> 5) & 0x0F);
    t.Day = static_cast<std::uint16_t>(date & 0x1F);
    t.Hour = static_cast<std::uint16_t>(time >> 11);
    t.Min = static_cast<std::uint16_t>((time >> 5) & 0x3F);
    // Seconds are stored in steps of two, so an odd value comes back one lower: 47 is packed as 23
    // and read as 46.
    t.Sec = static_cast<std::uint16_t>((time & 0x1F) * 2);
    return t;
}

DateTime Now(std::uint16_t* hundredths, std::uint16_t* dayOfWeek) {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    ::localtime_r(&ts.tv_sec, &tm);
    // Nanoseconds to hundredths, 0 to 99: 257000000 gives 25.
    if (hundredths != nullptr) *hundredths = static_cast<std::uint16_t>(ts.tv_nsec / 10000000);
    if (dayOfWeek != nullptr) *dayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
    DateTime t;
    t.Year = static_cast<std::uint16_t>(tm.tm_year + 1900);
    t.Month = static_cast<std::uint16_t>(tm.tm_mon + 1);
    t.Day = static_cast<std::uint16_t>(tm.tm_mday);
    t.Hour = static_cast<std::uint16_t>(tm.tm_hour);
    t.Min = static_cast<std::uint16_t>(tm.tm_min);
    t.Sec = static_cast<std::uint16_t>(tm.tm_sec);
    return t;
}

} // namespace dos
