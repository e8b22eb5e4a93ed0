/*
 * Checks picture validation at two levels. Table tests call TPXPictureValidator directly and
 * compare its result and the text it leaves behind. The later tests put a QuietPicture behind an
 * input line in a dialog, feed keys or clicks through tvtest::TestApp, and use the error count to
 * tell a refusal from a check that passed or never ran. In those tests the application is created
 * before the dialog, and the input for a modal run is queued before ExecView.
 */
#include "ControlsTestSupport.h"

#include "tv/TPXPictureValidator.h"

#include <gtest/gtest.h>

namespace {

struct PictureCase {
    // Input and Output are both given because a picture may rewrite the text, by changing case or
    // filling in literals.
    const char* Pic;
    const char* Input;
    bool AutoFill;
    TPicResult Result;
    const char* Output; // the input as the picture leaves it
};

// Turns a result into a word so that a failed comparison prints something readable.
const char* Name(TPicResult r) {
    switch (r) {
    case TPicResult::prComplete: return "complete";
    case TPicResult::prIncomplete: return "incomplete";
    case TPicResult::prEmpty: return "empty";
    case TPicResult::prError: return "error";
    case TPicResult::prSyntax: return "syntax";
    case TPicResult::prAmbiguous: return "ambiguous";
    case TPicResult::prIncompNoFill: return "incomplete, no fill";
    }
    // Reached only by a value that matches none of the cases above.
    return "?";
}

// A validator that counts its error reports instead of showing a box.
class QuietPicture : public TPXPictureValidator {
public:
    using TPXPictureValidator::TPXPictureValidator;
    // Counting instead of showing a box keeps a refusal from starting a modal view that would wait
    // for input.
    void Error() override { ++Errors; }
    int Errors = 0;
};

// A dialog with an input line that such a validator checks.
struct PictureDialog {
    // Plain pointers with no destructor: the tests that run the dialog with ExecView delete it
    // themselves.
    TDialog* Dialog;
    QuietPicture* Picture;
    TInputLine* Line;
};

PictureDialog MakePictureDialog(const TRect& bounds, const char* picture, bool autoFill,
                                const TRect& lineBounds = TRect(2, 2, 20, 3), int maxLen = 10) {
    PictureDialog p{new TDialog(bounds, "V"), new QuietPicture(picture, autoFill), nullptr};
    // The line is built after the aggregate because its constructor takes the validator stored in
    // Picture.
    p.Line = new TInputLine(lineBounds, maxLen, p.Picture);
    p.Dialog->Insert(p.Line);
    return p;
}

} // namespace

