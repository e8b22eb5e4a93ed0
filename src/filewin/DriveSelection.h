#pragma once
/// The drives that exist, with the network names of redirected ones, and the dialog that picks
/// one for a new file window.

#include "tv/TCollection.h"

#include <functional>
#include <memory>
#include <string>

class TStringCollection;

/// A redirected drive: its letter and its network name without the leading backslashes.
struct TNetDrive : public TObject {
    TNetDrive(char letter, const std::string& name) : Letter(letter), NetName(name) {}
    char Letter;
    std::string NetName;
};
using TNetDriveTable = TCollectionOf<TNetDrive>;

/// The source of redirection entries: entry index gives the local and the network name, or a
/// non-zero DOS error past the last one. The DOS layer's list unless a test puts another.
using RedirectionSource =
    std::function<int(int index, std::string& localName, std::string& networkName)>;
void SetRedirectionSource(RedirectionSource source);

/// The drive exists; the current drive stays what it was.
[[nodiscard]] bool DriveValid(char letter);
/// The network drives D to Z, or null when there is none.
[[nodiscard]] std::unique_ptr<TNetDriveTable> ListNetDrives();
/// "A:", "F:  SERVER\SHARE"... in letter order, or null when no drive is valid.
[[nodiscard]] std::unique_ptr<TStringCollection> ListDrives();
/// The chosen drive letter, or a space when the dialog was cancelled or no drive exists.
[[nodiscard]] char SelectDrive();
