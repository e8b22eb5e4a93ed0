#pragma once
/// A dialog asking for one line of text, with a label, OK and Cancel.

#include "tv/Objects.h"

#include <cstdint>
#include <string>

/// A 60 x 8 box centred on the desktop. `s` holds the initial text and receives the typed one
/// unless cancelled; at most `limit` characters. Answers cmOK or cmCancel.
std::uint16_t InputBox(const std::string& title, const std::string& label, std::string& s,
                       int limit);
std::uint16_t InputBoxRect(const TRect& bounds, const std::string& title, const std::string& label,
                           std::string& s, int limit);
