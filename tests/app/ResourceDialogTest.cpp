/*
 * The tests load dialogs from the resource file and check them in two ways. The layout test
 * compares the title, size, control types, positions and focus with literal tables, without
 * running the dialogs. The others queue keys first and then call ExecuteDialog, which takes its
 * input from that queue and returns the closing command. Data passes through a raw byte record
 * whose layout follows the order of the controls, so a change to a dialog's controls also moves
 * the offsets used here.
 */
#include "AppTestSupport.h"

#include "tv/FormatStr.h"
#include "tv/TButton.h"
#include "tv/TCheckBoxes.h"
#include "tv/TDialog.h"
#include "tv/THistory.h"
#include "tv/TInputLine.h"
#include "tv/TLabel.h"
#include "tv/TParamText.h"
#include "tv/TRadioButtons.h"
#include "tv/TResourceFile.h"
#include "tv/TStaticText.h"

#include <cstring>
#include <typeinfo>
#include <vector>

using apptest::AppFixture;

namespace {

struct ControlDef {
    // A reference is enough, since the objects typeid yields live until the program ends.
    const std::type_info& Type;
    TRect Bounds; // left, top, right, bottom
    bool Focused;
};

// Takes a width and height and turns them into the exclusive right and bottom edges TRect holds:
// Box(2, 5, 12, 2) is {2, 5, 14, 7}.
TRect Box(int l, int t, int w, int h) {
    return {l, t, l + w, t + h};
}

// Gives null when the resource is not a dialog, so callers assert on the result before using it.
TDialog* LoadDialog(const char* key) {
    return dynamic_cast<TDialog*>(ResourceFile->Get(key));
}

// The subviews in insertion order (the frame first), without the frame.
std::vector<TView*> Controls(TDialog* d) {
    std::vector<TView*> all;
    d->ForEach([&all](TView* v) { all.push_back(v); });
    // ForEach runs from the front view to the back one, the reverse of insertion order, so the
    // list is turned round. The frame, inserted first, then stands at the beginning.
    std::vector<TView*> controls(all.rbegin(), all.rend());
    controls.erase(controls.begin()); // the frame
    return controls;
}

void ExpectLayout(const char* key, const char* title, TPoint size,
                  const std::vector<ControlDef>& defs) {
    std::unique_ptr<TDialog> d(LoadDialog(key));
    // A failed ASSERT leaves only this helper, so the calling test still goes on to its next
    // dialog.
    ASSERT_NE(d, nullptr) << key;
    EXPECT_EQ(d->Title, title);
    EXPECT_EQ(d->Size, size);
    EXPECT_TRUE(d->Options & ofCentered);
    std::vector<TView*> controls = Controls(d.get());
    // The loop below indexes both lists together, so unequal lengths have to stop here.
    ASSERT_EQ(controls.size(), defs.size()) << key;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        SCOPED_TRACE(std::string(key) + " control " + std::to_string(i + 1));
        // typeid compares the exact class: a control of a derived class would not pass.
        EXPECT_EQ(typeid(*controls[i]), defs[i].Type);
        EXPECT_EQ(controls[i]->GetBounds(), defs[i].Bounds);
        // Checked for each control, so the expected one must be current and the others must not
        // be.
        EXPECT_EQ(d->Current == controls[i], defs[i].Focused);
    }
}

// The record of an input line of n characters: a length byte and n positions.
std::string LineText(const std::uint8_t* field) {
    // The first byte gives the length and the bytes after the text are ignored: {3, '*', '.', '*',
    // 0} gives "*.*".
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

} // namespace

