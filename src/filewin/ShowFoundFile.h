#pragma once
/// Where a search hit leads: the file window of its directory, in front, with the file
/// highlighted.

#include <string>

/// Brings to the front the file window whose tree shows the hit's directory, or opens one on
/// its drive and goes down to it, and highlights the hit in the list (a directory hit, "." and
/// ".." included, shows that directory). False when the drive cannot be shown.
bool ShowFoundFile(const std::string& hit);
