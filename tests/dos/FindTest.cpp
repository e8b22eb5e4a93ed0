/*
 * Runs directory searches over a scratch drive D: filled from the host side, and compares the DOS
 * names, attributes, sizes and error codes that come back. A search starts with dos::FindFirst and
 * goes on with dos::FindNext on the same SearchRec until a call returns something other than deOk.
 * FindAll wraps that loop for tests that need just names and attributes. Several tests then open,
 * erase or resolve the names found, to show that a DOS name leads back to one host file.
 */
#include "common/ScratchDriveTest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace {

using FindTest = ScratchDriveTest<'D', DriveRole::Current>;

// Runs a search to its end and maps each DOS name to its attribute byte. A name returned twice
// would merge into one map entry. When end is given, it receives the code that stopped the loop,
// so a FindFirst that fails gives an empty map and its own error rather than deNoMoreFiles.
std::map<std::string, std::uint8_t> FindAll(const std::string& pattern, std::uint8_t attr,
                                            dos::DosError* end = nullptr) {
    std::map<std::string, std::uint8_t> found;
    dos::SearchRec rec;
    dos::DosError e = dos::FindFirst(pattern, attr, rec);
    for (; e == dos::deOk; e = dos::FindNext(rec))
        found[rec.Name] = rec.Attr;
    if (end != nullptr) *end = e;
    return found;
}

// The attribute mask widens a search: plain files match with mask 0, while directories, hidden
// names and special entries appear only when their bit is set. faVolumeID alone is the exception
// and matches none of these entries.
TEST_F(FindTest, MasksSelectEntriesByAttribute) {
    Drive.Write("sub/a.txt", "12345");
    Drive.Write("sub/B.DOC", "x");
    Drive.Write("sub/.secret", "x");
    std::filesystem::create_directory(Drive.Root / "sub/inner");
    // A FIFO is neither a regular file nor a directory, which makes it the entry that needs
    // faSysFile.
    ASSERT_EQ(::mkfifo((Drive.Root / "sub/pipe").c_str(), 0644), 0);

    using Set = std::set<std::string>;
    struct Case {
        std::string Pattern;
        std::uint8_t Attr;
        Set Names;
    };
    // With faHidden the first pattern gives A.TXT and B.DOC plus SECRET~1, but not INNER or PIPE,
    // whose bits are missing. The INNER case names an existing directory with mask 0, so its
    // result is empty although the name matches.
    const std::vector<Case> cases = {
        {"D:\\SUB\\*.*", 0, {"A.TXT", "B.DOC"}},
        {"D:\\SUB\\*.*", dos::faReadOnly | dos::faArchive, {"A.TXT", "B.DOC"}},
        {"D:\\SUB\\*.*", dos::faDirectory, {".", "..", "A.TXT", "B.DOC", "INNER"}},
        {"D:\\SUB\\*.*", dos::faHidden, {"A.TXT", "B.DOC", "SECRET~1"}},
        {"D:\\SUB\\*.*", dos::faSysFile, {"A.TXT", "B.DOC", "PIPE"}},
        {"D:\\SUB\\*.*",
         dos::faAnyFile,
         {".", "..", "A.TXT", "B.DOC", "INNER", "PIPE", "SECRET~1"}},
        {"D:\\SUB\\*.TXT", dos::faAnyFile, {"A.TXT"}},
        {"D:\\SUB\\?.*", dos::faReadOnly, {"A.TXT", "B.DOC"}},
        {"D:\\*.*", dos::faAnyFile, {"SUB"}}, // no "." and ".." in a root
        {"D:\\SUB\\a.txt", dos::faAnyFile, {"A.TXT"}},
        {"D:\\SUB\\INNER", 0, {}},
        {"D:\\SUB\\*.*", dos::faVolumeID, {}},
    };
    for (const Case& c : cases) {
        dos::DosError end = 0;
        Set names;
        for (const auto& [name, attr] : FindAll(c.Pattern, c.Attr, &end))
            names.insert(name);
        EXPECT_EQ(names, c.Names) << c.Pattern << " " << int(c.Attr);
        // An empty result must also end this way; a wrong path would give an empty set too, but
        // with another code.
        EXPECT_EQ(end, dos::deNoMoreFiles) << c.Pattern;
    }

    const auto all = FindAll("D:\\SUB\\*.*", dos::faAnyFile);
    // The attributes describe the entry, not the mask: A.TXT carries faArchive even though a
    // search with mask 0 finds it.
    EXPECT_EQ(all.at("A.TXT"), dos::faArchive);
    EXPECT_EQ(all.at("INNER"), dos::faDirectory);
    EXPECT_EQ(all.at("."), dos::faDirectory);
    EXPECT_EQ(all.at("SECRET~1"), dos::faArchive | dos::faHidden);
    EXPECT_EQ(all.at("PIPE"), dos::faSysFile);
}