TEST(PictureValidator, PictureTable) {
    using R = TPicResult;
    // Rows are grouped by picture feature, often with a near miss beside a match. For "##-##" the
    // text "12" is incomplete either way, but becomes "12-" with filling on and stays "12" with it
    // off. "[#]#" takes one or two digits and rejects three. The last four pictures are malformed,
    // so they give a syntax result and leave the input alone.
    const PictureCase cases[] = {
        {"###", "123", false, R::prComplete, "123"},
        {"###", "12", false, R::prIncomplete, "12"},
        {"###", "12a", false, R::prError, "12a"},
        {"###", "1234", false, R::prError, "1234"},
        {"###", "", false, R::prEmpty, ""},
        {"???", "aB\xA0", false, R::prComplete, "aB\xA0"},
        {"?", "1", false, R::prError, "1"},
        {"&&", "a\xA0", false, R::prComplete, "A\x80"},
        {"!@", "ab", false, R::prComplete, "Ab"},
        {"@", "%", false, R::prComplete, "%"},
        {"ABC", "abc", false, R::prComplete, "ABC"},
        {"##-##", "12", true, R::prIncomplete, "12-"},
        {"##-##", "12", false, R::prIncomplete, "12"},
        {"##-##", "12-34", false, R::prComplete, "12-34"},
        {"##-##", "1234", false, R::prError, "1234"},
        {"[#]#", "1", false, R::prComplete, "1"},
        {"[#]#", "12", false, R::prComplete, "12"},
        {"[#]#", "123", false, R::prError, "123"},
        {"*#", "12345", false, R::prComplete, "12345"},
        {"*3#", "12", false, R::prIncomplete, "12"},
        {"*3#", "123", false, R::prComplete, "123"},
        {"*3#", "1234", false, R::prError, "1234"},
        {"{#,?}", "x", false, R::prComplete, "x"},
        {"{#,?}", "-", false, R::prError, "-"},
        {"#,??", "ab", false, R::prComplete, "ab"},
        {"#;*#", "1*2", false, R::prComplete, "1*2"},
        {"#;*#", "1x2", false, R::prError, "1x2"},
        {"@*[@]", "a", false, R::prComplete, "a"},
        {"@*[@]", "C:\\DOS\\EDIT.COM %s", false, R::prComplete, "C:\\DOS\\EDIT.COM %s"},
        {"[(###) ]###-####", "(555) 123-4567", false, R::prComplete, "(555) 123-4567"},
        {"[(###) ]###-####", "123-4567", false, R::prComplete, "123-4567"},
        {"{##}:{##}", "12", true, R::prIncomplete, "12:"},
        {"*{&}", "abc", false, R::prComplete, "ABC"},
        {"{#", "1", false, R::prSyntax, "1"},
        {"#;", "1", false, R::prSyntax, "1"},
        {"#*", "1", false, R::prSyntax, "1"},
        {"#]", "1", false, R::prSyntax, "1"},
    };
    for (const PictureCase& c : cases) {
        // Filling is off in the constructor; each row passes its own choice to Picture instead.
        TPXPictureValidator v(c.Pic, false);
        // Picture edits the string it is given, so each row works on a copy.
        std::string input = c.Input;
        const TPicResult r = v.Picture(input, c.AutoFill);
        // Wrapping one side in std::string compares the words themselves, not two pointers.
        EXPECT_EQ(Name(r), std::string(Name(c.Result))) << c.Pic << " / " << c.Input;
        EXPECT_EQ(input, c.Output) << c.Pic << " / " << c.Input;
    }
}

TEST(PictureValidator, ValidAndValidInput) {
    struct Case {
        const char* Pic;
        const char* Input;
        bool ValidInput;
        bool Valid;
    };
    const Case cases[] = {
        {"###", "12", true, false}, // a prefix may be typed but is not complete
        {"###", "123", true, true},
        {"###", "1a", false, false},
        {"###", "", true, true}, // an empty text passes; a validator that refuses it says so
        {"&&&", "ab", true, false},
        {"{#", "1", true, false}, // a broken picture refuses nothing while typing
    };
    for (const Case& c : cases) {
        TPXPictureValidator v(c.Pic, false);
        std::string s = c.Input;
        // IsValidInput gets the copy and IsValid the original literal, so nothing the first call
        // does to s can affect the second.
        EXPECT_EQ(v.IsValidInput(s, true), c.ValidInput) << c.Pic << " / " << c.Input;
        EXPECT_EQ(v.IsValid(c.Input), c.Valid) << c.Pic << " / " << c.Input;
    }
    // A malformed picture is already flagged in Status after construction, before any text is
    // checked.
    EXPECT_EQ(TPXPictureValidator("{#", false).Status, vsSyntax);
    EXPECT_EQ(TPXPictureValidator("##", false).Status, vsOk);
}

TEST(PictureValidator, InputLineRefusesAndFillsAsTyped) {
    tvtest::TestApp app;
    auto [d, v, line] = MakePictureDialog(TRect(0, 0, 30, 5), "##-##", true);
    // Makes a control current before typing starts, so that the keys pressed below reach the line.
    d->SelectNext(false);
    TProgram::DeskTop->Insert(d);
    for (char c : std::string("1a2x3"))
        app.Press(static_cast<std::uint8_t>(c));
    // Step by step: 1 gives "1", a is refused, 2 gives "12-" with the dash filled in, x is
    // refused, and 3 gives "12-3".
    EXPECT_EQ(line->Data, "12-3"); // letters refused, the dash typed by the picture

    // The check on leaving: an incomplete text is refused, the line keeps the focus.
    EXPECT_FALSE(line->Valid(cmOK));
    EXPECT_EQ(v->Errors, 1);
    // Cancelling passes although "12-3" is still incomplete. The 4 then completes "12-34", so cmOK
    // passes as well and the error count stays at 1.
    EXPECT_TRUE(line->Valid(cmCancel));
    app.Press('4');
    EXPECT_TRUE(line->Valid(cmOK));
    EXPECT_EQ(v->Errors, 1);
}

