#pragma once
// A drive letter mapped onto a host directory for the life of the object; what the letter meant
// before comes back when the object goes.

#include "dos/Dos.h"

#include <cstdlib>
#include <optional>
#include <string>

class DriveMapping {
public:
    /// An empty host directory takes the letter's drive away.
    DriveMapping(char letter, const std::string& hostDir)
        : Variable(std::string("RUX_DRIVE_") + letter) {
        if (const char* before = std::getenv(Variable.c_str())) Before = before;
        ::setenv(Variable.c_str(), hostDir.c_str(), 1);
        dos::InitDrives();
    }
    ~DriveMapping() {
        if (Before)
            ::setenv(Variable.c_str(), Before->c_str(), 1);
        else
            ::unsetenv(Variable.c_str());
        dos::InitDrives();
    }
    DriveMapping(const DriveMapping&) = delete;
    DriveMapping& operator=(const DriveMapping&) = delete;

private:
    std::string Variable;
    std::optional<std::string> Before;
};
