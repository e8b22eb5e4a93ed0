/*
 * Drives input lines, static and parameter texts, clusters, buttons, labels and whole dialogs
 * through a RecordingApp, then checks their data, states and the screen rows they draw. Keys and
 * mouse actions go in through the app. With Press the view is already on the desktop, while Queue
 * stores keys ahead for a modal run that ExecView starts. Data goes in and out as records in which
 * a text is a length byte and a fixed number of positions, built by Rec. The app must exist before
 * TProgram::DeskTop is used, so tests that need the desktop create it first.
 */
#include "ControlsTestSupport.h"
#include "common/RecordingApp.h"

#include "tv/FormatStr.h"
#include "tv/Message.h"
#include "tv/TDeskTop.h"
#include "tv/TParamText.h"
#include "tv/TStaticText.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ctltest;

namespace {

// Builds a text record of maxLen + 1 bytes: the length, the text, then zeros. Rec("*.TXT", 12)
// gives 13 bytes, a 5, the five characters and seven zeros. The text must not be longer than
// maxLen, or the copy would run past the buffer.
std::string Rec(const std::string& s, int maxLen) {
    std::string r(static_cast<std::size_t>(maxLen) + 1, '\0');
    r[0] = static_cast<char>(s.size());
    std::memcpy(r.data() + 1, s.data(), s.size());
    return r;
}

// A dialog with one input line, inserted into the desktop (not modal) and focused.
struct LineFixture {
    // App is a member, so it is constructed before this body runs and the desktop is there for the
    // last step. The dialog is four columns wider than the line, which leaves two on either side.
    explicit LineFixture(int maxLen, int width = 20) {
        Dialog = new TDialog(TRect(0, 0, width + 4, 5), "Line");
        Line = new TInputLine(TRect(2, 2, 2 + width, 3), maxLen);
        Dialog->Insert(Line);
        Dialog->SelectNext(false);
        TProgram::DeskTop->Insert(Dialog);
    }
    void Keys(const std::vector<std::uint16_t>& keys, std::uint8_t shift = 0) {
        for (std::uint16_t k : keys)
            App.Press(k, shift);
    }
    RecordingApp App;
    TDialog* Dialog;
    TInputLine* Line;
};

// Going through an unsigned byte keeps characters from 0x80 up in the low byte. A signed char 0xE1
// would otherwise widen to 0xFFE1.
std::uint16_t Key(char c) {
    return static_cast<std::uint8_t>(c);
}

} // namespace

TEST(InputLine, EditingKeys) {
    struct Case {
        const char* Name;
        std::string Initial; // given by SetData, so it starts selected
        std::vector<std::uint16_t> Keys;
        std::string Expected;
        // Stays the last member, so that table rows can leave it out and get 10.
        int MaxLen = 10;
    };
    const Case cases[] = {
        {"typing into an empty line", "", {Key('a'), Key('b'), Key('c')}, "abc"},
        {"the first key replaces the selected text", "hello", {Key('x')}, "x"},
        {"Left drops the selection and moves", "hello", {kbLeft, Key('X')}, "hellXo"},
        {"Home then Del", "hello", {kbHome, kbDel}, "ello"},
        {"End then BackSpace", "hello", {kbEnd, kbBack}, "hell"},
        {"BackSpace on the selection deletes it", "hello", {kbBack}, ""},
        {"Right at the end stays", "ab", {kbEnd, kbRight, Key('c')}, "abc"},
        {"Ins switches to overwrite", "hello", {kbIns, kbHome, Key('J')}, "Jello"},
        {"Ctrl+Y clears", "hello", {kbHome, 0x0019}, ""},
        {"the maximum length holds",
         "",
         {Key('1'), Key('2'), Key('3'), Key('4'), Key('5'), Key('6')},
         "12345",
         5},
        {"Cyrillic bytes are typed as they come", "", {0x00A0, 0x00E1}, "\xA0\xE1"},
    };
    for (const Case& c : cases) {
        LineFixture f(c.MaxLen);
        std::string rec = Rec(c.Initial, c.MaxLen);
        // SetData selects the whole text and leaves the cursor at its end, and the expected
        // results build on that. A typed x replaces "hello", while Left first drops the selection
        // and steps back to position 4, so X gives "hellXo".
        f.Line->SetData(rec.data());
        f.Keys(c.Keys);
        EXPECT_EQ(f.Line->Data, c.Expected) << c.Name;
    }
}

