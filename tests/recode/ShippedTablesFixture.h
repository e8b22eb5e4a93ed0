#pragma once
// A fixture that opens the code tables shipped in data/ of the source tree (mapped as drive S).

#include "common/DriveMapping.h"
#include "recode/CodeTables.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline std::string ShippedSourceDir() {
    const char* dir = std::getenv("RUX_SOURCE_DIR");
    return dir != nullptr ? dir : RUX_SOURCE_DIR_FALLBACK;
}

class ShippedTablesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetCommandLine({"", "//S:"});
        SetDataDir();
        ASSERT_EQ(OpenCodeTables(), CodeTablesFault::None);
    }

    const DriveMapping Data{'S', ShippedSourceDir() + "/data"};
};
