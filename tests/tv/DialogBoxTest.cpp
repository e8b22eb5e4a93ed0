/*
 * Runs message boxes, input boxes, a history popup and a list box against a recorded text screen.
 * Keys are queued before the modal call, since that call returns only after the box has closed.
 * What the box looked like is therefore copied out by a callback while it is open and compared
 * afterwards. The history lists are shared by the whole process and so are cleared around each
 * test that uses them.
 */
#include "ControlsTestSupport.h"
#include "common/RecordingApp.h"

#include "tv/HistoryList.h"
#include "tv/InputBox.h"
#include "tv/MessageBox.h"
#include "tv/TDeskTop.h"
#include "tv/THistory.h"
#include "tv/TListBox.h"
#include "tv/TScrollBar.h"
#include "tv/TStringCollection.h"

#include <gtest/gtest.h>

using namespace ctltest;

namespace {

// The cast to an unsigned byte keeps a char above 127 from being sign-extended where char is
// signed: '\xDE' becomes 0x00DE, not 0xFFDE.
std::uint16_t Key(char c) {
    return static_cast<std::uint8_t>(c);
}

void QueueText(tvtest::TestApp& app, const std::string& s) {
    for (char c : s)
        app.Queue(Key(c));
}

} // namespace

TEST(MessageBox, ConfirmationLayoutWithTwoCentredLines) {
    RecordingApp app;
    std::vector<std::string> rows;
    app.OnFirstModal = [&] {
        rows = app.Rows();
        app.Queue(kbEnter);
    };
    // The literals are split after \x03 because a hex escape swallows every hex digit that
    // follows. The D of "Do" and the a of "all" would otherwise become part of the character code.
    // The \x03 centres its line and \r starts the next one.
    const std::uint16_t r = MessageBox("\x03"
                                       "Do you want to delete\r\x03"
                                       "all RUX*.TMP files ?",
                                       mfConfirmation | mfYesButton | mfNoButton);
    EXPECT_EQ(r, cmYes); // the first button has the focus and takes Enter
    // If the callback never ran, rows is empty, so this must stop the test before the indexing
    // below.
    ASSERT_EQ(rows.size(), 25u);
    // A 40 x 9 box centred on the 23-row desktop below the menu bar: screen rows 8 to 16.
    EXPECT_NE(rows[8].substr(20, 40).find(" Confirm "), std::string::npos);
    // The text area is columns 23 to 57 (35 wide); each line is centred in it.
    EXPECT_EQ(rows[10].substr(23, 35),
              std::string(7, ' ') + "Do you want to delete" + std::string(7, ' '));
    // This line has 20 characters, which leaves 15 blanks in 35 columns. The odd one goes to the
    // right: 7 before, 8 after.
    EXPECT_EQ(rows[11].substr(23, 35),
              std::string(7, ' ') + "all RUX*.TMP files ?" + std::string(8, ' '));
    // Two buttons of ten columns, two apart, centred on the third row from the bottom.
    EXPECT_EQ(rows[14].substr(29, 22).find("Yes"), 3u);
    // The buttons take 10 + 2 + 10 = 22 of the 40 columns, so the first starts at 20 + 9 = 29 and
    // the second at 29 + 12 = 41. "No" is centred in ten columns and starts at offset 4.
    EXPECT_EQ(rows[14].substr(41, 10).find("No"), 4u);
}

TEST(MessageBox, ResultsAndTitles) {
    struct Case {
        const char* Name;
        std::uint16_t Options;
        std::vector<std::uint16_t> Keys;
        std::uint16_t Expected;
        const char* Title;
    };
    const Case cases[] = {
        {"Enter on OK", mfError | mfOKButton, {kbEnter}, cmOK, " Error "},
        {"Esc on an OK box", mfInformation | mfOKButton, {kbEsc}, cmCancel, " Information "},
        {"N answers No", mfConfirmation | mfYesButton | mfNoButton, {Key('n')}, cmNo, " Confirm "},
        {"Tab to the second button and Enter",
         mfWarning | mfOKCancel,
         {kbTab, kbEnter},
         cmCancel,
         " Warning "},
        {"Y in a Yes/No/Cancel box",
         mfConfirmation | mfYesNoCancel,
         {Key('y')},
         cmYes,
         " Confirm "},
    };
    for (const Case& c : cases) {
        RecordingApp app;
        std::string top;
        // Row 8 is the top edge of the box, where the title stands. If the callback does not run,
        // top stays empty and the title check fails.
        app.OnFirstModal = [&] { top = app.Row(8); };
        for (std::uint16_t k : c.Keys)
            app.Queue(k);
        EXPECT_EQ(MessageBox(c.Options, "Error %d renaming file", 5), c.Expected) << c.Name;
        EXPECT_NE(top.find(c.Title), std::string::npos) << c.Name;
    }
}