TEST_F(FindTest, ReportsSizeTimeAndSearchErrors) {
    Drive.Write("a.txt", "12345");
    const dos::DateTime when{2001, 2, 3, 4, 5, 6};
    dos::File f;
    // The name has no drive letter, so this open relies on D: being the current drive.
    ASSERT_EQ(f.Open("A.TXT", dos::OpenMode::ReadWrite), dos::deOk);
    ASSERT_EQ(f.SetTime(dos::PackTime(when)), dos::deOk);
    EXPECT_EQ(f.Close(), dos::deOk);
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst("D:\\*.TXT", 0, rec), dos::deOk);
    EXPECT_EQ(rec.Name, "A.TXT");
    EXPECT_EQ(rec.Size, 5);
    // Both sides pass through PackTime, so any precision the packed form drops is dropped from
    // both.
    EXPECT_EQ(rec.Time, dos::PackTime(when));
    EXPECT_EQ(dos::FindNext(rec), dos::deNoMoreFiles);
    // A finished search stays finished: asking again neither starts over nor gives a different
    // error.
    EXPECT_EQ(dos::FindNext(rec), dos::deNoMoreFiles);

    // Three kinds of failure stay apart: a directory that exists but has no match, a directory
    // that is missing, and a drive that is missing.
    EXPECT_EQ(dos::FindFirst("D:\\*.XYZ", dos::faAnyFile, rec), dos::deNoMoreFiles);
    EXPECT_EQ(dos::FindFirst("D:\\NODIR\\*.*", dos::faAnyFile, rec), dos::dePathNotFound);
    EXPECT_EQ(dos::FindFirst("Q:\\*.*", dos::faAnyFile, rec), dos::deInvalidDrive);
}

TEST_F(FindTest, CaseCollisionsAndForeignNamesStayReachable) {
    Drive.Write("README", "upper");
    Drive.Write("readme", "lower");
    Drive.Write("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt", "cyr"); // Привет.txt
    Drive.Write("caf\xC3\xA9.txt", "cafe");
    Drive.Write("bad\xFF.txt", "bad");
    Drive.Write("A very long name.text", "long");
    const auto names = FindAll("D:\\*.*", 0);
    // README keeps its form and readme, equal but for case, becomes README~1. The é has no place
    // in code page 866, so it turns into an underscore and the name gets a numbered tail. The long
    // name loses its spaces, is cut to AVERYL, and its extension to TEX.
    const std::set<std::string> expected = {
        "README",     "README~1",   "\x8F\xE0\xA8\xA2\xA5\xE2.TXT",
        "CAF_~1.TXT", "BAD_~1.TXT", "AVERYL~1.TEX"};
    std::set<std::string> got;
    for (const auto& [n, a] : names)
        got.insert(n);
    EXPECT_EQ(got, expected);

    // Each DOS name, in any letter case, opens its own host file; so does the host name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"README", "upper"},
        {"readme", "lower"},
        {"Readme", "upper"},
        {"readme~1", "lower"},
        {"\xAF\xE0\xA8\xA2\xA5\xE2.txt", "cyr"}, // привет.txt in 866
        {"\xAF\xE0\xA8\xA2\xA5\xE2.TXT", "cyr"},
        {"CAF_~1.TXT", "cafe"},
        {"bad_~1.txt", "bad"},
        {"A VERY LONG NAME.TEXT", "long"},
        {"averyl~1.tex", "long"},
    };
    // An exact host spelling wins, so readme opens the lower-case file. Readme matches neither
    // spelling exactly and goes to the file that holds the DOS name README.
    for (const auto& [name, content] : cases) {
        dos::File f;
        ASSERT_EQ(f.Open("D:\\" + name, dos::OpenMode::ReadOnly), dos::deOk) << name;
        char buffer[16];
        std::size_t n = 0;
        ASSERT_EQ(f.Read(buffer, sizeof buffer, n), dos::deOk);
        // Read does not have to end the text with a zero, so the string is built from the count n.
        EXPECT_EQ(std::string(buffer, n), content) << name;
    }
}