TEST(InputLine, ShiftArrowsSelectAndTypingReplacesTheSelection) {
    LineFixture f(20);
    f.Keys({Key('a'), Key('b'), Key('c'), Key('d')});
    // The cursor is at 4 after typing. Two steps left with Shift held select positions 2 to 4, the
    // "cd" that Z then replaces.
    f.Keys({kbLeft, kbLeft}, kbLeftShift);
    EXPECT_EQ(f.Line->SelStart, 2);
    EXPECT_EQ(f.Line->SelEnd, 4);
    f.Keys({Key('Z')});
    EXPECT_EQ(f.Line->Data, "abZ");
}

TEST(InputLine, ScrollsAndShowsArrows) {
    LineFixture f(30, 8);
    std::string rec = Rec("abcdefghijklmnop", 30);
    f.Line->SetData(rec.data());
    f.App.Flush();
    // The cursor is after the end of the text, so the line shows the end and the left arrow.
    const TPoint at = f.Line->MakeGlobal(TPoint(0, 0));
    const std::string row = f.App.Row(at.Y).substr(static_cast<std::size_t>(at.X), 8);
    // The outer two columns are kept for the arrows, though the cursor may stand in the right one.
    // It is at position 16 here, so the view starts at position 10, the k, and the cursor falls on
    // the blank in column 7.
    EXPECT_EQ(row, "\x11klmnop ");
    f.Keys({kbHome});
    // At the start of the text nothing is hidden on the left, so the left arrow gives way to a
    // blank and the right one appears.
    EXPECT_EQ(f.App.Row(at.Y).substr(static_cast<std::size_t>(at.X), 8), " abcdef\x10");
}

TEST(InputLine, RecordIsLengthByteAndMaxLenPositions) {
    TInputLine line(TRect(0, 0, 10, 1), 12);
    EXPECT_EQ(line.DataSize(), 13u);
    const std::string in = Rec("*.TXT", 12);
    line.SetData(in.data());
    EXPECT_EQ(line.Data, "*.TXT");
    // Filled with a non-zero byte, so that the comparison proves GetData writes the unused
    // positions itself.
    std::string out(13, '\x55');
    line.GetData(out.data());
    EXPECT_EQ(out, in); // unused positions are zero

    // A record whose length byte is beyond the line's maximum is cut.
    std::string longRec(13, 'x');
    // The record has just 12 characters after this byte. Trusting the 200 would read far beyond
    // the buffer.
    longRec[0] = static_cast<char>(200);
    line.SetData(longRec.data());
    EXPECT_EQ(line.Data, std::string(12, 'x'));
}

TEST(StaticText, WrapsBreaksAndCentres) {
    struct Case {
        const char* Name;
        std::string Text;
        int Width;
        std::vector<std::string> Rows;
    };
    const Case cases[] = {
        {"short text", "Hello", 10, {"Hello"}},
        {"carriage return breaks", "one\rtwo", 10, {"one", "two"}},
        {"wrap at the last blank",
         "Delete all Tagged files or just the Current file?",
         36,
         {"Delete all Tagged files or just the", "Current file?"}},
        {"a long path after a word leaves the word alone",
         "Deleting C:\\VERYLONGDIRECTORY\\ANOTHERONE\\FILE.TXT",
         36,
         {"Deleting"}},
        {"a word longer than the row is cut", "ABCDEFGHIJKL", 5, {"ABCDE", "FGHIJ", "KL"}},
        {"the centre mark holds until the line break",
         "\x03one two\rthree",
         5,
         {"\x03one", "\x03two", "three"}},
    };
    for (const Case& c : cases) {
        // In the last case the centre mark is repeated on both rows wrapped from the first line
        // and does not count towards the width. The carriage return ends its effect, so "three"
        // has none.
        std::vector<std::string> rows = WrapStaticText(c.Text, c.Width);
        // For the long path just the first row is compared. How the path itself is split is left
        // open.
        if (std::string(c.Name).find("long path") != std::string::npos) rows.resize(1);
        EXPECT_EQ(rows, c.Rows) << c.Name;
    }
}

