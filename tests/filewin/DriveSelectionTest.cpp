/*
 * These tests check which drives are listed, how network names are attached to them, and what the
 * selection dialog returns. Redirect replaces the source of network redirections with a fixed
 * list, so the results do not depend on the machine. It has to be called before the listing or the
 * dialog, which ask that source. Drives T and U are scratch drives, and C is the drive the tests
 * themselves run on.
 */
#include "FileWinTestSupport.h"

#include "filewin/DriveSelection.h"
#include "tv/KeyCodes.h"
#include "tv/TStringCollection.h"

#include <map>

using fwtest::FileWinTest;

namespace {

// Adds a second scratch drive, U, to the T of the base fixture, so that there is a valid drive to
// carry a network name.
class DriveSelectionTest : public FileWinTest {
protected:
    void TearDown() override {
        // The source outlives the test object, so it is taken away here to keep one test's
        // redirections out of the next.
        SetRedirectionSource(nullptr);
        FileWinTest::TearDown();
    }
    /// The redirection list as DOS would give it, entry by entry.
    static void Redirect(std::vector<std::pair<std::string, std::string>> entries) {
        // The caller asks for index 0, 1, 2 and so on until a nonzero result ends the list. The
        // entries are captured by value because the source is called after Redirect has returned.
        SetRedirectionSource([entries](int index, std::string& local, std::string& net) {
            if (index < 0 || index >= static_cast<int>(entries.size())) return 18;
            local = entries[static_cast<std::size_t>(index)].first;
            net = entries[static_cast<std::size_t>(index)].second;
            return 0;
        });
    }
    // Accepts null and gives an empty vector for it, so a missing list fails the comparison
    // instead of crashing the test.
    static std::vector<std::string> Texts(const TStringCollection* list) {
        std::vector<std::string> texts;
        for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
            texts.push_back(list->StrAt(i));
        return texts;
    }
    ScratchDrive DriveU{'U'};
};

} // namespace

TEST_F(DriveSelectionTest, ListsValidDrivesWithTheirNetworkNames) {
    // Each entry covers a different case: a printer, a drive below D, a valid redirected drive,
    // and a redirected letter with no valid drive behind it. Q therefore counts as a net drive but
    // is absent from the drive list, while C is listed without a network name.
    Redirect({{"LPT1", "\\\\PRINTSRV\\LASER"},
              {"C:", "\\\\OTHER\\ROOT"},
              {"U:", "\\\\SERVER\\SHARE"},
              {"Q:", "\\\\SERVER\\GONE"}});
    const char before = dos::GetCurrentDrive();
    EXPECT_EQ(Texts(ListDrives().get()),
              (std::vector<std::string>{"C:", "T:", "U:  SERVER\\SHARE"}));
    EXPECT_EQ(dos::GetCurrentDrive(), before);

    std::unique_ptr<TNetDriveTable> net = ListNetDrives();
    ASSERT_NE(net, nullptr);
    ASSERT_EQ(net->GetCount(), 2) << "U and Q; printers and drives A to C are skipped";
    // U comes before Q, so the table follows the order of the redirection list and not the
    // alphabet.
    EXPECT_EQ(net->ItemAt(0)->Letter, 'U');
    EXPECT_EQ(net->ItemAt(0)->NetName, "SERVER\\SHARE");

    Redirect({});
    // Without redirections the answer is null, not an empty table, so callers must test the
    // pointer.
    EXPECT_EQ(ListNetDrives(), nullptr);
    EXPECT_EQ(Texts(ListDrives().get()), (std::vector<std::string>{"C:", "T:", "U:"}));
    EXPECT_TRUE(DriveValid('t'));
    EXPECT_FALSE(DriveValid('Q'));
}

TEST_F(DriveSelectionTest, DialogAnswersTheChosenLetterOrASpace) {
    Redirect({});
    Start();
    const char current = dos::GetCurrentDrive();
    struct Case {
        std::vector<std::uint16_t> Keys;
        char Answer;
    };
    // The list reads C, T, U and opens on the current drive. One Down reaches T and two reach U,
    // and Space confirms like Enter. Choosing T in the second case does not make it current: the
    // third still needs two steps from C.
    const std::vector<Case> cases = {
        {{kbEnter}, current},
        {{kbDown, kbEnter}, 'T'},
        {{kbDown, kbDown, kbSpace}, 'U'},
        {{kbDown, kbEsc}, ' '},
    };
    ASSERT_EQ(current, 'C') << "the tests run below /, on drive C:";
    for (const Case& c : cases) {
        for (std::uint16_t key : c.Keys)
            App->Queue(key);
        EXPECT_EQ(SelectDrive(), c.Answer);
    }
}

TEST_F(DriveSelectionTest, DialogShowsTheDrivesCentredOnTheDesktop) {
    Redirect({{"U:", "\\\\SERVER\\SHARE"}});
    Start();
    App->Queue(kbEsc);
    EXPECT_EQ(SelectDrive(), ' ');
    ASSERT_FALSE(App->Screens.empty());
    // The first recorded screen shows the open dialog. Its place follows from centring: (80 - 53)
    // / 2 gives column 13, and (23 - 13) / 2 = 5 rows below the desktop's top at row 1 gives row
    // 6. The list text starts three columns further in, at 16.
    const std::vector<std::string> screen = RecordingApp::RowsOf(App->Screens.front());
    // A 53 x 13 dialog on the 80 x 23 desktop below the menu line: columns 13 to 65, rows 6 on.
    EXPECT_NE(screen[6].find("Select Drive"), std::string::npos) << screen[6];
    EXPECT_EQ(screen[8].substr(16, 6), "Drives") << screen[8];
    EXPECT_EQ(screen[9].substr(16, 2), "C:") << screen[9];
    EXPECT_EQ(screen[10].substr(16, 2), "T:") << screen[10];
    EXPECT_EQ(screen[11].substr(16, 16), "U:  SERVER\\SHARE") << screen[11];
    EXPECT_NE(screen[16].find("OK"), std::string::npos) << screen[16];
    EXPECT_NE(screen[16].find("Cancel"), std::string::npos) << screen[16];
}
