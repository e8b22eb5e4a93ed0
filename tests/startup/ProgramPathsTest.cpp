#include "startup/services/ProgramPaths.h"

#include "common/ScratchDrive.h"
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

TEST(ProgramPathsTest, AnInstalledCopyFindsItsTablesInShareRux) {
    ScratchDrive drive('T');
    drive.Write("pfx/bin/rux", "");
    drive.Write("pfx/share/rux/TABLES.RUX", "");
    drive.Write("portable/TABLES.RUX", "");
    drive.Write("portable/share/rux/TABLES.RUX", "");
    const struct {
        const char* Program;
        const char* DataDir;
    } cases[] = {
        {"T:\\PFX\\BIN\\RUX.EXE", "T:\\PFX\\SHARE\\RUX\\"},
        {"T:\\PORTABLE\\RUX.EXE", "T:\\PORTABLE\\"},   // the tables beside it come first
        {"T:\\ELSEWHERE\\RUX.EXE", "T:\\ELSEWHERE\\"}, // no tables anywhere: beside it
    };
    for (const auto& c : cases) {
        SetCommandLine({c.Program});
        SetDataDir();
        EXPECT_EQ(DataDir(), c.DataDir) << c.Program;
    }
    SetCommandLine({"T:\\PFX\\BIN\\RUX.EXE", "//T:\\PORTABLE"});
    SetDataDir();
    EXPECT_EQ(DataDir(), "T:\\PORTABLE\\") << "the //dir parameter still wins";
}

TEST(ProgramPathsTest, TempDirGetsOneBackslashMore) {
    struct TempCase {
        const char* Value; // nullptr: unset
        const char* TempDir;
    };
    const std::vector<TempCase> cases = {
        {"C:\\TEMP", "C:\\TEMP\\"},
        {"C:\\TEMP\\", "C:\\TEMP\\\\"},
        {"", ""},
        {nullptr, ""},
    };
    for (const TempCase& c : cases) {
        if (c.Value != nullptr)
            setenv("TEMP", c.Value, 1);
        else
            unsetenv("TEMP");
        InitTempDir();
        EXPECT_EQ(TempDir(), c.TempDir) << (c.Value ? c.Value : "unset");
    }
    unsetenv("TEMP");
}

TEST(ProgramPathsTest, BasePathIsTheExecutableWithoutExtension) {
    const std::string own = dos::FExpand(dos::ProgramPath());
    ASSERT_TRUE(own.ends_with(".EXE")) << own;
    EXPECT_EQ(ProgramBasePath(), own.substr(0, own.size() - 4));
}

} // namespace
