/*
 * Makes the directory current, with its drive when the path names one, then writes its host path
 * to the file RUX_PWD_FILE names, if set.
 */
#include "app/ExitDirectory.h"

#include "dos/Cp866.h"
#include "dos/Dos.h"

#include <fstream>
#include <optional>

void ChangeToExitDir(std::string dir) {
    if (dir.empty()) return;
    dir = dos::DirToEnter(dir);
    if (dos::ChDir(dir) != dos::deOk) return;
    if (dir.size() >= 2 && dir[1] == ':') dos::SetCurrentDrive(dir[0]);
    std::string pwdFile = dos::GetEnv("RUX_PWD_FILE");
    if (pwdFile.empty()) return;
    std::optional<std::string> host = dos::HostPath(dir);
    if (!host) return;
    std::string path = *host;
    // The size test keeps the root "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // The file is the shell's, named in host form by the user's environment.
    std::ofstream out(dos::Cp866ToUtf8(pwdFile), std::ios::trunc);
    out << path << '\n';
}