TEST(MessageBox, FormatsLikePrintf) {
    RecordingApp app;
    std::string line;
    app.OnFirstModal = [&] {
        // Row 10 holds the first text line of a box whose top edge is on row 8.
        line = app.Row(10);
        app.Queue(kbEnter);
    };
    MessageBox(mfError | mfOKButton, "Error %d deleting %s", 5, "C:\\A.TXT");
    EXPECT_NE(line.find("Error 5 deleting C:\\A.TXT"), std::string::npos);
}

// The string is both input and output: it is written back only when the box ends with cmOK. The
// first typed character replaces the whole initial text, and of the 16 letters in the third case
// the limit of 12 keeps A to L.
TEST(InputBox, TypedTextReplacesTheInitialOneAndCancelKeepsIt) {
    struct Case {
        const char* Name;
        std::string Typed;
        std::uint16_t EndKey;
        std::uint16_t Result;
        std::string Expected;
    };
    const Case cases[] = {
        {"OK takes the typed text", "*.txt", kbEnter, cmOK, "*.txt"},
        {"Esc keeps the initial text", "*.txt", kbEsc, cmCancel, "*.*"},
        {"the limit cuts the typing", "ABCDEFGHIJKLMNOP", kbEnter, cmOK, "ABCDEFGHIJKL"},
        {"Enter alone keeps the initial text", "", kbEnter, cmOK, "*.*"},
    };
    for (const Case& c : cases) {
        RecordingApp app;
        std::string s = "*.*";
        std::vector<std::string> rows;
        app.OnFirstModal = [&] { rows = app.Rows(); };
        QueueText(app, c.Typed);
        app.Queue(c.EndKey);
        TRect r(0, 0, 35, 8);
        // Integer division gives (80 - 35) / 2 = 22 and (23 - 8) / 2 = 7. The desktop starts below
        // the menu bar, so desktop row 7 is screen row 8.
        r.Move((TProgram::DeskTop->Size.X - 35) / 2, (TProgram::DeskTop->Size.Y - 8) / 2);
        EXPECT_EQ(InputBoxRect(r, "Tag per wildcard", "Wildcard", s, 12), c.Result) << c.Name;
        EXPECT_EQ(s, c.Expected) << c.Name;
        // The box at desktop (22, 7): the title on its top row, label and line on row 2.
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_NE(rows[8].find(" Tag per wildcard "), std::string::npos);
        EXPECT_EQ(rows[10].substr(22 + 3, 8), "Wildcard");
        // The rows are captured before the queued keys take effect, so the line still shows the
        // initial text in every case.
        EXPECT_EQ(rows[10].substr(22 + 13, 3), "*.*");
    }
}

// Adding "A:\" again moves it behind "C:\TMP" instead of storing it twice, and the empty string is
// not stored. That leaves C:\TMP, A:\, D:\OUT, with the oldest at index 0.
TEST(History, ListsKeepTheNewestLastWithoutDuplicates) {
    ClearHistory();
    for (const char* s : {"A:\\", "C:\\TMP", "", "A:\\", "D:\\OUT"})
        HistoryAdd(110, s);
    ASSERT_EQ(HistoryCount(110), 3);
    EXPECT_EQ(HistoryStr(110, 0), "C:\\TMP");
    EXPECT_EQ(HistoryStr(110, 1), "A:\\");
    EXPECT_EQ(HistoryStr(110, 2), "D:\\OUT");
    // An index past the end gives an empty string.
    EXPECT_EQ(HistoryStr(110, 3), "");
    EXPECT_EQ(HistoryCount(111), 0);
    for (int i = 0; i < HistoryLimit + 5; ++i)
        HistoryAdd(111, std::to_string(i));
    EXPECT_EQ(HistoryCount(111), HistoryLimit);
    // Five entries more than the limit were added, so "0" to "4" were dropped from the front.
    EXPECT_EQ(HistoryStr(111, 0), "5");
    ClearHistory();
}

