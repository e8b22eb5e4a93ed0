// rux /G and rux /U as a script runs them: a copy of the program of its own (its undo store is
// beside it, as in a portable copy), the shipped code tables, a tree of files in many codes.

#include "common/ScratchDrive.h"
#include "recode/IconvReference.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The name is used in another test file too; the unnamed namespace keeps the two apart when they
// are linked together.
std::string BinaryDir() {
    const char* dir = std::getenv("RUX_BINARY_DIR");
    return dir != nullptr ? dir : RUX_BINARY_DIR_FALLBACK;
}

// The exit code stays at -1 if the pipe does not open or a signal ends the program.
struct RunResult {
    int ExitCode = -1;
    std::string Output;
};

// Gives each test a program with an empty undo store of its own in "bin" and keeps the files to
// recode in "tree". Before holds the bytes of these files as first written, and after an undo the
// tree is compared with it.
class TreeUndoProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A hard link is the program itself under another name; it finds its tables and its
        // store in the directory it was started from.
        Drive.MakeDir("bin");
        // A hard link needs both names on one file system. If it cannot be made, the ASSERT fails
        // the set-up and the test body does not run.
        ASSERT_EQ(::link((BinaryDir() + "/rux").c_str(), Drive.Host("bin/rux").c_str()), 0);
        for (const char* f : {"CODES.RUX", "TABLES.RUX", "UNICODE.RUX"})
            std::filesystem::copy_file(BinaryDir() + "/" + f, Drive.Host(std::string("bin/") + f));
    }

    // Starts the program from the root of the scratch drive, so "tree" can be given as a relative
    // path. The arguments go into the shell line as they are: a mask such as '*.txt' must bring
    // its own quotes, or the shell could expand it before the program sees it.
    RunResult Rux(const std::string& arguments) {
        const std::string command =
            "cd '" + Drive.Host() + "' && bin/rux " + arguments + " </dev/null 2>&1";
        RunResult result;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return result;
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            result.Output.append(buffer, got);
        // Called only after the output has been read to its end, so the child is not cut off while
        // it is still writing.
        const int status = pclose(pipe);
        result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    // Writes a text in a code page (iconv's name), and remembers the file's bytes.
    void Write(const std::string& name, const std::string& utf8, const char* code) {
        const std::optional<std::string> bytes = IconvConvert(utf8, "UTF-8", code);
        // A failed conversion leaves only this helper, not the test that called it; the file is
        // then neither written nor remembered.
        ASSERT_TRUE(bytes) << code;
        WriteBytes(name, *bytes);
    }
    // The key is the path below the drive, "tree/" included, so that an entry of Before can be
    // passed to Drive.Read as it stands.
    void WriteBytes(const std::string& name, const std::string& bytes) {
        Drive.Write("tree/" + name, bytes);
        Before["tree/" + name] = bytes;
    }

    ScratchDrive Drive{'T', DriveRole::Mapped};
    std::map<std::string, std::string> Before;
};

// The text is long and uses the whole alphabet, which gives the recognition of the code enough to
// go by; the four letters of unclear.txt below are too few.
const std::string Russian = "Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая "
                            "электрификация южных губерний даст мощный толчок подъёму сельского "
                            "хозяйства.\n";
// The letters ґ, є, і and ї are what sets KOI8-U apart from KOI8-R, which does not have them.
const std::string Ukrainian = "Чуєш їх, доцю, га? Кумедна ж ти, прощайся без ґольфів! Жебракують "
                              "філософи при ґанку церкви в Гадячі, ще й шатро їхнє п'яне знаємо.\n";