// The order of the entries matters as much as their positions: moving a label in front of its
// input line would fail here although the screen looked the same.
TEST_F(AppFixture, ResourceDialogsHaveTheirControlsInTabOrder) {
    ExpectLayout("ConfirmDelete", "Confirm Deletion", {60, 8},
                 {{typeid(TParamText), Box(2, 2, 56, 2), false},
                  {typeid(TButton), Box(32, 5, 12, 2), true},
                  {typeid(TButton), Box(46, 5, 12, 2), false}});
    ExpectLayout("DeleteWhich", "Delete Which?", {41, 10},
                 {{typeid(TStaticText), Box(2, 2, 36, 2), false},
                  {typeid(TButton), Box(1, 7, 12, 2), true},
                  {typeid(TButton), Box(14, 7, 12, 2), false},
                  {typeid(TButton), Box(27, 7, 12, 2), false}});
    ExpectLayout("CopyDialog", "Copy File(s) with decoding", {60, 7},
                 {{typeid(TInputLine), Box(14, 2, 42, 1), true},
                  {typeid(TLabel), Box(1, 2, 13, 1), false},
                  {typeid(THistory), Box(56, 2, 3, 1), false},
                  {typeid(TButton), Box(31, 4, 12, 2), false},
                  {typeid(TButton), Box(45, 4, 12, 2), false}});
    ExpectLayout("DisplayPref", "Display Preferences", {43, 20},
                 {{typeid(TInputLine), Box(13, 2, 14, 1), true},
                  {typeid(TLabel), Box(2, 2, 10, 1), false},
                  {typeid(TCheckBoxes), Box(2, 4, 24, 1), false},
                  {typeid(TRadioButtons), Box(2, 7, 15, 4), false},
                  {typeid(TLabel), Box(2, 6, 8, 1), false},
                  {typeid(TRadioButtons), Box(2, 13, 16, 2), false},
                  {typeid(TLabel), Box(2, 12, 15, 1), false},
                  {typeid(TRadioButtons), Box(23, 7, 16, 2), false},
                  {typeid(TLabel), Box(23, 6, 13, 1), false},
                  {typeid(TCheckBoxes), Box(23, 11, 16, 5), false},
                  {typeid(TLabel), Box(23, 10, 15, 1), false},
                  {typeid(TButton), Box(7, 17, 12, 2), false},
                  {typeid(TButton), Box(22, 17, 12, 2), false}});
    ExpectLayout("SearchDialog", "Search Criteria", {50, 8},
                 {{typeid(TInputLine), Box(20, 2, 14, 1), true},
                  {typeid(TLabel), Box(2, 2, 18, 1), false},
                  {typeid(TInputLine), Box(20, 3, 28, 1), false},
                  {typeid(TLabel), Box(2, 3, 18, 1), false},
                  {typeid(TButton), Box(10, 5, 10, 2), false},
                  {typeid(TButton), Box(24, 5, 10, 2), false}});
}

TEST_F(AppFixture, DisplayPreferencesAreEditedWithKeys) {
    Start();
    TDialog* d = LoadDialog("DisplayPref");
    ASSERT_NE(d, nullptr);
    // The mask takes 13 bytes, a length and 12 characters, and the five groups of boxes and
    // buttons take a 16-bit word each: 13 + 5 * 2 = 23.
    ASSERT_EQ(d->DataSize(), 23u);
    std::uint8_t rec[23] = {};
    rec[0] = 3;
    std::memcpy(rec + 1, "*.*", 3);
    const std::uint16_t fields = 0x00FF;
    // The display fields are the last of the five words, at 13 + 4 * 2 = 21. Bits 0 to 7 start
    // set, so that turning one off can be told from losing the rest.
    std::memcpy(rec + 21, &fields, 2);

    Type("*.txt");        // the first key replaces the whole mask
    Term->FeedKey(kbTab); // show hidden
    Term->FeedKey(' ');
    Term->FeedKey(kbTab); // sort by
    Term->FeedKey(kbDown);
    Term->FeedKey(kbDown);  // size
    Term->FeedKey(kbAltG);  // descending, by its hot key
    Term->FeedKey(kbTab);   // display case
    Term->FeedKey(kbDown);  // upper case
    Term->FeedKey(kbTab);   // display fields
    Term->FeedKey(' ');     // size off
    Term->FeedKey(kbEnter); // the default button
    // The record is both input and output: the dialog starts from its values and, on cmOK, writes
    // the edited ones back. The keys are queued beforehand because the call returns only when the
    // dialog has closed.
    EXPECT_EQ(App->ExecuteDialog(d, rec), cmOK);

    EXPECT_EQ(LineText(rec), "*.txt");
    std::uint16_t words[5];
    // Copied out because offset 13 is odd, and a 16-bit read through a cast pointer would be
    // misaligned.
    std::memcpy(words, rec + 13, sizeof words);
    EXPECT_EQ(words[0], 1);      // show hidden
    // A group of radio buttons stores the index of the chosen one: two steps down from 0 give 2.
    EXPECT_EQ(words[1], 2);      // size
    EXPECT_EQ(words[2], 1);      // descending
    EXPECT_EQ(words[3], 1);      // upper case
    // Check boxes store one bit each, and Space flips the first: 0x00FF becomes 0x00FE.
    EXPECT_EQ(words[4], 0x00FE); // size off, the rest kept
}