TEST_F(FindTest, TheViewFollowsChangesMadeBehindItsBack) {
    Drive.Write("one.txt", "x");
    // Drive.Write changes the host directly, so the kept view has to be told before the next
    // search.
    Drive.MarkChanged();
    EXPECT_EQ(FindAll("D:\\*.*", 0).size(), 1u);
    Drive.Write("two.txt", "x");
    std::filesystem::remove(Drive.Root / "one.txt");
    Drive.MarkChanged();
    auto names = FindAll("D:\\*.*", 0);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->first, "TWO.TXT");

    // Changes made here show at once: the kept view is brought up to date with them.
    dos::File f;
    ASSERT_EQ(f.Create("D:\\THREE.TXT"), dos::deOk);
    EXPECT_EQ(f.Close(), dos::deOk);
    // No MarkChanged follows these dos:: calls, so the next search shows whether they updated the
    // view themselves.
    ASSERT_EQ(dos::Rename("D:\\TWO.TXT", "D:\\FOUR.TXT"), dos::deOk);
    ASSERT_EQ(dos::MkDir("D:\\FIVE"), dos::deOk);
    names = FindAll("D:\\*.*", dos::faDirectory);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_TRUE(names.count("THREE.TXT") && names.count("FOUR.TXT") && names.count("FIVE"));
    ASSERT_EQ(dos::Erase("D:\\THREE.TXT"), dos::deOk);
    ASSERT_EQ(dos::RmDir("D:\\FIVE"), dos::deOk);
    names = FindAll("D:\\*.*", dos::faDirectory);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->first, "FOUR.TXT");
}

TEST_F(FindTest, ALargeDirectoryResolvesEveryName) {
    constexpr int Count = 20000;
    std::filesystem::create_directory(Drive.Root / "big");
    for (int i = 0; i < Count; ++i) {
        // Starting at 100000 keeps the numbers at six digits, so the order of the names as text is
        // also their order as numbers.
        const std::string name = "document number " + std::to_string(100000 + i) + ".txt";
        std::ofstream(Drive.Root / "big" / name) << i;
    }
    // Every long name has a unique alias that opens that very file.
    std::set<std::string> aliases;
    dos::SearchRec rec;
    for (dos::DosError e = dos::FindFirst("D:\\BIG\\*.TXT", 0, rec); e == dos::deOk;
         e = dos::FindNext(rec))
        aliases.insert(rec.Name);
    ASSERT_EQ(aliases.size(), static_cast<std::size_t>(Count));
    // The tail grows at the cost of the base, keeping eight characters: DOCUME and ~1, DOC and
    // ~9999, DO and ~20000.
    EXPECT_TRUE(aliases.count("DOCUME~1.TXT"));
    EXPECT_TRUE(aliases.count("DOC~9999.TXT"));
    EXPECT_TRUE(aliases.count("DO~20000.TXT"));
    // Steps of 997 sample 21 names, from 0 to 19940, and look them up by their long host name
    // instead of the alias.
    for (int i = 0; i < Count; i += 997) {
        const std::string host = "document number " + std::to_string(100000 + i) + ".txt";
        EXPECT_EQ(dos::HostPath("D:\\BIG\\" + host), (Drive.Root / "big" / host).string());
    }
    int opened = 0;
    for (const std::string& alias : aliases) {
        dos::File f;
        if (f.Open("D:\\BIG\\" + alias, dos::OpenMode::ReadOnly) == dos::deOk) ++opened;
    }
    EXPECT_EQ(opened, Count);
    EXPECT_EQ(dos::HostPath("D:\\BIG\\DOCUME~1.TXT"),
              (Drive.Root / "big" / "document number 100000.txt").string());
}

} // namespace