TEST(StaticText, DrawsCentredLinesOfAMessage) {
    RecordingApp app;
    auto* d = new TDialog(TRect(0, 0, 30, 6), "T");
    // Split so that the a, b and c are not read as further digits of the hex escape.
    auto* t = new TStaticText(TRect(1, 1, 21, 3), "\x03"
                                                  "abc\rleft");
    d->Insert(t);
    TProgram::DeskTop->Insert(d);
    app.Flush();
    const TPoint at = t->MakeGlobal(TPoint(0, 0));
    // 20 columns less 3 letters leave 17 blanks: 8 go to the left and the odd one to the right.
    EXPECT_EQ(app.Row(at.Y).substr(static_cast<std::size_t>(at.X), 20), "        abc         ");
    EXPECT_EQ(app.Row(at.Y + 1).substr(static_cast<std::size_t>(at.X), 20), "left                ");
}

TEST(ParamText, FormatsTheRecordItPointsTo) {
    RecordingApp app;
    auto* d = new TDialog(TRect(0, 0, 60, 8), "Confirm Deletion");
    auto* p = new TParamText(TRect(2, 2, 58, 4), "Please confirm deletion of: %s\r%s", 2);
    d->Insert(p);
    TProgram::DeskTop->Insert(d);
    // The view's record is its two parameters, not the formatted text.
    EXPECT_EQ(p->DataSize(), 2 * sizeof(TFormatParam));
    std::string path = "C:\\WORK\\A.TXT";
    // The record must stay alive until the drawing is done, because the view formats from it at
    // that time.
    TFormatParam params[2] = {TFormatParam(path.c_str()),
                              TFormatParam("(File marked as Read-Only)")};
    d->SetData(params);
    app.Flush();
    const TPoint at = p->MakeGlobal(TPoint(0, 0));
    EXPECT_EQ(app.Row(at.Y).substr(static_cast<std::size_t>(at.X), 41),
              "Please confirm deletion of: C:\\WORK\\A.TXT");
    EXPECT_EQ(app.Row(at.Y + 1).substr(static_cast<std::size_t>(at.X), 26),
              "(File marked as Read-Only)");
    // The text follows the parameters at each draw.
    TFormatParam one[1] = {TFormatParam(42)};
    TParamText counter(TRect(0, 0, 20, 1), "Files found: %d", 1);
    // Keeps hold of the caller's array, which is why changing one[0] below changes the text
    // without another SetData. The array is declared before the view and so outlives it.
    counter.SetData(one);
    EXPECT_EQ(counter.GetText(), "Files found: 42");
    one[0] = TFormatParam(43);
    EXPECT_EQ(counter.GetText(), "Files found: 43");
}

TEST(Dialog, TabOrderIsInsertionOrderAndLabelsFollowTheFocus) {
    RecordingApp app;
    PrefsDialog p = MakePrefsDialog();
    TProgram::DeskTop->Insert(p.Dialog);
    EXPECT_TRUE(p.Mask->GetState(sfFocused));
    EXPECT_TRUE(p.MaskLabel->Light);
    // The focus starts on the mask line, so these are the next three stops. Labels take no stop of
    // their own.
    const std::vector<TView*> order = {p.Hidden, p.SortBy, p.Direction};
    for (TView* v : order) {
        app.Press(kbTab);
        EXPECT_TRUE(v->GetState(sfFocused));
    }
    EXPECT_FALSE(p.MaskLabel->Light);
    app.Press(kbShiftTab);
    EXPECT_TRUE(p.SortBy->GetState(sfFocused));
}

