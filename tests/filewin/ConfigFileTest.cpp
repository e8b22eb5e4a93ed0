// The configuration file: its layout, reading it back, and the files it refuses.

#include "filewin/ConfigFile.h"

#include "FileWinTestSupport.h"
#include "dos/HostCalls.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "launch/Associations.h"
#include "launch/TAssociation.h"
#include "launch/TAssociationList.h"
#include "recode/undo/UndoStore.h"
#include "tv/RegisterViews.h"
#include "tv/TPalette.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Starts a test with an empty association list and with ScreenLinesFlag and ConfigSpare cleared.
// These and the palette are state that LoadConfig can change, so TearDown puts them back for the
// next test.
class ConfigFileTest : public fwtest::FileWinTest {
protected:
    void SetUp() override {
        fwtest::FileWinTest::SetUp();
        RegisterAssociations();
        InitAssociations();
        ScreenLinesFlag = 0;
        ConfigSpare.clear();
        Start();
        // Taken once the application runs. Its length decides where the association list begins in
        // the file, so the tests count their offsets from 130 + Palette.size().
        Palette = App->GetPalette().Bytes();
    }
    void TearDown() override {
        // A loaded file may have replaced the palette's bytes. They are put back first, while App
        // still exists.
        App->GetPalette() = TPalette(Palette);
        DoneAssociations();
        ScreenLinesFlag = 0;
        ConfigSpare.clear();
        fwtest::FileWinTest::TearDown();
    }

    static constexpr const char* ConfigName = "T:\\RUX.CFG";

    static void Associate(std::string_view ext, std::string_view command) {
        // Needs a list, so InitAssociations must have run. A failed ASSERT_TRUE leaves only this
        // helper; the calling test goes on.
        ASSERT_TRUE(
            Associations->Insert(static_cast<TObject*>(new TAssociation(ext, command, false))));
    }
    // Takes values that differ from those after ResetDisplayPrefs, so a test can tell stored
    // settings from settings that were never loaded.
    static void SetPrefs() {
        DisplayPrefs.Mask = "*.TXT";
        DisplayPrefs.ShowHidden = 1;
        DisplayPrefs.SortKey = skSize;
        DisplayPrefs.SortDirection = sdDescending;
        DisplayPrefs.DisplayCase = dcUpper;
        DisplayPrefs.DisplayFields = dfSize | dfTime;
        SetExcludeAttr();
    }
    // The host's name for ConfigName. A file that does not exist reads as an empty string.
    std::string FileBytes() { return Drive.Read("rux.cfg").value_or(""); }
    void WriteFile(const std::string& bytes) { Drive.Write("rux.cfg", bytes); }

    std::string Palette;
};