TEST(History, ButtonRecordsTheLineAndThePopupChoosesAnOlderEntry) {
    ClearHistory();
    RecordingApp app;
    auto* d = new TDialog(TRect(0, 0, 60, 10), "Copy File(s) with decoding");
    auto* line = new TInputLine(TRect(14, 2, 56, 3), 80);
    d->Insert(line);
    d->Insert(new TLabel(TRect(1, 2, 14, 3), "~D~estination", line));
    auto* history = new THistory(TRect(56, 2, 59, 3), line, 110);
    d->Insert(history);
    d->Insert(new TButton(TRect(31, 4, 43, 6), "~O~K", cmOK, bfDefault));
    d->SelectNext(false);

    QueueText(app, "A:\\FIRST");
    app.Queue(kbEnter);
    // The dialog survives ExecView, so the same object is run twice and inserted a third time
    // below.
    EXPECT_EQ(TProgram::DeskTop->ExecView(d), cmOK);
    QueueText(app, "A:\\SECOND");
    app.Queue(kbEnter);
    EXPECT_EQ(TProgram::DeskTop->ExecView(d), cmOK);
    ASSERT_EQ(HistoryCount(110), 2);

    // Down in the line opens the list, newest first, with the entry before the line's own
    // text focused; one more Down goes further back.
    TProgram::DeskTop->Insert(d);
    line->Focus();
    app.Flush();
    std::string icon =
        app.Row(history->MakeGlobal(TPoint(0, 0)).Y)
            .substr(static_cast<std::size_t>(history->MakeGlobal(TPoint(0, 0)).X), 3);
    EXPECT_EQ(icon, "\xDE\x19\xDD");
    QueueText(app, "C:\\THIRD");
    // The first Down records the typed text and shows THIRD, SECOND, FIRST with SECOND focused.
    // The second Down moves to FIRST, and Enter copies it into the line.
    app.Queue(kbDown);
    app.Queue(kbDown);
    app.Queue(kbEnter);
    // The dialog is only inserted here, not executed, so the queued keys are handled by this call.
    app.Pump();
    EXPECT_EQ(line->Data, "A:\\FIRST");
    EXPECT_EQ(HistoryCount(110), 3); // opening the list recorded the typed text
    ClearHistory();
}

TEST(ListBox, ExchangesTheCollectionAndTheFocusedItem) {
    RecordingApp app;
    // The collection keeps its strings sorted, so the insertion order below ends up as A:, C:, D:,
    // F:. Index 2 is therefore "D:".
    TStringCollection drives(26, 0);
    for (const char* s : {"D:", "A:", "F:  SERVER\\SHARE", "C:"})
        drives.InsertStr(s);
    auto* d = new TDialog(TRect(0, 0, 53, 13), "Select Drive");
    auto* bar = new TScrollBar(TRect(50, 3, 51, 9));
    d->Insert(bar);
    auto* box = new TListBox(TRect(2, 3, 50, 9), 1, bar);
    d->Insert(box);
    TProgram::DeskTop->Insert(d);
    EXPECT_EQ(box->DataSize(), sizeof(TListBoxRec));
    TListBoxRec in{&drives, 2};
    box->SetData(&in);
    EXPECT_EQ(box->Range, 4);
    EXPECT_EQ(box->GetText(2, 20), "D:");
    // The second argument limits the length of the returned text.
    EXPECT_EQ(box->GetText(3, 5), "F:  S");
    EXPECT_EQ(box->GetText(9, 20), "");
    box->Focus();
    app.Press(kbDown);
    TListBoxRec out{};
    box->GetData(&out);
    // The record carries the pointer itself, so the caller gets back the very collection it passed
    // in.
    EXPECT_EQ(out.Items, &drives);
    EXPECT_EQ(out.Selection, 3);
    app.Flush();
    const TPoint at = box->MakeGlobal(TPoint(0, 0));
    EXPECT_EQ(app.Row(at.Y).substr(static_cast<std::size_t>(at.X), 4), " A: ");
    // Another list replaces the shown one; the box owns neither.
    box->NewList(nullptr);
    EXPECT_EQ(box->Range, 0);
}