TEST(Dialog, HotKeysOfLabelsClustersAndButtons) {
    struct Case {
        const char* Name;
        std::vector<std::uint16_t> Keys;
        std::function<bool(PrefsDialog&)> Check;
    };
    // The cases separate two kinds of hot key. Alt with a letter works wherever the focus is,
    // while a plain letter is a hot key just where the focused control does not want it as text.
    // Hence e is typed into the mask line, but d chooses an item in a cluster.
    const Case cases[] = {
        {"Alt+M focuses the mask line through its label",
         {kbTab, kbAltM},
         [](PrefsDialog& p) { return p.Mask->GetState(sfFocused); }},
        {"Alt+E marks Extension from the input line",
         {kbAltE},
         [](PrefsDialog& p) { return p.SortBy->Value == 1 && p.SortBy->GetState(sfFocused); }},
        {"a plain letter in the input line is typed, not a hot key",
         {Key('e')},
         [](PrefsDialog& p) { return p.SortBy->Value == 0 && p.Mask->Data == "e"; }},
        {"a plain letter chooses an item once a cluster is focused",
         {kbTab, Key('d')},
         [](PrefsDialog& p) { return p.SortBy->Value == 3; }},
        {"Alt+H checks the hidden box, Alt+H again clears it",
         {kbAltH, kbAltH},
         [](PrefsDialog& p) { return p.Hidden->Value == 0 && p.Hidden->GetState(sfFocused); }},
        {"Alt+T checks Attributes only",
         {kbAltT},
         [](PrefsDialog& p) { return p.Fields->Value == 8; }},
    };
    for (const Case& c : cases) {
        // A new app and dialog for each case, so marks and focus from one do not reach the next.
        RecordingApp app;
        PrefsDialog p = MakePrefsDialog();
        TProgram::DeskTop->Insert(p.Dialog);
        for (std::uint16_t k : c.Keys)
            app.Press(k);
        EXPECT_TRUE(c.Check(p)) << c.Name;
    }
}

TEST(Cluster, ArrowsSpaceAndMouse) {
    RecordingApp app;
    PrefsDialog p = MakePrefsDialog();
    TProgram::DeskTop->Insert(p.Dialog);
    p.SortBy->Focus();
    // The group has four items, numbered 0 to 3. Two steps down go from 0 to 2, and three steps up
    // pass 1 and 0 and wrap to 3.
    app.Press(kbDown);
    app.Press(kbDown);
    EXPECT_EQ(p.SortBy->Value, 2u); // moving marks a radio button
    app.Press(kbUp);
    app.Press(kbUp);
    app.Press(kbUp);
    EXPECT_EQ(p.SortBy->Value, 3u); // wraps to the last

    p.Fields->Focus();
    // In check boxes the arrows just move and Space toggles. Item 1 sets bit 0x2 and item 2 sets
    // 0x4, together 0x6. The next Space clears 0x4 again because the cursor is still on item 2.
    app.Press(kbDown);
    app.Press(Key(' '));
    app.Press(kbDown);
    app.Press(Key(' '));
    EXPECT_EQ(p.Fields->Value, 0x6u);
    app.Press(Key(' '));
    EXPECT_EQ(p.Fields->Value, 0x2u);

    // Row 0 is the first box, so the click adds bit 0x1 to the 0x2 already set.
    const TPoint size = p.Fields->MakeGlobal(TPoint(3, 0));
    app.Click(size.X, size.Y);
    EXPECT_EQ(p.Fields->Value, 0x3u);

    app.Flush();
    const TPoint at = p.Fields->MakeGlobal(TPoint(0, 0));
    EXPECT_EQ(app.Row(at.Y).substr(static_cast<std::size_t>(at.X), 10), " [X] Size ");
    EXPECT_EQ(app.Row(at.Y + 2).substr(static_cast<std::size_t>(at.X), 10), " [ ] Time ");
    // The row inside the cluster is the item number, and item 3 is the one marked by the wrap
    // above.
    const TPoint radio = p.SortBy->MakeGlobal(TPoint(0, 3));
    EXPECT_EQ(app.Row(radio.Y).substr(static_cast<std::size_t>(radio.X), 15), " (\x07) Date/Time ");
}

TEST(Dialog, RecordOfThePreferencesDialogIs23Bytes) {
    RecordingApp app;
    PrefsDialog p = MakePrefsDialog();
    EXPECT_EQ(p.Dialog->DataSize(), sizeof(PrefsRecord));
    PrefsRecord in{};
    const std::string mask = Rec("*.TXT", 12);
    // 13 bytes are the length byte and the 12 positions of the mask line.
    std::memcpy(in.Mask, mask.data(), 13);
    in.ShowHidden = 1;
    in.SortKey = 2;
    in.SortDirection = 1;
    in.DisplayCase = 1;
    in.DisplayFields = 0xB;
    p.Dialog->SetData(&in);
    EXPECT_EQ(p.SortBy->Value, 2u);
    EXPECT_EQ(p.Fields->Value, 0xBu);
    PrefsRecord out{};
    p.Dialog->GetData(&out);
    // Compares the whole record, including the unused mask positions, which both sides hold as
    // zeros.
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
    // This dialog was not put on the desktop, so the test deletes it itself.
    delete p.Dialog;
}