namespace {

TEST_F(FindTest, CodePage866NamesAreNeverReadAsUtf8) {
    // сон.txt is E1 AE AD in code page 866, bytes that are also valid UTF-8 (U+1BAD); read
    // as UTF-8 they would name _.txt, the alias form of a character the page lacks.
    Drive.Write("\xD1\x81\xD0\xBE\xD0\xBD.txt", "son"); // сон.txt
    Drive.Write("_.txt", "underscore");
    Drive.Write("\xE1\xAE\xAD.txt", "u+1bad"); // a host name holding U+1BAD
    const auto names = FindAll("D:\\*.*", 0);
    std::set<std::string> got;
    for (const auto& [n, a] : names)
        got.insert(n);
    // The host name with U+1BAD has no code page 866 form, so it becomes an underscore with a
    // tail. The real _.txt keeps the plain name, and all three files stay distinct.
    EXPECT_EQ(got, (std::set<std::string>{"\xE1\xAE\xAD.TXT", "_.TXT", "_~1.TXT"}));
    const std::string son = "D:\\\xE1\xAE\xAD.txt";
    dos::File f;
    ASSERT_EQ(f.Open(son, dos::OpenMode::ReadOnly), dos::deOk);
    char buffer[16];
    std::size_t n = 0;
    ASSERT_EQ(f.Read(buffer, sizeof buffer, n), dos::deOk);
    EXPECT_EQ(std::string(buffer, n), "son");
    EXPECT_EQ(f.Close(), dos::deOk);
    // The erase must remove only сон.txt. If the bytes were taken as UTF-8, one of the other two
    // files would be hit instead.
    ASSERT_EQ(dos::Erase(son), dos::deOk);
    EXPECT_FALSE(Drive.Exists("\xD1\x81\xD0\xBE\xD0\xBD.txt"));
    EXPECT_EQ(Drive.Read("_.txt"), "underscore");
    EXPECT_EQ(Drive.Read("\xE1\xAE\xAD.txt"), "u+1bad");
    // Text from the host's environment enters as code page 866.
    ::setenv("RUX_TEST_TEXT", "\xD1\x81\xD0\xBE\xD0\xBD", 1);
    // Six bytes of UTF-8 come back as three, one for each letter.
    EXPECT_EQ(dos::GetEnv("RUX_TEST_TEXT"), "\xE1\xAE\xAD");
    ::unsetenv("RUX_TEST_TEXT");
}

// A NamesOnly search leaves Size at 0 and Id unknown. Attributes that follow from the name or the
// kind of entry are still there, but the read-only bit is not: LOCKED.TXT shows faArchive alone
// until FindDetails is called.
TEST_F(FindTest, ANamesOnlySearchTakesKindsFromTheDirectoryRead) {
    Drive.Write("sub/plain.txt", "12345");
    Drive.Write("sub/.hidden", "x");
    Drive.Write("sub/locked.txt", "x");
    std::filesystem::permissions(Drive.Root / "sub/locked.txt", std::filesystem::perms::owner_read);
    std::filesystem::create_directory(Drive.Root / "sub/inner");
    // A link to a directory must be reported as a directory, even in a search that skips the
    // details.
    std::filesystem::create_directory_symlink("inner", Drive.Root / "sub/dirlink");
    ASSERT_EQ(::mkfifo((Drive.Root / "sub/pipe").c_str(), 0644), 0);
    std::map<std::string, std::uint8_t> found;
    dos::SearchRec rec;
    for (dos::DosError e =
             dos::FindFirst("D:\\SUB\\*.*", dos::faAnyFile, rec, dos::FindDetail::NamesOnly);
         e == dos::deOk; e = dos::FindNext(rec)) {
        found[rec.Name] = rec.Attr;
        EXPECT_EQ(rec.Size, 0) << rec.Name;
        EXPECT_FALSE(rec.Id.Known()) << rec.Name;
    }
    const std::map<std::string, std::uint8_t> expected = {
        {".", dos::faDirectory},        {"..", dos::faDirectory},
        {"PLAIN.TXT", dos::faArchive},  {"HIDDEN~1", dos::faArchive | dos::faHidden},
        {"LOCKED.TXT", dos::faArchive}, {"INNER", dos::faDirectory},
        {"DIRLINK", dos::faDirectory},  {"PIPE", dos::faSysFile}};
    EXPECT_EQ(found, expected);

    // A hit is completed when it is shown.
    ASSERT_EQ(dos::FindFirst("D:\\SUB\\L*.*", 0, rec, dos::FindDetail::NamesOnly), dos::deOk);
    // FindDetails fills in the same record, adding faReadOnly and a known Id to what the search
    // left there.
    ASSERT_EQ(dos::FindDetails(rec), dos::deOk);
    EXPECT_EQ(rec.Attr, dos::faArchive | dos::faReadOnly);
    EXPECT_TRUE(rec.Id.Known());
    // The .TXT in the pattern keeps the pipe out, so the hit is PLAIN.TXT with its five bytes.
    ASSERT_EQ(dos::FindFirst("D:\\SUB\\P*.TXT", 0, rec, dos::FindDetail::NamesOnly), dos::deOk);
    ASSERT_EQ(dos::FindDetails(rec), dos::deOk);
    EXPECT_EQ(rec.Size, 5);
    EXPECT_NE(rec.Time, 0u);
}

} // namespace