TEST_F(AppFixture, EscapeLeavesTheRecordAlone) {
    Start();
    TDialog* d = LoadDialog("DisplayPref");
    ASSERT_NE(d, nullptr);
    std::uint8_t rec[23] = {3, '*', '.', '*'};
    std::uint8_t before[23];
    std::memcpy(before, rec, sizeof rec);
    // The typed text changes the input line on the screen, so an unchanged record shows that
    // cancelling does not copy the controls back.
    Type("abc");
    Term->FeedKey(kbEsc);
    EXPECT_EQ(App->ExecuteDialog(d, rec), cmCancel);
    EXPECT_EQ(std::memcmp(rec, before, sizeof rec), 0);
}

TEST_F(AppFixture, CopyAndSearchDialogsTakeTypedText) {
    Start();
    TDialog* copy = LoadDialog("CopyDialog");
    ASSERT_NE(copy, nullptr);
    // One length byte and 80 characters.
    ASSERT_EQ(copy->DataSize(), 81u);
    std::uint8_t dest[81] = {};
    Type("T:\\OUT");
    Term->FeedKey(kbEnter);
    EXPECT_EQ(App->ExecuteDialog(copy, dest), cmOK);
    EXPECT_EQ(LineText(dest), "T:\\OUT");

    TDialog* search = LoadDialog("SearchDialog");
    ASSERT_NE(search, nullptr);
    // The mask comes first with 13 bytes, a length and 12 characters; the directory follows at
    // offset 13 with a length and 79 characters.
    ASSERT_EQ(search->DataSize(), 13u + 80u);
    std::uint8_t rec[93] = {};
    Type("*.TXT");
    Term->FeedKey(kbTab);
    Type("T:\\DOCS");
    Term->FeedKey(kbAltF); // back to the mask by its label's hot key
    // Going back to the line selects its text, and a typed character would replace it all. End
    // drops the selection, so the X is appended to "*.TXT".
    Term->FeedKey(kbEnd);
    Type("X");
    Term->FeedKey(kbEnter);
    EXPECT_EQ(App->ExecuteDialog(search, rec), cmOK);
    EXPECT_EQ(LineText(rec), "*.TXTX");
    EXPECT_EQ(LineText(rec + 13), "T:\\DOCS");
}

TEST_F(AppFixture, QuestionDialogsAnswerByHotKeyAndSpace) {
    Start();
    struct Case {
        const char* Key;
        std::vector<std::uint16_t> Keys;
        std::uint16_t Result;
    };
    // Letters work without Alt here because the focus is on a button, which takes no text. In the
    // fifth case two Tabs lead from the first button to the third, and Space presses it.
    const Case cases[] = {
        {"ConfirmDelete", {' '}, cmYes}, // the focused Yes button
        {"ConfirmDelete", {'n'}, cmNo},
        {"ConfirmDelete", {kbEsc}, cmCancel},
        {"DeleteWhich", {'u'}, cmNo}, // "C~u~rrent"
        {"DeleteWhich", {kbTab, kbTab, ' '}, cmCancel},
        {"DeleteWhich", {kbAltT}, cmYes},
    };
    for (const Case& c : cases) {
        // Loaded anew for each case, since every run starts from the button focused in the
        // resource.
        TDialog* d = LoadDialog(c.Key);
        ASSERT_NE(d, nullptr);
        for (std::uint16_t k : c.Keys)
            Term->FeedKey(k);
        EXPECT_EQ(App->ExecuteDialog(d, nullptr), c.Result) << c.Key << " " << c.Keys.front();
    }
}

TEST_F(AppFixture, ConfirmDeleteShowsItsTwoParameters) {
    Start();
    TDialog* d = LoadDialog("ConfirmDelete");
    ASSERT_NE(d, nullptr);
    // The array itself serves as the dialog's record, one element for each parameter of the text,
    // in order.
    TFormatParam params[2] = {"T:\\README.TXT", "(File marked as Read-Only)"};
    std::string shown;
    // No key is queued, so the first request for input finds the queue dry: the probe copies the
    // screen, then GetEvent sends cmCancel, the result expected below.
    App->OnDry = [&] {
        for (int y = 0; y < 25; ++y)
            shown += Row(y) + "\n";
    };
    EXPECT_EQ(App->ExecuteDialog(d, params), cmCancel);
    // Each row ends in a newline, so this match also proves that the prompt and the path share one
    // row.
    EXPECT_NE(shown.find("Please confirm deletion of: T:\\README.TXT"), std::string::npos) << shown;
    EXPECT_NE(shown.find("(File marked as Read-Only)"), std::string::npos) << shown;
}
