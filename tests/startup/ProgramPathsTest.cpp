/*
 * Checks where the program looks for its tables, its own files and its temporary directory. The
 * answers rest on state of the whole process: the command line, the environment and the drive
 * mapping. A test sets that state first, then calls the function that works the path out, such as
 * SetDataDir or InitTempDir, and only then reads the result. Tests that change the user's
 * directories share a fixture that puts the environment back.
 */
#include "startup/services/ProgramPaths.h"

#include "common/ScratchDrive.h"
#include "dos/Cp866.h"
#include "dos/Dos.h"
#include "dos/OwnFiles.h"
#include "startup/services/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

TEST(ProgramPathsTest, DataDirIsTheProgramsDirectoryOrTheLastDoubleSlashParameter) {
    struct DataCase {
        std::vector<std::string> Params;
        const char* DataDir;
    };
    // The last parameter that begins with "//" wins over the program's directory, wherever it
    // stands among the others. What follows the slashes gets one backslash more without a look at
    // its end, so "//C:\DATA\" ends in two and a bare "//" gives a single backslash. Upper and
    // lower case stay as typed.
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
    // For a program in PFX\BIN the tables are found one level up, in PFX\SHARE\RUX.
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

// The environment variables of the user's directories, put back when the test ends.
class UserDirsTest : public testing::Test {
protected:
    // Remembers the variables before a test changes them. An unset variable is kept as nullopt,
    // which differs from one that is set but empty.
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            Saved.emplace_back(name,
                               value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Runs also when an ASSERT has ended the test body early, so changed variables do not leak
    // into later tests. A variable that was unset is removed again, not set to an empty text.
    void TearDown() override {
        for (const auto& [name, value] : Saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
    ScratchDrive Drive{'T'};
};

TEST_F(UserDirsTest, AnInstalledCopyWritesInTheUsersDirectoriesAndReadsThemFirst) {
    setenv("HOME", Drive.Host("home").c_str(), 1);
    setenv("XDG_STATE_HOME", Drive.Host("state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", "relative/config", 1); // not absolute: ignored
    dos::InitDrives();
    std::string dir, name, ext, problem;
    // The directory and the file are named after the running program, which here is the test
    // program. The expected paths are therefore built from its name instead of being written out.
    dos::FSplit(ProgramBasePath(), dir, name, ext);

    const std::string log =
        OwnFileToWrite(dos::UserDir::State, ".LOG", problem, OwnFilePlace::UserDir);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(log.starts_with("T:\\STATE\\")) << log;
    // The function returns a DOS path; HostPath turns it back so that the real place, with its
    // lower-case names, can be compared.
    EXPECT_EQ(dos::HostPath(log).value_or(""),
              Drive.Host("state/" + dos::LowerAscii(name) + "/" + dos::LowerAscii(name) + ".log"));
    struct stat st {};
    // The directory exists now although the test did not make it: asking for the file to write has
    // created it.
    ASSERT_EQ(::stat(Drive.Host("state/" + dos::LowerAscii(name)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "made for the user alone";

    // The relative XDG_CONFIG_HOME is passed over, so the path falls back to .config below HOME.
    const std::string config =
        OwnFileToWrite(dos::UserDir::Config, ".CFG", problem, OwnFilePlace::UserDir);
    EXPECT_EQ(
        dos::HostPath(config).value_or(""),
        Drive.Host("home/.config/" + dos::LowerAscii(name) + "/" + dos::LowerAscii(name) + ".cfg"));
    // The order matters to a reader of the list: the user's own file comes before the one beside
    // the program.
    EXPECT_EQ(OwnFilesToRead(dos::UserDir::Config, ".CFG", OwnFilePlace::UserDir),
              (std::vector<std::string>{config, ProgramBasePath() + ".CFG"}));
    EXPECT_EQ(OwnFileToWrite(dos::UserDir::Config, ".CFG", problem, OwnFilePlace::BesideTheProgram),
              ProgramBasePath() + ".CFG");
    EXPECT_EQ(OwnFilesToRead(dos::UserDir::Config, ".CFG", OwnFilePlace::BesideTheProgram),
              (std::vector<std::string>{ProgramBasePath() + ".CFG"}));
}

TEST_F(UserDirsTest, ADirectoryThatCannotBeMadeIsToldWithItsPathAndTheReason) {
    // A plain file named "state" makes it impossible to create a directory below it. The caller
    // learns of this through an empty path, while the problem text holds the host path and the
    // system's reason.
    Drive.Write("state", "a file where the directory should be");
    setenv("XDG_STATE_HOME", Drive.Host("state").c_str(), 1);
    dos::InitDrives();
    std::string problem;
    EXPECT_EQ(OwnFileToWrite(dos::UserDir::State, ".LOG", problem, OwnFilePlace::UserDir), "");
    EXPECT_TRUE(problem.starts_with(Drive.Host("state/"))) << problem;
    EXPECT_TRUE(problem.ends_with(": Not a directory")) << problem;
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
    // The drives are set up again after RUX_DRIVE_C is removed, so that C: no longer follows an
    // earlier value.
    dos::InitDrives();
    for (const TempCase& c : cases) {
        // Both variables are set or removed for each row, since a value left from the row before
        // would decide the result.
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
    // This has to stop the test: the next line cuts off four characters, and with a shorter path
    // the unsigned subtraction would wrap around.
    ASSERT_TRUE(own.ends_with(".EXE")) << own;
    EXPECT_EQ(ProgramBasePath(), own.substr(0, own.size() - 4));
}

} // namespace