TEST_F(TreeUndoProcessTest, AutoToUtf8OverAMixedTreeAndUndoOfTheWholeTree) {
    Write("w1251.txt", Russian, "CP1251");
    Write("sub/koi8r.txt", Russian, "KOI8-R");
    Write("sub/deep/iso.txt", Russian, "ISO-8859-5");
    Write("sub/deep/mac.txt", Russian, "MACCYRILLIC");
    Write("dos866.txt", Russian, "CP866");
    Write("koi8u.txt", Ukrainian, "KOI8-U");
    Write("cp1125.txt", Ukrainian, "CP1125");
    Write("already.txt", Ukrainian, "UTF-8");
    WriteBytes("ascii.txt", "plain text\n");
    // In no Cyrillic code: a program's bytes, UTF-16, pseudo-graphics alone, too little text.
    WriteBytes("program.txt", std::string("\x7F"
                                          "ELF\x02\x01\x01\0\0\0\xE0\xF0",
                                          12));
    // Spaces and the full stop have a zero byte in UTF-16, so this text is turned away for its NUL
    // bytes just like the program.
    Write("utf16.txt", Russian, "UTF-16");
    Write("frame.txt", "╔══════╗\n║      ║\n╚══════╝\n", "CP866");
    Write("unclear.txt", "ВАСЯ\n", "KOI8-R");
    // This name does not fit the mask, and the next file lies in a hidden directory; both must
    // keep their bytes and appear in no count.
    WriteBytes("notes.md", Russian);
    WriteBytes(".hidden/secret.txt", std::string(Before["tree/w1251.txt"]));
    // Links: a loop back up, a link to a file of the tree, another name of a file.
    std::filesystem::create_directory_symlink("..", Drive.Host("tree/sub/loop"));
    std::filesystem::create_symlink("w1251.txt", Drive.Host("tree/link.txt"));
    ASSERT_EQ(::link(Drive.Host("tree/w1251.txt").c_str(), Drive.Host("tree/sub/same.txt").c_str()),
              0);
    // Entered by hand because the link was not made by WriteBytes. The undo has to bring the old
    // bytes back under this name as well.
    Before["tree/sub/same.txt"] = Before["tree/w1251.txt"];

    // The counts add up from the files above: seven in a recognised code; program, utf16, frame
    // and unclear skipped; already, ascii and the second name same.txt unchanged. The symbolic
    // links are reported but not counted.
    const RunResult run = Rux("/G tree '*.txt' AUTO UTF-8");
    EXPECT_EQ(run.ExitCode, 1) << run.Output; // files were skipped
    for (const char* line :
         {"w1251.txt (Windows-1251): recoded\n", "sub/koi8r.txt (KOI8-R): recoded\n",
          "sub/deep/iso.txt (ISO 8859-5): recoded\n", "sub/deep/mac.txt (Mac Cyrillic): recoded\n",
          "koi8u.txt (Ukrainian KOI8-U): recoded\n", "cp1125.txt (DOS Ukrainian CP1125): recoded\n",
          "already.txt: unchanged, already UTF-8\n", "ascii.txt: unchanged, ASCII only\n",
          "program.txt: skipped, not a text (it holds NUL bytes)\n",
          "utf16.txt: skipped, not a text (it holds NUL bytes)\n",
          "frame.txt: skipped, no Cyrillic text\n", "sub/same.txt: unchanged, another name of\n",
          "sub/loop: symbolic link, not followed\n", "link.txt: symbolic link, not followed\n",
          "7 recoded, 4 skipped, 0 failed, 3 unchanged\n"}) {
        const std::string text(line);
        // In the output this line goes on with the other name of the file, so the line end is cut
        // off before the search.
        const std::string wanted = text.ends_with("of\n") ? text.substr(0, text.size() - 1) : text;
        EXPECT_NE(run.Output.find(wanted), std::string::npos) << line << run.Output;
    }
    // Only the beginning is looked for, which leaves open the code named for this file; that the
    // text came out right is checked below.
    EXPECT_NE(run.Output.find("dos866.txt ("), std::string::npos);
    EXPECT_NE(run.Output.find("unclear.txt: skipped, the code is not clear"), std::string::npos);
    for (const char* name :
         {"w1251.txt", "sub/koi8r.txt", "sub/deep/iso.txt", "sub/deep/mac.txt", "dos866.txt"})
        EXPECT_EQ(Drive.Read(std::string("tree/") + name), Russian) << name;
    for (const char* name : {"koi8u.txt", "cp1125.txt", "already.txt"})
        EXPECT_EQ(Drive.Read(std::string("tree/") + name), Ukrainian) << name;
    // The second name shows the new text too, so the recoding reached the shared file and did not
    // just put a new one in the place of w1251.txt.
    EXPECT_EQ(Drive.Read("tree/sub/same.txt"), Russian);
    for (const char* name : {"tree/notes.md", "tree/.hidden/secret.txt", "tree/program.txt",
                             "tree/frame.txt", "tree/unclear.txt"})
        EXPECT_EQ(Drive.Read(name), Before[name]) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(Drive.Host("tree/link.txt")));

    const RunResult list = Rux("/U LIST");
    EXPECT_EQ(list.ExitCode, 0);
    // With AUTO the files had different codes, so the list says "several codes" instead of naming
    // one; its 7 files are the recoded ones alone.
    EXPECT_NE(list.Output.find("Tree  " + Drive.Host("tree") + "  several codes  7 files"),
              std::string::npos)
        << list.Output;

    const RunResult undo = Rux("/U");
    EXPECT_EQ(undo.ExitCode, 0) << undo.Output;
    EXPECT_NE(undo.Output.find("Restored " + Drive.Host("tree/sub/deep/iso.txt") +
                               " (back to ISO 8859-5)\n"),
              std::string::npos)
        << undo.Output;
    EXPECT_NE(undo.Output.find("7 of 7 files restored\n"), std::string::npos);
    // This goes through the files that were skipped or unchanged as well, so an undo that touched
    // one of them would be noticed.
    for (const auto& [name, bytes] : Before)
        EXPECT_EQ(Drive.Read(name), bytes) << name;

    // The one recorded run is used up by the first undo, so a second finds nothing and says so
    // with exit code 1.
    const RunResult nothing = Rux("/U");
    EXPECT_EQ(nothing.ExitCode, 1);
    EXPECT_EQ(nothing.Output, "Nothing to undo.\n");
}

