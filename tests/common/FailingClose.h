#pragma once
// A seam below the DOS layer for the tests of what happens when closing a written file fails,
// as it can on a full network disk. A test executable that uses it compiles FailingClose.cpp
// and links with close() wrapped (LINKER:--wrap=close).

#include <string>

namespace testseam {

/// The next close of a descriptor open on a host file of this name (the last component of its
/// path) fails with EIO; the descriptor is closed all the same, as Linux does.
void FailNextCloseOf(std::string hostName);
/// True while the failure asked for has not happened yet.
[[nodiscard]] bool CloseFailurePending();

} // namespace testseam
