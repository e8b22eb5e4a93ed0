#pragma once
/// Where the program keeps the files it writes for itself (the operation log, the
/// configuration): beside the program when it may write there, as a portable copy does, else
/// in the user's own directories, as an installed copy must.

#include "dos/Dos.h"

#include <string>
#include <string_view>

namespace dos {

/// The user's directories for a program's files: the state directory ($XDG_STATE_HOME,
/// default ~/.local/state) and the configuration directory ($XDG_CONFIG_HOME, default
/// ~/.config).
enum class UserDir { State, Config };

/// True when the program may make files in its own directory.
[[nodiscard]] bool ProgramDirWritable();

/// The DOS form of the program's directory in the user's directory of that kind, such as
/// C:\HOME\ANNA\CONFIG~1\RUX for ~/.config/rux. With `make`, missing directories on the way are
/// made (mode 0700). Empty when it does not exist or cannot be made; `problem` then holds the
/// host path and the reason. A directory that lies on no drive gets the last free letter.
[[nodiscard]] std::string UserDirPath(UserDir kind, std::string_view program, bool make,
                                      std::string& problem);

/// The reason of a DOS error, as a message tells it ("access denied").
[[nodiscard]] std::string ErrorText(DosError error);
/// A path as a message shows it to the user: the host path it names (code page 866 text),
/// else the path as given.
[[nodiscard]] std::string PathForMessage(std::string_view dosPath);

} // namespace dos
