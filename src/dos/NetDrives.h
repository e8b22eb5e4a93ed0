#pragma once
// Network file systems among the host's mounts, for the redirection list.

#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct NetMount {
    std::string MountPoint;
    // DOS form, such as \\SERVER\SHARE.
    std::string NetworkName;
};

// The network mounts listed in the text of /proc/self/mountinfo.
[[nodiscard]] std::vector<NetMount> ParseMountInfo(std::string_view text);
// Every mount point listed there, network or not.
[[nodiscard]] std::vector<std::string> MountPoints(std::string_view text);
// \\SERVER\SHARE from a mount source such as //server/share, server:/export or user@host:dir.
[[nodiscard]] std::string NetworkNameOf(std::string_view source);
[[nodiscard]] bool IsNetworkFsType(std::string_view type);

} // namespace dos
