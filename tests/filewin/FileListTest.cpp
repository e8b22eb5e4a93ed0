/*
 * These tests follow a file entry from the disk to the screen: reading, masking, sorting,
 * formatting, tagging and totals. The first few call the line formatter and the wildcard matcher
 * directly with entries made in memory. The others create files, open a window, and send keys,
 * commands or broadcasts to it. DisplayPrefs is shared by formatter, sorter and reader, so a
 * changed setting takes effect on the list only after a cmResortFiles or cmRescanFiles broadcast,
 * and a rescan needs ReadAll before its result can be checked.
 */
#include "FileWinTestSupport.h"

#include "filewin/TTagTotalsPane.h"
#include "filewin/TTotalsPane.h"
#include "filewin/WildcardMatch.h"
#include "tv/KeyCodes.h"

#include <filesystem>

#include <sys/stat.h>

using fwtest::FileWinTest;

namespace {

// Builds an entry without touching the disk. The default attribute 0x20 is the archive bit, which
// appears as the letter a in the attribute column.
std::unique_ptr<TFileEntry> Entry(const std::string& name, const std::string& ext,
                                  std::int32_t size, std::uint32_t time, std::uint8_t attr = 0x20,
                                  bool tagged = false) {
    auto p = std::make_unique<TFileEntry>();
    TFileEntry& e = *p;
    e.Name = name;
    e.Ext = ext;
    e.Size = size;
    e.Time = time;
    e.Attr = attr;
    e.Tagged = tagged;
    return p;
}

// The packed DOS format stores seconds in steps of two, so an odd value would not come back
// unchanged; the tests use 56.
std::uint32_t Packed(int y, int mo, int d, int h, int mi, int s) {
    dos::DateTime t;
    t.Year = static_cast<std::uint16_t>(y);
    t.Month = static_cast<std::uint16_t>(mo);
    t.Day = static_cast<std::uint16_t>(d);
    t.Hour = static_cast<std::uint16_t>(h);
    t.Min = static_cast<std::uint16_t>(mi);
    t.Sec = static_cast<std::uint16_t>(s);
    return dos::PackTime(t);
}

} // namespace

TEST(FileLineTest, ShowsTheFieldsThePreferencesAskFor) {
    ResetDisplayPrefs();
    // Makes a fresh entry for each case, so a tag set in one case does not carry over.
    auto readme = [] { return Entry("README", ".TXT", 1234, Packed(1995, 3, 7, 12, 34, 56)); };
    struct Case {
        std::uint16_t Fields;
        std::uint16_t Case;
        bool Tagged;
        const char* Line;
    };
    // Each field brings its own width: one column for the tag, 8 for the name, 4 for the
    // extension, 8 for the size, 9 each for date and time, 5 for the attributes. A field switched
    // off leaves no gap, so the date alone follows the extension directly. Upper case changes the
    // attribute letter as well as the name.
    const Case cases[] = {
        {0x00FF, dcLower, true, "\xFBreadme  .txt    1234  3-07-95 12:34:56 a\xFA\xFA\xFA"},
        {0x00FF, dcUpper, true, "\xFBREADME  .TXT    1234  3-07-95 12:34:56 A\xFA\xFA\xFA"},
        {0x00FF, dcLower, false, " readme  .txt    1234  3-07-95 12:34:56 a\xFA\xFA\xFA"},
        {0, dcLower, false, " readme  .txt"},
        {dfSize, dcLower, false, " readme  .txt    1234"},
        {dfDate, dcLower, false, " readme  .txt  3-07-95"},
        {dfTime, dcLower, false, " readme  .txt 12:34:56"},
        {dfAttr, dcUpper, true, "\xFBREADME  .TXT A\xFA\xFA\xFA"},
    };
    for (const Case& c : cases) {
        DisplayPrefs.DisplayFields = c.Fields;
        DisplayPrefs.DisplayCase = c.Case;
        auto e = readme();
        e->Tagged = c.Tagged;
        EXPECT_EQ(FileLineText(*e, 255), c.Line) << c.Fields << " " << c.Case;
    }
    // The attribute byte 0x07 used below means read-only, hidden and system without archive, so
    // the first place shows a dot and r, s, h follow.
    DisplayPrefs.DisplayFields = dfSize | dfAttr;
    DisplayPrefs.DisplayCase = dcLower;
    // Eight digits take their room and push the rest one place right; Cyrillic stays as it is.
    EXPECT_EQ(FileLineText(*Entry("\x8F\x90\x88", ".TXT", 12345678, 0, 0x07), 255),
              " \x8F\x90\x88     .txt 12345678 \xFArsh");
    // The width cuts the finished line: the tag column, six letters and one of the two padding
    // blanks make eight.
    EXPECT_EQ(FileLineText(*readme(), 8), " readme ");
    ResetDisplayPrefs();
}

