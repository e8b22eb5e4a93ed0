/*
 * Checks string lists and resource files by writing them to memory streams and reading them back,
 * whole, cut short or altered, and then by appending a resource file to a program on a scratch
 * drive. MakeResourceFile builds the sample that the resource file tests start from. Types must be
 * registered before their objects are written or read. The registry is shared by all streams, so
 * the test that takes a type out puts it back at the end.
 */
#include "common/ScratchDriveTest.h"
#include "tv/AppendedResources.h"
#include "tv/RegisterObjects.h"
#include "tv/TBufStream.h"
#include "tv/TMemoryStream.h"
#include "tv/TResourceFile.h"
#include "tv/TStrListMaker.h"
#include "tv/TStringCollection.h"
#include "tv/TStringList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the maker and reads the same bytes back as a TStringList, so the two classes must agree
// on type number and layout. The types have to be registered first, and the stream has to go back
// to 0, since Put leaves it behind the object.
std::unique_ptr<TStringList> LoadList(const TStrListMaker& maker) {
    TMemoryStream s;
    s.Put(&maker);
    s.Seek(0);
    return std::unique_ptr<TStringList>(GetAs<TStringList>(s));
}

// The keys go in unsorted and include 0 and 65535, the ends of the 16-bit range, so the lookup
// cannot lean on the order of the Put calls.
TEST(ResourceTest, StringListLooksTextsUpByKey) {
    RegisterObjects();
    TStrListMaker maker;
    maker.Put(10003, "Error %d renaming file");
    maker.Put(100, "Open a new file tree window");
    maker.Put(0, "zero");
    maker.Put(65535, "last");
    maker.Put(10000, "first text");
    maker.Put(10000, "<no files>"); // replaced
    maker.Put(500, "");
    auto list = LoadList(maker);
    ASSERT_NE(list, nullptr);
    const std::vector<std::pair<std::uint16_t, std::string>> cases = {
        {100, "Open a new file tree window"},
        {10000, "<no files>"},
        {10003, "Error %d renaming file"},
        {0, "zero"},
        {65535, "last"},
        {500, ""},
        {101, ""},
        {6000, ""},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(list->Get(key), text) << key;
    // Get returns an empty text both for key 500, stored empty, and for key 101, never stored; Has
    // tells them apart.
    EXPECT_TRUE(list->Has(500));
    EXPECT_FALSE(list->Has(101));
    // Seven Put calls, but the second one for key 10000 replaced the first.
    EXPECT_EQ(list->Count(), 6);
}

TEST(ResourceTest, DamagedStringListKeepsWhatItRead) {
    // count 3: one good entry, then one whose length runs past the end
    TMemoryStream s(Bytes{3, 0, 1, 0, 2, 0, 'o', 'k', 2, 0, 0xFF, 0x7F, 'x'});
    // The second entry claims 0x7FFF = 32767 bytes while a single one is left. Reading stops
    // there, and the third entry that the count promises is never reached.
    TStringList list(s);
    EXPECT_EQ(s.Status, stReadError);
    EXPECT_EQ(list.Get(1), "ok");
    EXPECT_EQ(list.Get(2), "");
}

// Builds the sample with three keys: a string list and two string collections. MainMenu is put
// twice, so readers can check that the later object wins.
Bytes MakeResourceFile() {
    RegisterObjects();
    auto stream = std::make_unique<TMemoryStream>();
    // The stream is about to move into rf, which then owns it. This pointer is the way back to its
    // bytes and is valid only while rf lives.
    TMemoryStream* raw = stream.get();
    Bytes out;
    {
        TResourceFile rf(std::move(stream));
        TStrListMaker strings;
        strings.Put(10001, "Please wait...");
        rf.Put(&strings, "Strings");
        TStringCollection drives(26, 0);
        for (const char* d : {"C:", "A:"})
            EXPECT_TRUE(drives.InsertStr(d));
        rf.Put(&drives, "Drives");
        TStringCollection first(4, 4);
        EXPECT_TRUE(first.InsertStr("replaced later"));
        rf.Put(&first, "MainMenu");
        TStringCollection second(4, 4);
        EXPECT_TRUE(second.InsertStr("menu"));
        rf.Put(&second, "MainMenu");
        // The bytes are copied while rf still exists, so whatever it holds back must be written
        // out first.
        rf.Flush();
        EXPECT_EQ(raw->Status, stOk);
        out = raw->Bytes();
    }
    return out;
}

TEST(ResourceTest, ResourceFileRoundTrips) {
    const Bytes bytes = MakeResourceFile();
    // Also makes the four-byte range below valid, which is why it is an ASSERT.
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RUXR");

    TResourceFile rf(std::make_unique<TMemoryStream>(bytes));
    EXPECT_EQ(rf.GetStream().Status, stOk);
    ASSERT_EQ(rf.Count(), 3);
    // Keys come back in sorted order, although Strings was put first; an index behind the last one
    // gives an empty text.
    EXPECT_EQ(rf.KeyAt(0), "Drives");
    EXPECT_EQ(rf.KeyAt(1), "MainMenu");
    EXPECT_EQ(rf.KeyAt(2), "Strings");
    EXPECT_EQ(rf.KeyAt(3), "");

    std::unique_ptr<TStreamable> strings(rf.Get("Strings"));
    // A TStrListMaker was stored under this key, but what is read back is a TStringList.
    auto* list = dynamic_cast<TStringList*>(strings.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Get(10001), "Please wait...");

    std::unique_ptr<TStreamable> menu(rf.Get("MainMenu"));
    auto* menuStrings = dynamic_cast<TStringCollection*>(menu.get());
    ASSERT_NE(menuStrings, nullptr);
    // One entry, so the second Put replaced the first collection instead of adding to it.
    ASSERT_EQ(menuStrings->Count, 1);
    EXPECT_EQ(menuStrings->StrAt(0), "menu");

    std::unique_ptr<TStreamable> drives(rf.Get("Drives"));
    auto* driveList = dynamic_cast<TStringCollection*>(drives.get());
    ASSERT_NE(driveList, nullptr);
    // "C:" was inserted before "A:", so the collection keeps its texts sorted.
    EXPECT_EQ(driveList->StrAt(0), "A:");
    EXPECT_EQ(driveList->Delta, 0);

    // A missing key is no stream error: Get gives null and the status stays stOk.
    EXPECT_EQ(rf.Get("StatusLine"), nullptr);
    EXPECT_EQ(rf.GetStream().Status, stOk);
}

TEST(ResourceTest, IndexIsReadBeforeTypesAreRegistered) {
    const Bytes bytes = MakeResourceFile();
    // A null builder takes the type out of the registry. It must come after MakeResourceFile,
    // which registers all types again.
    RegisterType({TStringList::StreamTypeId, nullptr});
    TResourceFile rf(std::make_unique<TMemoryStream>(bytes));
    // The index needs no registered type, so the keys are counted even though the object behind
    // Strings cannot be built.
    EXPECT_EQ(rf.Count(), 3);
    EXPECT_EQ(rf.Get("Strings"), nullptr);
    EXPECT_EQ(rf.GetStream().Status, stGetError);
    EXPECT_EQ(rf.GetStream().ErrorInfo, TStringList::StreamTypeId);
    // Other tests in the same process read string lists, so the type goes back in.
    RegisterObjects();
}

TEST(ResourceTest, DamagedResourceFilesNeverCrash) {
    const Bytes good = MakeResourceFile();
    // Every cut of the file: the header, the objects or the index is missing.
    for (std::size_t cut = 1; cut < good.size(); ++cut) {
        TResourceFile rf(std::make_unique<TMemoryStream>(Bytes(good.begin(), good.begin() + cut)));
        if (cut < 4) {
            // Too short for the signature: no resources.
            EXPECT_EQ(rf.Count(), 0);
            continue;
        }
        // From four bytes on the signature is whole and the file counts as a resource file, so
        // whatever is missing behind it is a read error.
        EXPECT_EQ(rf.GetStream().Status, stReadError) << cut;
        EXPECT_EQ(rf.Get("Strings"), nullptr) << cut;
    }
    // Not a resource file at all.
    TResourceFile other(
        std::make_unique<TMemoryStream>(Bytes{'M', 'Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(other.Count(), 0);
    // A wrong signature means a file without resources, not a failed stream.
    EXPECT_EQ(other.GetStream().Status, stOk);
    // Bytes changed inside an object: its length now runs past the end.
    Bytes bent = good;
    // Starts at 12 to pass over the head of the file; the bound keeps i + 3, the furthest byte
    // changed, inside the vector.
    for (std::size_t i = 12; i + 8 < bent.size(); ++i) {
        // the Strings list's text length follows its count and key 10001 (0x2711)
        if (bent[i] == 0x11 && bent[i + 1] == 0x27) {
            // Both length bytes become 0xFF, so the text claims 65535 bytes, more than the file
            // holds.
            bent[i + 2] = 0xFF;
            bent[i + 3] = 0xFF;
            break;
        }
    }
    TResourceFile rf(std::make_unique<TMemoryStream>(bent));
    EXPECT_EQ(rf.Get("Strings"), nullptr);
    EXPECT_EQ(rf.GetStream().Status, stReadError);
}

using AppendedResourcesTest = ScratchDriveTest<'R'>;

TEST_F(AppendedResourcesTest, ProgramReadsTheResourcesAppendedToItself) {
    const Bytes res = MakeResourceFile();
    // Split so that the E of ELF is not read as another digit of the hex escape.
    const std::string program = "\x7F"
                                "ELF fake program body";
    Drive.Write("rux", program);
    Drive.Write("res.bin", std::string(res.begin(), res.end()));
    const std::string exe = Drive.Host("rux");
    namespace fs = std::filesystem;
    // Set before appending, so the later check shows that the rewritten file kept these rights.
    fs::permissions(exe, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_TRUE(AppendResources(exe, Drive.Host("res.bin")));
    // Appending again replaces the resources instead of piling them up.
    ASSERT_TRUE(AppendResources(exe, Drive.Host("res.bin")));
    const std::string whole = Drive.Read("rux").value_or("");
    // The resources count once although they were appended twice. The 12 bytes behind them are a
    // trailer: an eight-byte signature and four bytes more.
    EXPECT_EQ(whole.size(), program.size() + res.size() + 12);
    EXPECT_EQ(whole.substr(0, program.size()), program);
    EXPECT_EQ(whole.substr(whole.size() - 12, 8), "RUXRSRC1");
    // The program stays runnable.
    EXPECT_EQ(fs::status(exe).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_FALSE(fs::exists(exe + ".rsrc-tmp"));

    auto stream = std::make_unique<TBufStream>("R:\\RUX", stOpenRead, 4096);
    ASSERT_EQ(stream->Status, stOk);
    // Narrows the stream to the appended part, so that TResourceFile finds the signature at
    // position 0. It has to happen before the stream is handed over.
    ASSERT_TRUE(AttachAppendedResources(*stream));
    EXPECT_EQ(stream->GetSize(), static_cast<std::int64_t>(res.size()));
    TResourceFile rf(std::move(stream));
    EXPECT_EQ(rf.Count(), 3);
    std::unique_ptr<TStreamable> strings(rf.Get("Strings"));
    auto* list = dynamic_cast<TStringList*>(strings.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Get(10001), "Please wait...");
}

TEST_F(AppendedResourcesTest, FilesWithoutResourcesFailToAttach) {
    // The explicit length 4 keeps the zero bytes, at which a conversion from a plain literal would
    // stop.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "just a program without resources"},
        {"short", "RUX"},
        {"empty", ""},
        {"toolong", std::string("abc") + "RUXRSRC1" + std::string("\xFF\xFF\x00\x00", 4)},
        {"zero", std::string("abc") + "RUXRSRC1" + std::string(4, '\0')},
    };
    for (const auto& [name, content] : cases) {
        Drive.Write(name, content);
        TBufStream s("R:\\" + name, stOpenRead, 64);
        // Opening works for each file, even the empty one, so the stInitError below comes from the
        // attach.
        ASSERT_EQ(s.Status, stOk) << name;
        EXPECT_FALSE(AttachAppendedResources(s)) << name;
        EXPECT_EQ(s.Status, stInitError) << name;
    }
    EXPECT_FALSE(AppendResources(Drive.Host("missing"), Drive.Host("plain")));
    EXPECT_FALSE(AppendResources(Drive.Host("plain"), Drive.Host("missing")));
    // The failed append left its target as it was.
    EXPECT_EQ(Drive.Read("plain"), "just a program without resources");
}

} // namespace