TEST(Dialog, EnterEscButtonsAndMouseEndTheModalRun) {
    struct Case {
        const char* Name;
        std::vector<std::uint16_t> Keys;
        std::uint16_t Expected;
    };
    const Case cases[] = {
        {"Enter in the input line presses the default button", {Key('a'), kbEnter}, cmOK},
        {"Esc cancels", {kbEsc}, cmCancel},
        {"Alt+O presses OK", {kbAltO}, cmOK},
        {"Space on the focused Cancel button", {kbShiftTab, Key(' ')}, cmCancel},
        {"Enter on a focused normal button presses it, not the default",
         {kbShiftTab, kbEnter},
         cmCancel},
        {"Enter on a cluster still presses the default", {kbTab, kbEnter}, cmOK},
    };
    for (const Case& c : cases) {
        RecordingApp app;
        PrefsDialog p = MakePrefsDialog();
        // ExecView returns only when the modal run ends, so the keys have to be waiting before it
        // starts. Shift+Tab from the mask line wraps back to Cancel, the last control.
        for (std::uint16_t k : c.Keys)
            app.Queue(k);
        EXPECT_EQ(TProgram::DeskTop->ExecView(p.Dialog), c.Expected) << c.Name;
        // ExecView leaves the dialog to the caller, who can still read it afterwards and must
        // delete it.
        delete p.Dialog;
    }

    RecordingApp app;
    PrefsDialog p = MakePrefsDialog();
    TProgram::DeskTop->Insert(p.Dialog);
    TProgram::DeskTop->Remove(p.Dialog);
    p.Dialog->Options |= ofCentered;
    // The position is worked out once the modal run has begun, because ofCentered may move the
    // dialog when it is inserted. Coordinates taken earlier could miss the button. The click needs
    // both the press and the release.
    app.OnFirstModal = [&] {
        const TPoint at = p.Cancel->MakeGlobal(TPoint(3, 0));
        app.Mouse(term::InputKind::MouseDown, at.X, at.Y, mbLeftButton);
        app.Mouse(term::InputKind::MouseUp, at.X, at.Y, 0);
    };
    EXPECT_EQ(TProgram::DeskTop->ExecView(p.Dialog), cmCancel);
    delete p.Dialog;
}

TEST(Button, DrawsTitleAndShadowAndFollowsTheCommandSet) {
    RecordingApp app;
    auto* d = new TDialog(TRect(0, 0, 30, 6), "B");
    auto* ok = new TButton(TRect(2, 2, 14, 4), "~O~K", cmOK, bfDefault);
    auto* other = new TButton(TRect(15, 2, 27, 4), "~G~o", 200, bfNormal);
    d->Insert(ok);
    d->Insert(other);
    TProgram::DeskTop->Insert(d);
    app.Flush();
    const TPoint at = ok->MakeGlobal(TPoint(0, 0));
    // The face takes 11 of the 12 columns and the shadow the last one. The lower row is shadow
    // too, starting two columns in.
    EXPECT_EQ(app.Row(at.Y).substr(static_cast<std::size_t>(at.X), 12), "     OK    \xDC");
    EXPECT_EQ(app.Row(at.Y + 1).substr(static_cast<std::size_t>(at.X), 12),
              "  " + std::string(10, '\xDF'));

    TView::DisableCommand(200);
    // Changing the command set does not by itself update the button. It is this broadcast that
    // makes it compare its command with the set and change sfDisabled.
    Message(d, evBroadcast, cmCommandSetChanged, nullptr);
    EXPECT_TRUE(other->GetState(sfDisabled));
    // The command set is shared by the views, so this also puts it back for the tests that follow.
    TView::EnableCommand(200);
    Message(d, evBroadcast, cmCommandSetChanged, nullptr);
    EXPECT_FALSE(other->GetState(sfDisabled));
}