TEST(FileLineTest, LongNamesTakeTheNameColumnAndAreCutWithAMark) {
    ResetDisplayPrefs();
    ASSERT_TRUE(LongNamesShown()) << "on for a new configuration";
    // Gives the entry both names: the DOS alias, which is shown when long names are off, and the
    // host's name, which the formatter splits into name and extension.
    auto entry = [](const char* dosName, const char* dosExt, const char* hostName) {
        auto e = Entry(dosName, dosExt, 5, Packed(1995, 3, 7, 12, 34, 56));
        e->SetLongName(hostName);
        return e;
    };
    // These fields take 8 + 9 + 9 + 5 = 31 columns. At width 49 that leaves 18: one for the tag, 4
    // for the extension and 13 for the name, so the long name is cut to twelve characters and the
    // mark.
    const std::string fields = "       5  3-07-95 12:34:56 a\xFA\xFA\xFA";
    const struct {
        const char* DosName;
        const char* DosExt;
        const char* HostName;
        int Width;
        std::string Line;
    } cases[] = {
        {"ARATHE~1", ".TXT", "a rather long file name.txt", 49, " a rather lon~.txt" + fields},
        // 60 columns leave 24 for the name, 70 leave 34.
        {"ARATHE~1", ".TXT", "a rather long file name.txt", 60,
         " a rather long file name .txt" + fields},
        {"ARATHE~1", ".TXT", "a rather long file name.txt", 70,
         " a rather long file name           .txt" + fields},
        // An extension longer than three letters stays in the name, and so does a leading dot.
        {"CONTAI~1", ".JSO", "container-config.json", 60, " container-config.json       " + fields},
        {"BASHRC~1", "", ".bashrc", 49, " .bashrc          " + fields},
        // The host's letters stay as they are in lower-case display; the rest follows it.
        {"README", ".TXT", "ReadMe.TXT", 49, " ReadMe       .TXT" + fields},
        // Never narrower than a DOS name.
        {"ARATHE~1", ".TXT", "a rather long file name.txt", 20, " a rathe~.txt       "},
    };
    // The expected line is cut to the width as well. At width 20 the name keeps its minimum of 8
    // columns, the name part ends at column 13, and just the first seven columns of the size
    // field, all blank, still fit.
    for (const auto& c : cases)
        EXPECT_EQ(FileLineText(*entry(c.DosName, c.DosExt, c.HostName), c.Width),
                  c.Line.substr(0, static_cast<std::size_t>(c.Width)))
            << c.HostName << " in " << c.Width;
    DisplayPrefs.DisplayFields &= static_cast<std::uint16_t>(~dfLongNames);
    EXPECT_EQ(FileLineText(*entry("ARATHE~1", ".TXT", "a rather long file name.txt"), 49),
              " arathe~1.txt" + fields)
        << "the alias with long names off";
    ResetDisplayPrefs();
}

TEST(WildcardMatchTest, FollowsTheDosRules) {
    struct Case {
        const char* Name;
        const char* Pattern;
        bool Match;
    };
    const Case cases[] = {
        {"README.TXT", "*.*", true},
        {"MAKEFILE", "*.*", true},
        {"README.TXT", "*.TXT", true},
        {"README.TX", "*.TXT", false},
        {"MAKEFILE", "*", true},
        {"README.TXT", "*", false},
        {"MAKEFILE", "*.", true},
        {"README.TXT", "*.", false},
        {"ABC", "A*", true},
        {"ABC.TXT", "A*", false},
        {"README.TXT", "????????.???", true},
        {"MAKEFILE", "????????.???", true},
        {"A.B", "????????.???", true},
        {"ABC", "A?C", true},
        {"ABD", "A?C", false},
        {"AB", "A??", true},
        {"README.TXT", "R*.T?T", true},
        {"README.DOC", "R*.T?T", false},
        {"README.TXT", "README.TXT", true},
        {"README.TXT", "README", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.Name, c.Pattern), c.Match) << c.Name << " " << c.Pattern;
}

