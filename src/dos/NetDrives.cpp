/*
 * Picks the network file systems out of the mountinfo text and gives them names in the
 * \\SERVER\SHARE form. ParseMountInfo splits a line into words, tests the type with
 * IsNetworkFsType and passes the unescaped source on to NetworkNameOf. MountPoints reads the same
 * text but takes the fifth word of a line whatever the type is.
 */
#include "dos/NetDrives.h"

#include "dos/Cp866.h"

#include <array>
#include <sstream>

namespace dos {

namespace {

// Mount points escape blanks and backslashes as octal (\040).
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs three more characters, and they must be octal digits: \040 gives 0*64 +
        // 4*8 + 0 = 32, a blank. A backslash without them is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string_view digits = text.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string_view::npos) {
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                         (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

bool IsNetworkFsType(std::string_view type) {
    static constexpr std::array<std::string_view, 18> Types = {
        "cifs",  "smb3",        "smbfs",          "nfs",       "nfs4",        "ncpfs",
        "afs",   "coda",        "ceph",           "glusterfs", "davfs",       "fuse.sshfs",
        "sshfs", "fuse.davfs2", "fuse.glusterfs", "fuse.s3fs", "fuse.rclone", "fuse.curlftpfs"};
    for (const std::string_view t : Types)
        if (t == type) return true;
    return false;
}

std::string NetworkNameOf(std::string_view source) {
    std::string_view s = source;
    if (const std::size_t scheme = s.find("://"); scheme != std::string_view::npos)
        s.remove_prefix(scheme + 3);
    while (!s.empty() && (s.front() == '/' || s.front() == '\\'))
        s.remove_prefix(1);
    std::string server, path;
    const std::size_t colon = s.find(':');
    const std::size_t slash = s.find_first_of("/\\");
    // A colon ends the server name only before the first slash: server:/export splits into server
    // and /export, while in //server/a:b the colon stays in the path.
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
        server = s.substr(0, colon);
        path = s.substr(colon + 1);
    } else {
        server = s.substr(0, slash);
        if (slash != std::string_view::npos) path = s.substr(slash + 1);
    }
    // A user name before the server is dropped up to the last @, so user@host:dir becomes
    // \\HOST\DIR.
    if (const std::size_t at = server.rfind('@'); at != std::string::npos) server.erase(0, at + 1);
    std::string out = "\\\\" + server;
    std::string part;
    const auto flush = [&] {
        // Empty parts add nothing, so doubled or trailing separators leave no trace in the name.
        if (!part.empty()) out += "\\" + part;
        part.clear();
    };
    for (const char ch : path) {
        if (ch == '/' || ch == '\\')
            flush();
        else
            part += ch;
    }
    flush();
    std::string cp;
    Utf8ToCp866(out, cp);
    return UpperAscii(cp);
}

std::vector<std::string> MountPoints(std::string_view text) {
    std::vector<std::string> points;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string w;
        int i = 0;
        while (i < 5 && fields >> w)
            ++i;
        // The loop leaves the fifth word in w; a line with fewer words gives no mount point.
        if (i == 5) points.push_back(Unescape(w));
    }
    return points;
}

std::vector<NetMount> ParseMountInfo(std::string_view text) {
    std::vector<NetMount> mounts;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mountpoint options [optional fields] - type source options
        std::istringstream fields(line);
        std::vector<std::string> words;
        std::string w;
        while (fields >> w)
            words.push_back(w);
        std::size_t dash = 0;
        // The six fixed fields come first and the number of optional ones varies, so the separator
        // is searched from the seventh word on. Index 0 stands for not found.
        for (std::size_t i = 6; i < words.size(); ++i)
            if (words[i] == "-") {
                dash = i;
                break;
            }
        if (words.size() < 5 || dash == 0 || dash + 2 >= words.size()) continue;
        if (!IsNetworkFsType(words[dash + 1])) continue;
        mounts.push_back({Unescape(words[4]), NetworkNameOf(Unescape(words[dash + 2]))});
    }
    return mounts;
}

} // namespace dos