TEST_F(TreeUndoProcessTest, UndoLeavesAFileChangedSinceAndSaysSoInItsExitCode) {
    Write("a.txt", Russian, "KOI8-R");
    Write("b.txt", Russian, "KOI8-R");
    // The mask is in upper case and the names are in lower case, and they still match. Nothing is
    // skipped, so the exit code is 0 here.
    const RunResult run = Rux("/G tree '*.TXT' KOI8-R Windows-1251");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("2 recoded, 0 skipped, 0 failed\n"), std::string::npos);
    // Written directly to the drive and not through WriteBytes, so Before still holds the first
    // bytes and not the edit.
    Drive.Write("tree/b.txt", "edited since");
    const RunResult undo = Rux("/U");
    // One file held back gives 2, but the undo does not stop there: a.txt is restored all the
    // same.
    EXPECT_EQ(undo.ExitCode, 2) << undo.Output;
    EXPECT_NE(undo.Output.find(Drive.Host("tree/b.txt") +
                               " has changed since it was recoded; not restored\n"),
              std::string::npos)
        << undo.Output;
    EXPECT_EQ(Drive.Read("tree/a.txt"), Before["tree/a.txt"]);
    EXPECT_EQ(Drive.Read("tree/b.txt"), "edited since");
}

TEST_F(TreeUndoProcessTest, WrongRequestsDoNothing) {
    Write("a.txt", Russian, "KOI8-R");
    // In turn: no target code, the same code twice, an unknown code, a directory that does not
    // exist, and an unknown line end. Each is refused with the usage and exit code 3.
    for (const char* arguments :
         {"/G tree '*.txt' KOI8-R", "/G tree '*.txt' KOI8-R KOI8-R", "/G tree '*.txt' XYZ UTF-8",
          "/G missing '*.txt' KOI8-R UTF-8", "/G tree '*.txt' KOI8-R UTF-8 /L:XX"}) {
        const RunResult run = Rux(arguments);
        EXPECT_EQ(run.ExitCode, 3) << arguments << "\n" << run.Output;
        EXPECT_NE(run.Output.find("Usage: rux /G"), std::string::npos) << arguments;
    }
    EXPECT_EQ(Drive.Read("tree/a.txt"), Before["tree/a.txt"]);
    // The refused requests have left no entry in the undo store either.
    EXPECT_EQ(Rux("/U LIST").Output, "Nothing has been recoded yet.\n");
}

TEST_F(TreeUndoProcessTest, ADirectoryOfMoreFilesThanAGroupOrADirectoryOfTheStoreHolds) {
    // More than a group opened at once (256) and a directory of kept files (1000).
    constexpr int Files = 1100;
    const std::optional<std::string> koi = IconvConvert(Russian, "UTF-8", "KOI8-R");
    ASSERT_TRUE(koi);
    // The number at the start makes each file different, so a restore that mixed up two kept files
    // would show. Digits are the same bytes in KOI8-R and UTF-8, so f1050.txt still begins with
    // 1050 after the recoding.
    for (int i = 0; i < Files; ++i)
        WriteBytes("many/f" + std::to_string(i) + ".txt", std::to_string(i) + *koi);
    const RunResult run = Rux("/G tree '*.txt' KOI8-R UTF-8");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(run.Output.find("1100 recoded, 0 skipped, 0 failed\n"), std::string::npos);
    EXPECT_EQ(Drive.Read("tree/many/f1050.txt"), "1050" + Russian);
    const RunResult undo = Rux("/U");
    EXPECT_EQ(undo.ExitCode, 0);
    EXPECT_NE(undo.Output.find("1100 of 1100 files restored\n"), std::string::npos);
    // The first wrong file ends the test, which avoids up to 1100 messages of the same kind.
    for (const auto& [name, bytes] : Before)
        ASSERT_EQ(Drive.Read(name), bytes) << name;
}

} // namespace