TEST_F(ConfigFileTest, SavedLayoutReadsBackWhole) {
    SetPrefs();
    ScreenLinesFlag = 0x0100;
    ConfigSpare = "spare";
    Associate(".TXT", "EDIT.EXE");
    SaveConfig(ConfigName);
    EXPECT_TRUE(App->Screens.empty());

    const std::string b = FileBytes();
    // The fixed part is 24 bytes of signature, 13 of mask, 12 of number words, 80 of spare string
    // and 1 for the palette's length, 130 in all. The palette follows, then 6 bytes of list header
    // and 17 for the one association.
    const std::size_t n = Palette.size();
    // The undo store's limits are the defaults: the layout is that of RUX 3.02.
    ASSERT_EQ(b.size(), 130 + n + 6 + 17);
    EXPECT_EQ(b.substr(0, 24), "RUX30 Configuration File");
    // A length byte and room for 12 characters, filled up with zeros: 1 + 5 + 7 = 13 bytes.
    EXPECT_EQ(b.substr(24, 13), std::string("\x05*.TXT\0\0\0\0\0\0\0", 13));
    EXPECT_EQ(b.substr(37, 12), std::string("\1\0\2\0\1\0\1\0\5\0\0\1", 12));
    // The spare string has a length byte and room for 79 characters, so a length of 80 is already
    // too long.
    EXPECT_EQ(b.substr(49, 80), std::string("\x05spare") + std::string(74, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(b[129]), n);
    EXPECT_EQ(b.substr(130, n), Palette);
    // The header words are count 1, limit 10 and growth 5. The item is its type number 0x03E9,
    // then two strings with length bytes and a zero byte. The literal is split after \x08 because
    // the E and D of EDIT would otherwise be read as further hex digits.
    EXPECT_EQ(b.substr(130 + n), std::string("\1\0\x0A\0\x05\0\xE9\x03\x04.TXT\x08"
                                             "EDIT.EXE\0",
                                             23));

    // Everything goes back to its starting value first, so what is found after LoadConfig can only
    // have come from the file.
    ResetDisplayPrefs();
    ScreenLinesFlag = 0;
    ConfigSpare.clear();
    InitAssociations();
    LoadConfig(ConfigName);
    EXPECT_TRUE(App->Screens.empty());
    EXPECT_EQ(DisplayPrefs.Mask.str(), "*.TXT");
    EXPECT_EQ(DisplayPrefs.ShowHidden, 1);
    EXPECT_EQ(DisplayPrefs.SortKey, skSize);
    EXPECT_EQ(DisplayPrefs.SortDirection, sdDescending);
    EXPECT_EQ(DisplayPrefs.DisplayCase, dcUpper);
    EXPECT_EQ(DisplayPrefs.DisplayFields, dfSize | dfTime);
    // The file has no field for this value; loading derives it from ShowHidden. With hidden files
    // shown, the hidden and system bits (0x06) drop out of 0x1E and 0x18 is left.
    EXPECT_EQ(ExcludeAttr, dos::faDirectory | dos::faVolumeID);
    EXPECT_EQ(ScreenLinesFlag, 0x0100);
    EXPECT_EQ(ConfigSpare, "spare");
    ASSERT_EQ(Associations->GetCount(), 1);
    EXPECT_EQ(Associations->ItemAt(0)->CommandText(), "EDIT.EXE");
}

TEST_F(ConfigFileTest, TheUndoLimitsFollowTheListAndOlderFilesStillLoad) {
    Associate(".TXT", "EDIT.EXE");
    UndoStoreLimits = UndoLimits{std::int64_t{5} << 20, 7};
    SaveConfig(ConfigName);
    // The limits take the last 14 bytes: a tag of 4 letters, a length word of 8 and two numbers of
    // 4 bytes. The size is stored in MiB, so 5 << 20 bytes becomes 5.
    const std::string saved = FileBytes();
    // 5 MiB and 7 operations.
    EXPECT_EQ(saved.substr(saved.size() - 14), std::string("UNDO\x08\0\x05\0\0\0\x07\0\0\0", 14));
    UndoStoreLimits = UndoLimits{};
    LoadConfig(ConfigName);
    EXPECT_EQ(UndoStoreLimits.MaxBytes, std::int64_t{5} << 20);
    EXPECT_EQ(UndoStoreLimits.MaxOperations, 7);

    // A file of an older RUX ends with the list; one of a newer RUX may hold blocks this one
    // does not know.
    const std::string older = saved.substr(0, saved.size() - 14);
    // The unknown block stands in front of UNDO, so the reader must use its length word to step
    // over the 3 bytes, or it would miss the limits behind it.
    const std::string newer =
        older + std::string("LONG\x03\0abc", 9) + saved.substr(saved.size() - 14);
    for (const std::string& bytes : {older, newer}) {
        UndoStoreLimits = UndoLimits{};
        WriteFile(bytes);
        LoadConfig(ConfigName);
        EXPECT_TRUE(App->Screens.empty());
        EXPECT_EQ(Associations->GetCount(), 1);
        // Without the block the defaults stay, and 200 is the default number of operations.
        EXPECT_EQ(UndoStoreLimits.MaxOperations, bytes == older ? 200 : 7);
    }
    // No dialog gives a million operations.
    std::string tooMany = saved;
    // The second byte from the end is the third of the operations number, worth 65,536 for each
    // unit: 0x10 there makes 7 into 1,048,583.
    tooMany[tooMany.size() - 2] = '\x10';
    WriteFile(tooMany);
    App->AnswerBoxes();
    LoadConfig(ConfigName);
    EXPECT_TRUE(App->Showed("Invalid configuration file."));
    // This fixture's TearDown does not touch the undo limits, so the test resets them itself.
    UndoStoreLimits = UndoLimits{};
}

TEST_F(ConfigFileTest, AFileSavedByRux302StillLoadsWithLongNamesOn) {
    // Run outside CTest, the fixture is found from this file's own path.
    const char* source = std::getenv("RUX_SOURCE_DIR");
    const std::string root = source != nullptr
                                 ? std::string(source) + "/tests/filewin"
                                 : std::filesystem::path(__FILE__).parent_path().string();
    std::ifstream in(root + "/data/saved-by-3.02.cfg", std::ios::binary);
    ASSERT_TRUE(in) << "the fixture";
    WriteFile(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_GT(FileBytes().size(), 129u);
    LoadConfig(ConfigName);
    EXPECT_TRUE(App->Screens.empty()) << "no message";
    EXPECT_EQ(DisplayPrefs.Mask.str(), "*.*");
    EXPECT_EQ(DisplayPrefs.ShowHidden, 1);
    EXPECT_EQ(DisplayPrefs.SortKey, skSize);
    EXPECT_EQ(DisplayPrefs.SortDirection, sdDescending);
    EXPECT_EQ(DisplayPrefs.DisplayCase, dcUpper);
    EXPECT_EQ(DisplayPrefs.DisplayFields, 0x00FF);
    EXPECT_TRUE(LongNamesShown()) << "the fields word of that version has the bit set";
    ASSERT_EQ(Associations->GetCount(), 1);
    EXPECT_EQ(Associations->ItemAt(0)->CommandText(), "/usr/bin/less");

    // Long names off is stored in the same word, in the same layout.
    DisplayPrefs.DisplayFields = 0x00FF & ~dfLongNames;
    SaveConfig(ConfigName);
    // This size holds only while UndoStoreLimits has its defaults; other limits would add a block
    // of 14 bytes.
    EXPECT_EQ(FileBytes().size(), 285u) << "the layout of that version";
    // The fields word is at offset 45. Clearing the long names bit, 0x10, turns 0xFF into 0xEF and
    // leaves the other bits alone.
    EXPECT_EQ(FileBytes().substr(45, 2), std::string("\xEF\0", 2));
    ResetDisplayPrefs();
    LoadConfig(ConfigName);
    EXPECT_FALSE(LongNamesShown());
}

TEST_F(ConfigFileTest, MissingFileChangesNothingSilently) {
    Associate(".TXT", "EDIT.EXE");
    LoadConfig(ConfigName);
    EXPECT_TRUE(App->Screens.empty());
    EXPECT_EQ(DisplayPrefs.Mask.str(), "*.*");
    EXPECT_EQ(ExcludeAttr, 0x1E);
    EXPECT_EQ(Associations->GetCount(), 1);
}

// A file must be checked to its end before anything is taken over from it. The case with a byte
// behind the list shows why: all that comes before that byte is valid.
TEST_F(ConfigFileTest, RefusedFilesChangeNothing) {
    SetPrefs();
    Associate(".TXT", "EDIT.EXE");
    SaveConfig(ConfigName);
    const std::string good = FileBytes();
    std::string otherVersion = good;
    otherVersion[3] = '2';
    std::string foreignItem = good;
    // The low byte of the item's type number, right behind the 6-byte list header: 0x03E9 becomes
    // 0x0311.
    foreignItem[130 + Palette.size() + 6] = 0x11;
    const std::string beforeList = good.substr(0, 130 + Palette.size());
    auto changed = [&good](std::size_t at, char byte) {
        std::string bytes = good;
        bytes[at] = byte;
        return bytes;
    };
    // A group that promises 65,281 subviews, holding a list viewer cut after its scroll bar
    // links.
    const std::string cutListViewer(
        "\x06\0\0\0\0\0\x0A\0\1\0\0\0\0\0\0\0\0\0\1\0\0\0\xFF\0\1\xFF\x05\0\0\0\0\0\x0A"
        "\0\1\0\0\0\0\0\0\0\0\0\1\0\0\0\xFF\0\1\xFF\1\0\0",
        55);
    std::string nestedGroups;
    // One level is 26 bytes: the type word, 22 zeros and a count of one subview, which is the next
    // group. The load has to end in a refusal and not in an exhausted stack.
    for (int i = 0; i < 60000; ++i)
        nestedGroups += std::string("\x06\0", 2) + std::string(22, '\0') + std::string("\1\0", 2);
    // Makes the view types known to the stream. Otherwise the two group cases would be refused for
    // their type number and their contents would never be read.
    RegisterViews();
    struct Case {
        const char* What;
        std::string Bytes;
    };
    // The changed bytes use the offsets of the saved layout: 24 is the mask's length byte, 37 to
    // 47 are low bytes of the number words and 49 is the spare string's length byte.
    const Case cases[] = {
        {"another version", otherVersion},
        {"shorter than the header", good.substr(0, 10)},
        {"cut in the preferences", good.substr(0, 40)},
        {"cut in the palette", good.substr(0, 131)},
        {"cut in the associations", good.substr(0, good.size() - 2)},
        {"a foreign object in the list", foreignItem},
        {"a group holding a cut list viewer",
         beforeList + std::string("\1\0\x0A\0\x05\0", 6) + cutListViewer},
        {"60,000 nested groups", beforeList + std::string("\1\0\x0A\0\x05\0", 6) + nestedGroups},
        {"a mask of 200 characters", changed(24, static_cast<char>(200))},
        {"show hidden 2", changed(37, 2)},
        {"sort key 9", changed(39, 9)},
        {"sort direction 2", changed(41, 2)},
        {"display case 2", changed(43, 2)},
        {"screen lines 1", changed(47, 1)},
        {"a spare string of 80 characters", changed(49, 80)},
        {"bytes behind the list", good + "x"},
    };
    for (const Case& c : cases) {
        // Each case starts from the defaults and one association of its own, so a setting or list
        // taken from a refused file shows, and no case inherits from the one before.
        ResetDisplayPrefs();
        InitAssociations();
        Associate(".DOC", "KEEP.EXE");
        App->Screens.clear();
        WriteFile(c.Bytes);
        App->Queue(kbEnter);
        LoadConfig(ConfigName);
        EXPECT_TRUE(App->Showed("Invalid configuration file.")) << c.What;
        EXPECT_EQ(DisplayPrefs.Mask.str(), "*.*") << c.What;
        EXPECT_EQ(DisplayPrefs.SortKey, skName) << c.What;
        EXPECT_EQ(ExcludeAttr, 0x1E) << c.What;
        ASSERT_EQ(Associations->GetCount(), 1) << c.What;
        EXPECT_EQ(Associations->ItemAt(0)->CommandText(), "KEEP.EXE") << c.What;
    }
}

TEST_F(ConfigFileTest, FileSavedWithoutAListKeepsTheListMadeAtStart) {
    SetPrefs();
    // With no list the save ends at the palette. Loading such a file must leave the present list
    // alone instead of emptying it.
    DoneAssociations();
    SaveConfig(ConfigName);
    EXPECT_EQ(FileBytes().size(), 130 + Palette.size());
    ResetDisplayPrefs();
    InitAssociations();
    Associate(".DOC", "KEEP.EXE");
    LoadConfig(ConfigName);
    EXPECT_TRUE(App->Screens.empty());
    EXPECT_EQ(DisplayPrefs.Mask.str(), "*.TXT");
    EXPECT_EQ(Associations->GetCount(), 1);
}

TEST_F(ConfigFileTest, StoredPaletteOfTheSameLengthIsTaken) {
    SaveConfig(ConfigName);
    std::string bytes = FileBytes();
    // An exclusive or with a value other than zero always changes the byte, whatever colour it
    // held.
    bytes[130] = static_cast<char>(bytes[130] ^ 0x77);
    WriteFile(bytes);
    LoadConfig(ConfigName);
    EXPECT_EQ(App->GetPalette().Bytes()[0], bytes[130]);

    // A palette of another length belongs to another version and is left out.
    App->GetPalette() = TPalette(Palette);
    // A palette of two bytes, 0x11 and 0x22. The list behind it is found only if the reader steps
    // on by the stored length and not by the length of its own palette.
    const std::string other =
        bytes.substr(0, 129) + std::string("\x02\x11\x22", 3) + bytes.substr(130 + Palette.size());
    WriteFile(other);
    LoadConfig(ConfigName);
    EXPECT_EQ(App->GetPalette().Bytes(), Palette);
    EXPECT_TRUE(App->Screens.empty());
}

TEST_F(ConfigFileTest, FileThatCannotBeCreatedIsReported) {
    App->Queue(kbEnter);
    // The directory does not exist, so the file cannot be created. That gives -2, while a save
    // that fails later gives -4.
    SaveConfig("T:\\NODIR\\RUX.CFG");
    EXPECT_TRUE(App->Showed("Error -2 writing config file"));
}

TEST_F(ConfigFileTest, AFailedSaveKeepsTheOldFileWholeAndSaysSo) {
    SaveConfig(ConfigName);
    const std::string old = FileBytes();
    ASSERT_EQ(chmod((Drive.Root / "rux.cfg").c_str(), 0600), 0);
    // Makes the new contents differ from the old ones; otherwise an overwritten file would pass
    // for a kept one.
    SetPrefs();
    // Fails the steps of a save one at a time, each at its first call. The old file must survive
    // even a failed rename, the last of them.
    for (const dos::host::Call call : {dos::host::Call::Write, dos::host::Call::DataSync,
                                       dos::host::Call::Close, dos::host::Call::Rename}) {
        App->Screens.clear();
        App->Queue(kbEnter);
        dos::host::FailCall(call, 1, call == dos::host::Call::Write ? ENOSPC : EIO);
        SaveConfig(ConfigName);
        dos::host::ClearFailures();
        EXPECT_TRUE(App->Showed("Error -4 writing config file")) << int(call);
        EXPECT_TRUE(App->Showed("T:\\RUX.CFG")) << int(call);
        EXPECT_EQ(FileBytes(), old) << int(call);
    }
    SaveConfig(ConfigName);
    // Shows that the new settings do change the file, so the equal contents in the loop came from
    // the failures.
    EXPECT_NE(FileBytes(), old);
    struct stat st {};
    ASSERT_EQ(stat((Drive.Root / "rux.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No temporary file may be left behind, neither by the four failed saves nor by the good one.
    for (const auto& e : std::filesystem::directory_iterator(Drive.Root))
        EXPECT_FALSE(e.path().filename().string().starts_with("ruxtmp")) << e.path();
}

TEST_F(ConfigFileTest, StoredListThatCannotGrowStillTakesNewAssociations) {
    SaveConfig(ConfigName);
    std::string bytes = FileBytes();
    // No list after the palette, then an empty list with room for none and no growth.
    bytes.resize(130 + Palette.size());
    // Count, limit and growth are all zero. A list that kept these numbers would have no place for
    // the association inserted below.
    WriteFile(bytes + std::string(6, '\0'));
    LoadConfig(ConfigName);
    EXPECT_TRUE(App->Screens.empty());
    ASSERT_NE(Associations, nullptr);
    Associate(".TXT", "EDIT.EXE");
    EXPECT_EQ(Associations->GetCount(), 1);
}

} // namespace