TEST_F(FileWinTest, ListLineOnTheScreenShowsTheTagAndEveryField) {
    DisplayPrefs.DisplayFields = 0x00FF & ~dfLongNames; // the DOS names
    MakeFile("README.TXT", 1234, 1995, 3, 7, 12, 34, 56);
    MakeFile("RO.TXT", 5, 1995, 3, 7, 12, 34, 56);
    // Without the owner's write permission the file counts as read-only, which must show as the r
    // in its second row.
    std::filesystem::permissions(Drive.Host("RO.TXT"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    TFileWindow* w = OpenT();
    SelectList(w);
    App->Press(kbSpace);
    // On the screen one blank column precedes the formatted line, so the tag mark stands in the
    // second column. The rest of the 49 columns must be blank.
    const std::string line = " \xFBreadme  .txt    1234  3-07-95 12:34:56 a\xFA\xFA\xFA";
    EXPECT_EQ(ViewRow(w->FileList, 0), line + std::string(49 - line.size(), ' '));
    // The read-only flag comes from looking at the entry, not from the directory read.
    const std::string readOnly = "  ro      .txt       5  3-07-95 12:34:56 ar\xFA\xFA";
    EXPECT_EQ(ViewRow(w->FileList, 1), readOnly + std::string(49 - readOnly.size(), ' '));
}

TEST_F(FileWinTest, ListsTheLongNamesSortedAsTheyAreShown) {
    MakeFile("my file.txt", 1);
    MakeFile("myfilez.txt", 2);
    MakeFile("Zebra.txt", 3);
    MakeFile("apple.txt", 4);
    // Two names that read alike in code page 866: both are listed.
    MakeFile("caf\xC3\xA9.txt", 5);
    MakeFile("caf\xC3\xAB.txt", 6);
    TFileWindow* w = OpenT();
    SelectList(w);
    // Names gives the DOS aliases, but the order comes from the long names: "my file" precedes
    // "myfilez" because a blank sorts before f.
    EXPECT_EQ(Names(w->FileList),
              (std::vector<std::string>{"APPLE.TXT", "CAF_~1.TXT", "CAF_~2.TXT", "MYFILE~1.TXT",
                                        "MYFILEZ.TXT", "ZEBRA.TXT"}))
        << "the shown names, letters of either case alike";
    // The name column is 12 wide here: of the 49 columns one is the leading blank, one the tag, 4
    // the extension and 31 the other fields.
    const std::string row = ViewRow(w->FileList, 3);
    EXPECT_EQ(row.substr(0, 18), "  my file     .txt");
    EXPECT_TRUE(row.ends_with("a\xFA\xFA\xFA")) << "the columns fit the list: " << row;
    DisplayPrefs.DisplayFields &= static_cast<std::uint16_t>(~dfLongNames);
    // The broadcast makes the list sort again by the names now shown; changing the preference
    // alone does not reorder it.
    Message(TProgram::DeskTop, evBroadcast, cmResortFiles, nullptr);
    // The two neighbours change places, because in the alias Z (0x5A) sorts before the tilde
    // (0x7E).
    EXPECT_EQ(Names(w->FileList),
              (std::vector<std::string>{"APPLE.TXT", "CAF_~1.TXT", "CAF_~2.TXT", "MYFILEZ.TXT",
                                        "MYFILE~1.TXT", "ZEBRA.TXT"}))
        << "the DOS names byte by byte";
    EXPECT_EQ(ViewRow(w->FileList, 4).substr(0, 14), "  myfile~1.txt");
    ResetDisplayPrefs();
}

TEST_F(FileWinTest, SortsByEachKeyAndDirection) {
    MakeFile("B.TXT", 300, 1996);
    MakeFile("A.DOC", 100, 1998);
    MakeFile("C", 200, 1997);
    MakeFile("D.TXT", 200, 1995);
    struct Case {
        std::uint16_t Key, Direction;
        std::vector<std::string> Order;
    };
    // C and D.TXT share the size 200, and B.TXT and D.TXT share an extension, so these cases also
    // fix the tie-break: the name decides, and descending order reverses it too. A file without an
    // extension sorts before those with one. By date the years give D, B, C, A.
    const std::vector<Case> cases = {
        {skName, sdAscending, {"A.DOC", "B.TXT", "C", "D.TXT"}},
        {skName, sdDescending, {"D.TXT", "C", "B.TXT", "A.DOC"}},
        {skExtension, sdAscending, {"C", "A.DOC", "B.TXT", "D.TXT"}},
        {skExtension, sdDescending, {"D.TXT", "B.TXT", "A.DOC", "C"}},
        {skSize, sdAscending, {"A.DOC", "C", "D.TXT", "B.TXT"}},
        {skSize, sdDescending, {"B.TXT", "D.TXT", "C", "A.DOC"}},
        {skDateTime, sdAscending, {"D.TXT", "B.TXT", "C", "A.DOC"}},
        {skDateTime, sdDescending, {"A.DOC", "C", "B.TXT", "D.TXT"}},
    };
    TFileWindow* w = OpenT();
    for (const Case& c : cases) {
        DisplayPrefs.SortKey = c.Key;
        DisplayPrefs.SortDirection = c.Direction;
        // Re-sorting in place and sorted insertion while reading agree.
        Message(TProgram::DeskTop, evBroadcast, cmResortFiles, nullptr);
        EXPECT_EQ(Names(w->FileList), c.Order) << "resort " << c.Key << " " << c.Direction;
        // Reads the directory again under the same settings, this time placing each entry as it
        // arrives.
        Message(w, evBroadcast, cmRescanFiles, nullptr);
        ReadAll();
        EXPECT_EQ(Names(w->FileList), c.Order) << "read " << c.Key << " " << c.Direction;
    }
}

TEST_F(FileWinTest, TotalsFollowTheReadAndTheTags) {
    MakeFile("A.TXT", 100);
    MakeFile("B.TXT", 200);
    MakeFile("C.TXT", 300);
    // A directory is not counted among the files, and later serves as a place to move to that has
    // none.
    MakeDir("EMPTY");
    TFileWindow* w = OpenT();
    auto* all = tvtest::ExactView<TTotalsPane>(w);
    auto* tagged = tvtest::ExactView<TTagTotalsPane>(w);
    ASSERT_TRUE(all && tagged);
    EXPECT_EQ(ViewRow(all, 0).substr(0, 19), "600 bytes in 3 file");
    SelectList(w);
    // Tags one file per round, 100 + 200 + 300 bytes. The Down of the last round finds no further
    // entry.
    for (int i = 0; i < 3; ++i) {
        App->Press(kbSpace); // toggles without moving
        App->Press(kbDown);
    }
    EXPECT_EQ(tagged->LineText(), "600 bytes in 3 tagged files");
    // Back to the first entry, then down to B.TXT, whose tag Space removes: 600 - 200 = 400 bytes
    // in 2 files.
    App->Press(kbCtrlPgUp);
    App->Press(kbDown);
    App->Press(kbSpace);
    EXPECT_EQ(tagged->LineText(), "400 bytes in 2 tagged files");
    EXPECT_EQ(ViewRow(tagged, 0).substr(0, 27), "400 bytes in 2 tagged files");
    // Reversing leaves B.TXT as the single tagged file, and reversing again restores the other
    // two, so the pane must add and subtract exactly.
    tvtest::SendCommand(w, cmReverseTags);
    EXPECT_EQ(tagged->LineText(), "200 bytes in 1 tagged files");
    tvtest::SendCommand(w, cmReverseTags);
    EXPECT_EQ(tagged->LineText(), "400 bytes in 2 tagged files");
    tvtest::SendCommand(w, cmClearTags);
    EXPECT_EQ(tagged->LineText(), "0 bytes in 0 tagged files");
    EXPECT_FALSE(AnyTagged(w->FileList->Files.get()));
    // Clearing with nothing tagged must leave the totals at zero and not subtract a second time.
    tvtest::SendCommand(w, cmClearTags);
    EXPECT_EQ(tagged->LineText(), "0 bytes in 0 tagged files");

    // A re-read after a command discards the tags and resets the tagged pane.
    App->Press(kbSpace);
    Message(w, evBroadcast, cmRescanFiles, nullptr);
    // Checked before ReadAll: the tagged pane is reset when the re-read starts, not when it ends.
    EXPECT_EQ(tagged->LineText(), "0 bytes in 0 tagged files");
    ReadAll();
    EXPECT_FALSE(AnyTagged(w->FileList->Files.get()));

    // A new focus in the tree resets the tagged pane at once; the upper one waits for the read.
    App->Press(kbSpace);
    // Returns from the list to the tree, where Down then moves from the root to EMPTY.
    App->Press(kbShiftTab);
    App->Press(kbDown);
    EXPECT_EQ(tagged->LineText(), "0 bytes in 0 tagged files");
    EXPECT_EQ(all->LineText(), "600 bytes in 3 files");
    ReadAll();
    EXPECT_EQ(all->LineText(), "0 bytes in 0 files");
    // A list without entries shows this text in its first row.
    EXPECT_EQ(ViewRow(w->FileList, 0).substr(0, 11), "<no files> ");
}

TEST_F(FileWinTest, TagPerWildcardAddsMatchingFilesOnly) {
    for (const char* name : {"README.TXT", "A.TXT", "README.TX", "MAKEFILE"})
        MakeFile(name, 10);
    struct Case {
        const char* Typed;
        std::vector<std::string> Tagged;
    };
    // The last two patterns show the DOS rules at work through the box: a*.* finds A.TXT where A*
    // finds nothing, and the row of question marks also takes names shorter than the pattern.
    const std::vector<Case> cases = {
        {"*.txt", {"A.TXT", "README.TXT"}},
        {"*", {"MAKEFILE"}},
        {"A*", {}},
        {"a*.*", {"A.TXT"}},
        {"????????.???", {"A.TXT", "MAKEFILE", "README.TX", "README.TXT"}},
    };
    TFileWindow* w = OpenT();
    SelectList(w);
    auto* tagged = tvtest::ExactView<TTagTotalsPane>(w);
    // Fills in the tag box and closes it with the given key. The keys are queued before the
    // command, so that they are waiting when the box opens. End and three Backspaces remove a
    // preset of three characters such as *.* before the new pattern is typed.
    auto tagWith = [&](const std::string& typed, std::uint16_t endKey) {
        App->Queue(kbEnd);
        for (int i = 0; i < 3; ++i)
            App->Queue(kbBack);
        // Going through unsigned char keeps a character above 0x7F from being sign-extended, which
        // would set the scan code byte.
        for (char c : typed)
            App->Queue(static_cast<std::uint16_t>(static_cast<unsigned char>(c)));
        App->Queue(endKey);
        tvtest::SendCommand(w, cmTagWildcard);
        App->Pump();
    };
    for (const Case& c : cases) {
        // Tagging by wildcard adds to the tags already there, so each case has to start from none.
        tvtest::SendCommand(w, cmClearTags);
        tagWith(c.Typed, kbEnter);
        std::vector<std::string> got;
        for (int i = 0; i < w->FileList->Files->GetCount(); ++i)
            if (w->FileList->Files->EntryAt(i)->Tagged)
                got.push_back(w->FileList->Files->EntryAt(i)->FileName());
        EXPECT_EQ(got, c.Tagged) << c.Typed;
        EXPECT_EQ(tagged->AllCount, static_cast<int>(c.Tagged.size())) << c.Typed;
    }
    // Files already tagged are counted once; a cancelled box changes nothing.
    tvtest::SendCommand(w, cmClearTags);
    tagWith("*.txt", kbEnter);
    tagWith("*.*", kbEnter);
    // The first pattern tags two files and the second matches all four. Counting the first two
    // again would give 60 bytes in 6 files.
    EXPECT_EQ(tagged->LineText(), "40 bytes in 4 tagged files");
    tvtest::SendCommand(w, cmClearTags);
    tagWith("*.*", kbEsc);
    EXPECT_FALSE(AnyTagged(w->FileList->Files.get()));
}

TEST_F(FileWinTest, HiddenSystemFilesAndDirectoriesAreLeftOut) {
    MakeFile("PLAIN.TXT", 1);
    MakeFile(".secret", 1);
    MakeDir("SUB");
    // The named pipe stands in for a system file, which an ordinary file on the host cannot be.
    ASSERT_EQ(::mkfifo((Drive.Root / "PIPE").c_str(), 0600), 0);
    TFileWindow* w = OpenT();
    EXPECT_EQ(Names(w->FileList), (std::vector<std::string>{"PLAIN.TXT"}));
    DisplayPrefs.ShowHidden = 1;
    // The reader goes by the exclusion mask, so the changed preference has no effect until the
    // mask is derived from it again.
    SetExcludeAttr();
    Message(w, evBroadcast, cmRescanFiles, nullptr);
    ReadAll();
    // PLAIN.TXT, .secret and PIPE. The directory SUB stays excluded whatever the preference says.
    EXPECT_EQ(w->FileList->Files->GetCount(), 3) << ::testing::PrintToString(Names(w->FileList));
    // The mask is applied while reading, so it too needs a rescan; it then removes .secret and
    // PIPE, although hidden files are still shown.
    DisplayPrefs.Mask = "*.TXT";
    Message(w, evBroadcast, cmRescanFiles, nullptr);
    ReadAll();
    EXPECT_EQ(Names(w->FileList), (std::vector<std::string>{"PLAIN.TXT"}));
    EXPECT_EQ(w->GetTitle(0), "T:\\*.TXT");
}

TEST_F(FileWinTest, ReadingStopsAtTheCollectionLimit) {
    MakeDir("BIG");
    // Creates five files more than a collection can hold. Each stream is a temporary that closes
    // at once and leaves an empty file, hence the 0 bytes in the total.
    for (int i = 0; i < MaxCollectionSize + 5; ++i)
        std::ofstream(Drive.Root / "BIG" / ("F" + std::to_string(i)));
    TFileWindow* w = OpenT();
    App->Press(kbDown);
    ReadAll();
    EXPECT_EQ(w->FileList->Files->GetCount(), MaxCollectionSize);
    // The list's range must stop at the same limit, or scrolling would reach rows without an
    // entry.
    EXPECT_EQ(w->FileList->Range, MaxCollectionSize);
    EXPECT_EQ(tvtest::ExactView<TTotalsPane>(w)->LineText(), "0 bytes in 16380 files");
}

TEST_F(FileWinTest, LowMemoryStopsTheReadAndKeepsWhatWasRead) {
    for (int i = 0; i < 400; ++i)
        MakeFile("F" + std::to_string(i), 1);
    ::setenv("RUX_HEAP_BYTES", "12000", 1);
    // The small budget is in place before the window opens, so memory runs out during the read and
    // not before it.
    dos::BudgetReset();
    TFileWindow* w = OpenT();
    ASSERT_NE(w, nullptr);
    // The exact number depends on the cost of an entry, so the test asks for some but not all of
    // the 400 files, and then for list, range and totals to agree on that number.
    const int read = w->FileList->Files->GetCount();
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 400);
    EXPECT_TRUE(w->FileList->ScanDone);
    // Memory is reported short once for the whole read, not once for each file that was left out.
    EXPECT_EQ(App->OutOfMemoryCalls, 1);
    EXPECT_EQ(w->FileList->Range, read);
    EXPECT_EQ(tvtest::ExactView<TTotalsPane>(w)->AllCount, read);
}

TEST_F(FileWinTest, MouseClickMovesTheHighlightAndDoubleClickTags) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"})
        MakeFile(name, 1);
    TFileWindow* w = OpenT();
    const TPoint origin = w->FileList->MakeGlobal(TPoint(0, 0));
    // A single click focuses the row and makes the list the window's current view, but leaves the
    // tags alone.
    App->Click(origin.X + 4, origin.Y + 1);
    EXPECT_EQ(w->Current, w->FileList);
    EXPECT_EQ(w->FileList->Focused, 1);
    EXPECT_FALSE(AnyTagged(w->FileList->Files.get()));
    App->DoubleClick(origin.X + 4, origin.Y + 2);
    EXPECT_EQ(w->FileList->Focused, 2);
    EXPECT_TRUE(w->FileList->Files->EntryAt(2)->Tagged);
    // A double click toggles the tag, so the second one on the same row removes it. Column 30 lies
    // right of the name, which shows that the whole row reacts.
    App->DoubleClick(origin.X + 30, origin.Y + 2);
    EXPECT_FALSE(w->FileList->Files->EntryAt(2)->Tagged);
    // Moving with the button held from beyond the name columns starts no drag and tags nothing.
    App->Drag(TPoint(origin.X + 20, origin.Y + 3), TPoint(origin.X + 22, origin.Y + 0));
    // The focus stays on the row where the button went down, although the pointer was released on
    // row 0.
    EXPECT_EQ(w->FileList->Focused, 3);
    EXPECT_FALSE(AnyTagged(w->FileList->Files.get()));
}
