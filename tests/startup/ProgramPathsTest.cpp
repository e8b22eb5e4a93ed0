#include "startup/services/ProgramPaths.h"

#include "dos/Dos.h"
#include "startup/services/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(ProgramPathsTest, DataDirIsTheProgramsDirectoryOrTheLastDoubleSlashParameter) {
    struct DataCase {
        std::vector<std::string> Params;
        const char* DataDir;
    };
    const std::vector<DataCase> cases = {
        {{"C:\\TOOLS\\RUX.EXE"}, "C:\\TOOLS\\"},
        {{""}, ""},
        {{"C:\\TOOLS\\RUX.EXE", "//C:\\A", "//D:\\B"}, "D:\\B\\"},
        {{"C:\\TOOLS\\RUX.EXE", "//C:\\DATA\\"}, "C:\\DATA\\\\"},
        {{"C:\\TOOLS\\RUX.EXE", "//d:\\lower", "/T"}, "d:\\lower\\"},
        {{"C:\\TOOLS\\RUX.EXE", "/T", "//"}, "\\"},
        {{"C:\\TOOLS\\RUX.EXE", "/A"}, "C:\\TOOLS\\"},
    };
    for (const DataCase& c : cases) {
        SetCommandLine(c.Params);
        SetDataDir();
        EXPECT_EQ(DataDir(), c.DataDir) << c.Params.back();
    }
}

TEST(ProgramPathsTest, TempDirGetsOneBackslashMoreAndIsNeverTheDriveRootByDefault) {
    struct TempCase {
        const char* Value;  // nullptr: unset
        const char* TmpDir; // nullptr: unset
        const char* TempDir;
    };
    // C: is the host root here, so host paths have a DOS form on it.
    const std::vector<TempCase> cases = {
        {"C:\\TEMP", nullptr, "C:\\TEMP\\"},
        {"C:\\TEMP\\", nullptr, "C:\\TEMP\\\\"},
        {"/tmp", nullptr, "C:\\TMP\\"},
        {"/tmp/", nullptr, "C:\\TMP\\"},
        {"/", nullptr, "C:\\"},
        {"", "/var/tmp", "C:\\VAR\\TMP\\"},
        {nullptr, "/var/tmp", "C:\\VAR\\TMP\\"},
        {nullptr, nullptr, "C:\\TMP\\"},
    };
    unsetenv("RUX_DRIVE_C");
    dos::InitDrives();
    for (const TempCase& c : cases) {
        if (c.Value != nullptr)
            setenv("TEMP", c.Value, 1);
        else
            unsetenv("TEMP");
        if (c.TmpDir != nullptr)
            setenv("TMPDIR", c.TmpDir, 1);
        else
            unsetenv("TMPDIR");
        InitTempDir();
        EXPECT_EQ(TempDir(), c.TempDir) << (c.Value ? c.Value : "unset");
    }
    unsetenv("TEMP");
    unsetenv("TMPDIR");
}

TEST(ProgramPathsTest, BasePathIsTheExecutableWithoutExtension) {
    const std::string own = dos::FExpand(dos::ProgramPath());
    ASSERT_TRUE(own.ends_with(".EXE")) << own;
    EXPECT_EQ(ProgramBasePath(), own.substr(0, own.size() - 4));
}

} // namespace
