#pragma once
/// A 64-bit digest of a file's content, fast enough to take of every file RUX replaces: it
/// tells whether a file is still what RUX wrote. It guards against changes, not against
/// someone who makes a second content with the same digest on purpose.

#include <cstddef>
#include <cstdint>

namespace dos {

class ContentDigest {
public:
    ContentDigest();
    void Update(const void* data, std::size_t count);
    /// The digest of everything given so far; Update may go on afterwards.
    [[nodiscard]] std::uint64_t Value() const;
    [[nodiscard]] std::uint64_t Length() const { return Total; }

    /// The digest of one piece of memory.
    [[nodiscard]] static std::uint64_t Of(const void* data, std::size_t count);

private:
    static constexpr std::size_t Stripe = 32;
    std::uint64_t Lanes[4];
    unsigned char Pending[Stripe];
    std::size_t PendingCount = 0;
    std::uint64_t Total = 0;
};

} // namespace dos