TEST(PictureValidator, RefusedFieldKeepsTheDialogOpen) {
    tvtest::TestApp app;
    auto [d, v, line] = MakePictureDialog(TRect(0, 0, 40, 8), "###", false);
    d->Insert(new TButton(TRect(2, 4, 12, 6), "O~K~", cmOK, bfDefault));
    d->SelectNext(false);
    // Enter with two digits is refused; a third digit and Enter close the dialog.
    for (std::uint16_t k :
         {std::uint16_t('1'), std::uint16_t('2'), kbEnter, std::uint16_t('3'), kbEnter})
        app.Queue(k);
    // The modal loop reads the keys queued above. The first Enter finds "12", which adds one error
    // and leaves the dialog running; the second finds "123" and ends it with cmOK. If the first
    // had closed the dialog, Data would be "12".
    EXPECT_EQ(TProgram::DeskTop->ExecView(d), cmOK);
    EXPECT_EQ(line->Data, "123");
    EXPECT_EQ(v->Errors, 1);
    // The dialog outlives ExecView, which is why Data could still be read above and why it is
    // deleted here.
    delete d;
}

TEST(PictureValidator, FieldValidatedWhenItLosesTheFocus) {
    tvtest::TestApp app;
    auto [d, v, command] =
        MakePictureDialog(TRect(0, 0, 40, 8), "###", false, TRect(2, 2, 30, 3), 255);
    // This option makes the line check its text when it loses the focus, not just when the dialog
    // closes.
    command->Options |= ofValidate;
    // A second line gives Tab somewhere to go; with no other control, a kept focus would prove
    // nothing.
    auto* other = new TInputLine(TRect(2, 3, 30, 4), 10);
    d->Insert(other);
    d->SelectNext(false);
    TProgram::DeskTop->Insert(d);
    app.Press('1');
    app.Press(kbTab);
    // With only "1" typed, Tab is refused and counted once. After 2 and 3 the text is "123", so
    // the next Tab moves on without another error.
    EXPECT_TRUE(command->GetState(sfFocused));
    EXPECT_EQ(v->Errors, 1);
    app.Press('2');
    app.Press('3');
    app.Press(kbTab);
    EXPECT_TRUE(other->GetState(sfFocused));
    EXPECT_EQ(v->Errors, 1);
}

TEST(PictureValidator, CancelClosesWithoutValidatingTheField) {
    // A refused field that validates on losing the focus lets Esc and a click on Cancel through.
    for (bool byMouse : {false, true}) {
        tvtest::TestApp app;
        auto [d, v, line] = MakePictureDialog(TRect(0, 0, 40, 8), "###", false);
        line->Options |= ofValidate;
        d->Insert(new TButton(TRect(2, 4, 12, 6), "O~K~", cmOK, bfDefault));
        auto* cancel = new TButton(TRect(14, 4, 24, 6), "Cancel", cmCancel, bfNormal);
        d->Insert(cancel);
        d->SelectNext(false);
        // The dialog is inserted for a while so that the 1 reaches the line and MakeGlobal can
        // give screen coordinates. It is removed again before ExecView runs it.
        TProgram::DeskTop->Insert(d);
        app.Press('1');
        // Three columns into the top row of the button, which is column 17, row 4 of the dialog.
        const TPoint at = cancel->MakeGlobal(TPoint(3, 0));
        TProgram::DeskTop->Remove(d);
        if (byMouse)
            app.QueueClick(at.X, at.Y);
        else
            app.Queue(kbEsc);
        EXPECT_EQ(TProgram::DeskTop->ExecView(d), cmCancel) << byMouse;
        // The line still holds the incomplete "1", so a count of zero shows that neither way of
        // cancelling reported it.
        EXPECT_EQ(v->Errors, 0) << byMouse;
        delete d;
    }
}
