#pragma once
/// A fixed-capacity length-prefixed string: at most N characters, longer values are cut.

#include "tv/TStream.h"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

/// Writes the record that dialogs exchange for an input line of `capacity` characters: a length
/// byte and `capacity` character positions, zeros behind the length. Longer text is cut.
inline void WriteLengthPrefixed(void* rec, std::size_t capacity, std::string_view text) {
    auto* bytes = static_cast<unsigned char*>(rec);
    const std::size_t n = std::min(text.size(), capacity);
    std::memset(bytes, 0, capacity + 1);
    bytes[0] = static_cast<unsigned char>(n);
    if (n > 0) std::memcpy(bytes + 1, text.data(), n);
}

/// The text of such a record; a length byte above `capacity` is cut to `capacity`.
[[nodiscard]] inline std::string ReadLengthPrefixed(const void* rec, std::size_t capacity) {
    const auto* bytes = static_cast<const unsigned char*>(rec);
    const std::size_t n = std::min<std::size_t>(bytes[0], capacity);
    return std::string(reinterpret_cast<const char*>(bytes + 1), n);
}

template <std::size_t N> class TStr {
    static_assert(N >= 1 && N <= 255, "a length byte holds at most 255");

public:
    static constexpr std::size_t Capacity = N;
    /// Bytes of the dialog record form: the length byte and N character positions.
    static constexpr std::size_t RecordSize = N + 1;

    TStr() { std::memset(Data, 0, sizeof Data); }
    TStr(std::string_view s) : TStr() { Assign(s); }
    TStr(const char* s) : TStr() { Assign(s ? std::string_view(s) : std::string_view()); }
    TStr(const std::string& s) : TStr() { Assign(s); }

    TStr& operator=(std::string_view s) {
        Assign(s);
        return *this;
    }
    TStr& operator=(const char* s) {
        Assign(s ? std::string_view(s) : std::string_view());
        return *this;
    }
    TStr& operator=(const std::string& s) {
        Assign(s);
        return *this;
    }

    /// Replaces the value; characters past N are dropped and the bytes behind the length zeroed.
    void Assign(std::string_view s) {
        std::size_t n = std::min(s.size(), N);
        if (n > 0) // an empty view may carry a null pointer
            std::memmove(Data, s.data(), n);
        std::memset(Data + n, 0, N + 1 - n);
        Len = static_cast<std::uint8_t>(n);
    }
    /// Appends as much of s as fits.
    TStr& operator+=(std::string_view s) {
        std::size_t n = std::min(s.size(), N - Len);
        if (n > 0) std::memcpy(Data + Len, s.data(), n);
        Len = static_cast<std::uint8_t>(Len + n);
        Data[Len] = 0;
        return *this;
    }
    TStr& operator+=(char c) { return *this += std::string_view(&c, 1); }

    [[nodiscard]] std::size_t size() const { return Len; }
    [[nodiscard]] std::size_t Length() const { return Len; }
    [[nodiscard]] bool empty() const { return Len == 0; }
    [[nodiscard]] const char* c_str() const { return Data; }
    [[nodiscard]] const char* data() const { return Data; }
    [[nodiscard]] std::string str() const { return std::string(Data, Len); }
    [[nodiscard]] std::string_view view() const { return std::string_view(Data, Len); }
    operator std::string_view() const { return view(); }
    explicit operator std::string() const { return str(); }
    char operator[](std::size_t i) const { return i < Len ? Data[i] : '\0'; }
    void clear() { Assign(std::string_view()); }

    /// The dialog record form, as an input line of N characters exchanges it.
    void ToRecord(void* rec) const { WriteLengthPrefixed(rec, N, view()); }
    [[nodiscard]] static TStr FromRecord(const void* rec) { return ReadLengthPrefixed(rec, N); }

    /// Byte-wise comparison, bytes taken as unsigned (so Cyrillic sorts after Latin).
    friend bool operator==(const TStr& a, std::string_view b) { return a.view() == b; }
    friend std::strong_ordering operator<=>(const TStr& a, std::string_view b) {
        int c = a.view().compare(b);
        return c < 0 ? std::strong_ordering::less
                     : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }
    template <std::size_t M> bool operator==(const TStr<M>& b) const { return view() == b.view(); }
    template <std::size_t M> std::strong_ordering operator<=>(const TStr<M>& b) const {
        return *this <=> b.view();
    }

    /// The short-string form: a length byte and the characters.
    void Store(TStream& s) const {
        s.WriteByte(Len);
        s.Write(Data, Len);
    }
    /// Reads the short-string form; a stored length above N is cut to N (the rest is skipped).
    void Load(TStream& s) {
        std::string v = s.ReadStr();
        Assign(v);
    }
    /// The record form: a length byte and always N character bytes (zeros behind the length).
    void StoreFixed(TStream& s) const {
        s.WriteByte(Len);
        s.Write(Data, N);
    }
    /// Reads the record form; the bytes behind the length are ignored, a length above N is cut.
    void LoadFixed(TStream& s) {
        std::uint8_t n = s.ReadByte();
        char buf[N];
        s.Read(buf, N);
        Assign(std::string_view(buf, std::min<std::size_t>(n, N)));
    }

private:
    std::uint8_t Len = 0;
    char Data[N + 1];
};
