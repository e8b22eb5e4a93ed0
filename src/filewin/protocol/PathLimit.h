#pragma once
/// The longest path the file commands take.

#include <cstddef>
#include <string>

inline constexpr std::size_t MaxCommandPath = 79;

/// True when the path is longer than the commands take, after telling the user so: a path
/// cut to fit could name another file, so it is refused instead.
[[nodiscard]] bool RefuseLongPath(const std::string& path);