TEST(Button, BroadcastButtonTellsItsOwner) {
    RecordingApp app;
    struct Listener : TView {
        // Broadcasts must be asked for in the mask, or the group would not pass them to this view.
        Listener() : TView(TRect(0, 0, 1, 1)) { EventMask |= evBroadcast; }
        void HandleEvent(TEvent& e) override {
            if (e.What == evBroadcast && e.Message.Command == 300) ++Heard;
        }
        int Heard = 0;
    };
    auto* d = new TDialog(TRect(0, 0, 30, 6), "B");
    auto* l = new Listener;
    d->Insert(l);
    // With bfBroadcast the command goes out as a broadcast through the owner, which hands it to
    // its subviews. The listener therefore hears it without being focused, and exactly once per
    // press.
    auto* b = new TButton(TRect(2, 2, 14, 4), "~X~", 300, bfBroadcast);
    d->Insert(b);
    TProgram::DeskTop->Insert(d);
    b->Focus();
    app.Press(Key(' '));
    EXPECT_EQ(l->Heard, 1);
}

TEST(Label, UnlinkedCaptionLeavesItsHotKeyToTheOthers) {
    RecordingApp app;
    // As in the rename dialog: the caption's marked part is the file name, not a hot key.
    auto* d = new TDialog(TRect(0, 0, 40, 7), "Rename File");
    auto* caption = new TLabel(TRect(2, 2, 18, 3), "~README.TXT~ to ", nullptr);
    d->Insert(caption);
    auto* line = new TInputLine(TRect(19, 2, 33, 3), 12);
    d->Insert(line);
    d->Insert(new TButton(TRect(4, 4, 16, 6), "~R~etry", cmOK, bfDefault));
    d->SelectNext(false);
    // Both the caption and the button mark a part that starts with R, and the caption was inserted
    // first. If the unlinked caption took the key, the button would not be pressed and cmOK would
    // not come back.
    app.Queue(kbAltR);
    EXPECT_EQ(TProgram::DeskTop->ExecView(d), cmOK);
    EXPECT_FALSE(caption->Light);
    delete d;
}

TEST(InputLine, MouseSetsTheCursorAndSelects) {
    LineFixture f(20);
    std::string rec = Rec("abcdefgh", 20);
    f.Line->SetData(rec.data());
    const TPoint at = f.Line->MakeGlobal(TPoint(0, 0));
    // Text column c is screen column at.X + 1 + c.
    f.App.Click(at.X + 1 + 3, at.Y);
    EXPECT_EQ(f.Line->CurPos, 3);
    // Equal ends mean an empty selection, so the click also dropped the one that SetData had made.
    EXPECT_EQ(f.Line->SelStart, f.Line->SelEnd);
    // Dragging from column 2 to column 5 selects "cde", the end not included. The typed dash
    // replaces it and leaves six characters.
    f.App.Drag(TPoint(at.X + 1 + 2, at.Y), TPoint(at.X + 1 + 5, at.Y));
    EXPECT_EQ(f.Line->SelStart, 2);
    EXPECT_EQ(f.Line->SelEnd, 5);
    f.App.Press(Key('-'));
    EXPECT_EQ(f.Line->Data, "ab-fgh");
    // This is text column 1. The double click selects the whole text, 0 to 6, not just the part
    // before the dash.
    f.App.DoubleClick(at.X + 2, at.Y);
    EXPECT_EQ(f.Line->SelStart, 0);
    EXPECT_EQ(f.Line->SelEnd, 6);
}

TEST(Label, HighlightColourFollowsTheLinkedControl) {
    RecordingApp app;
    PrefsDialog p = MakePrefsDialog();
    TProgram::DeskTop->Insert(p.Dialog);
    app.Flush();
    const TPoint at = p.MaskLabel->MakeGlobal(TPoint(1, 0)); // the F of "File"
    // Taken while the mask line has the focus. The test compares against this value instead of a
    // fixed colour, so a change of palette does not break it as long as the two states differ.
    const std::uint8_t lit = app.Attr(at.X, at.Y);
    app.Press(kbTab);
    EXPECT_NE(app.Attr(at.X, at.Y), lit);
    app.Press(kbShiftTab);
    EXPECT_EQ(app.Attr(at.X, at.Y), lit);
}
