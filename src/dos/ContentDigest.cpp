/*
 * Input is consumed in 32-byte stripes, each giving one 8-byte word to every lane, while a shorter
 * tail waits in Pending for the next Update. Value mixes lanes, length and tail in local
 * variables, so asking for the digest midway disturbs nothing. How the data is split over calls
 * does not affect the result.
 */
#include "dos/ContentDigest.h"

#include <cstring>

namespace dos {

namespace {

// Four independent lanes of multiply and rotate over 32-byte stripes: the processor works on
// all four at once, so the digest costs far less than reading the file.
constexpr std::uint64_t K1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t K2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t K3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t K4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t K5 = 0x27D4EB2F165667C5ULL;

constexpr std::uint64_t Rotl(std::uint64_t x, int r) {
    return (x << r) | (x >> (64 - r));
}

// Copied through memcpy because p need not be aligned; the word takes the host's byte order, and
// so does the digest.
std::uint64_t Load64(const unsigned char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t Round(std::uint64_t acc, std::uint64_t input) {
    acc += input * K2;
    acc = Rotl(acc, 31);
    return acc * K1;
}

std::uint64_t Merge(std::uint64_t acc, std::uint64_t lane) {
    acc ^= Round(0, lane);
    return acc * K1 + K4;
}

} // namespace

ContentDigest::ContentDigest() : Lanes{K1 + K2, K2, 0, 0 - K1} {}

void ContentDigest::Update(const void* data, std::size_t count) {
    const auto* p = static_cast<const unsigned char*>(data);
    Total += count;
    // A waiting tail is completed first to keep stripe boundaries in place: with 20 bytes waiting
    // and 50 given, 12 fill the stripe, 32 go straight through and 6 wait.
    if (PendingCount > 0) {
        const std::size_t take = count < Stripe - PendingCount ? count : Stripe - PendingCount;
        std::memcpy(Pending + PendingCount, p, take);
        PendingCount += take;
        p += take;
        count -= take;
        if (PendingCount < Stripe) return;
        for (int i = 0; i < 4; ++i)
            Lanes[i] = Round(Lanes[i], Load64(Pending + 8 * i));
        PendingCount = 0;
    }
    std::uint64_t a = Lanes[0], b = Lanes[1], c = Lanes[2], d = Lanes[3];
    for (; count >= Stripe; p += Stripe, count -= Stripe) {
        a = Round(a, Load64(p));
        b = Round(b, Load64(p + 8));
        c = Round(c, Load64(p + 16));
        d = Round(d, Load64(p + 24));
    }
    Lanes[0] = a;
    Lanes[1] = b;
    Lanes[2] = c;
    Lanes[3] = d;
    // Pending is empty by now, so the tail starts at its beginning.
    if (count > 0) {
        std::memcpy(Pending, p, count);
        PendingCount = count;
    }
}

std::uint64_t ContentDigest::Value() const {
    std::uint64_t h =
        Rotl(Lanes[0], 1) + Rotl(Lanes[1], 7) + Rotl(Lanes[2], 12) + Rotl(Lanes[3], 18);
    for (const std::uint64_t lane : Lanes)
        h = Merge(h, lane);
    h += Total;
    const unsigned char* p = Pending;
    std::size_t left = PendingCount;
    // At most 31 bytes are left: 13 would go in as one word and five single bytes.
    for (; left >= 8; p += 8, left -= 8)
        h = Rotl(h ^ Round(0, Load64(p)), 27) * K1 + K4;
    for (; left > 0; ++p, --left)
        h = Rotl(h ^ (*p * K5), 11) * K1;
    h ^= h >> 33;
    h *= K2;
    h ^= h >> 29;
    h *= K3;
    h ^= h >> 32;
    return h;
}

std::uint64_t ContentDigest::Of(const void* data, std::size_t count) {
    ContentDigest digest;
    digest.Update(data, count);
    return digest.Value();
}

} // namespace dos
