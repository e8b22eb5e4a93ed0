// Storing and loading the core views: fields, subviews, peer links and damaged input.

#include "TvTestSupport.h"

#include "tv/RegisterViews.h"
#include "tv/TBackground.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TFrame.h"
#include "tv/TListViewer.h"
#include "tv/TMemoryStream.h"
#include "tv/TScrollBar.h"
#include "tv/TScroller.h"
#include "tv/TWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Writes the object into one memory stream and reads it back through a second one built from the
// bytes, so nothing but the record can carry a value across. The caller owns the result. A failed
// write is reported but does not stop the read, which is why the tests assert on the returned
// pointer before using it.
template <typename T>
std::unique_ptr<T> RoundTrip(const TStreamable& obj, std::int16_t* status = nullptr) {
    RegisterViews();
    TMemoryStream out;
    out.Put(&obj);
    EXPECT_EQ(out.Status, stOk);
    TMemoryStream in(out.Bytes());
    std::unique_ptr<T> loaded(GetAs<T>(in));
    if (status != nullptr) *status = in.Status;
    return loaded;
}

TEST(CoreStream, ViewFieldsSurvive) {
    // The negative left edge checks that coordinates keep their sign in the record.
    TView v({-3, 4, 20, 9});
    v.Cursor = {2, 1};
    v.GrowMode = gfGrowHiX | gfGrowRel;
    v.DragMode = dmLimitAll;
    v.HelpCtx = 6005;
    v.State |= sfShadow | sfCursorVis | sfFocused; // focus belongs to the run, not the record
    v.Options = ofSelectable | ofFramed | ofCentered;
    v.EventMask = 0xFFFF;
    auto loaded = RoundTrip<TView>(v);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetBounds(), v.GetBounds());
    EXPECT_EQ(loaded->Cursor, v.Cursor);
    EXPECT_EQ(loaded->GrowMode, v.GrowMode);
    EXPECT_EQ(loaded->DragMode, v.DragMode);
    EXPECT_EQ(loaded->HelpCtx, v.HelpCtx);
    // Spelled out instead of compared with v.State, because sfFocused must be missing from the
    // copy. sfVisible was already set on the view before the test added its flags.
    EXPECT_EQ(loaded->State, sfVisible | sfShadow | sfCursorVis);
    EXPECT_EQ(loaded->Options, v.Options);
    EXPECT_EQ(loaded->EventMask, v.EventMask);
}

// A window of every core kind of subview, the scroller and list linked to scroll bars.
struct Sample {
    TWindow* Window;
    TScrollBar* HBar;
    TScrollBar* VBar;
    TScroller* Scroller;
    TListViewer* List;
};

// The caller takes over Window and must delete it or insert it into a desktop. The other pointers
// refer to subviews that belong to the window, so they are dead once it is destroyed.
Sample MakeSample() {
    Sample s{};
    s.Window = new TWindow({3, 2, 50, 18}, "C:\\DOS\\*.*", 4);
    s.Window->Palette = wpCyanWindow;
    s.Window->Flags = wfMove | wfClose;
    s.Window->ZoomRect = {1, 2, 30, 12};
    s.HBar = new TScrollBar({2, 15, 20, 16});
    // StandardScrollBar puts the bar into the window itself, so no Insert follows as it does for
    // HBar.
    s.VBar = s.Window->StandardScrollBar(sbVertical | sbHandleKeyboard);
    s.Window->Insert(s.HBar);
    // Value 3, range 0 to 40, page step 10 and arrow step 2: distinct numbers, so fields swapped
    // while storing or loading would show.
    s.HBar->SetParams(3, 0, 40, 10, 2);
    s.Scroller = new TScroller({1, 1, 20, 14}, s.HBar, nullptr);
    s.Scroller->Limit = {60, 0};
    s.Window->Insert(s.Scroller);
    s.List = new TListViewer({21, 1, 45, 14}, 1, nullptr, s.VBar);
    // The range comes before the focus, so that item 12 already lies within 0 to 29.
    s.List->SetRange(30);
    s.List->FocusItem(12);
    s.Window->Insert(s.List);
    // The list was inserted last, so the scroller is selected explicitly. The test can then tell a
    // stored current view from one that merely follows the insertion order.
    s.Scroller->Select();
    return s;
}

TEST(CoreStream, WindowKeepsItsSubviewsPeerLinksAndCurrentView) {
    Sample s = MakeSample();
    std::unique_ptr<TWindow> original(s.Window);
    auto loaded = RoundTrip<TWindow>(*original);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Title, "C:\\DOS\\*.*");
    EXPECT_EQ(loaded->Number, 4);
    EXPECT_EQ(loaded->Palette, wpCyanWindow);
    EXPECT_EQ(loaded->Flags, wfMove | wfClose);
    EXPECT_EQ(loaded->ZoomRect, TRect(1, 2, 30, 12));
    ASSERT_EQ(loaded->SubViewCount(), original->SubViewCount());
    ASSERT_NE(loaded->Frame, nullptr);
    EXPECT_EQ(loaded->IndexOf(loaded->Frame), original->IndexOf(original->Frame));
    // The copies have new addresses, so each is looked up by the position its original holds. This
    // relies on the order of the subviews being kept.
    auto* scroller = dynamic_cast<TScroller*>(loaded->At(original->IndexOf(s.Scroller)));
    auto* list = dynamic_cast<TListViewer*>(loaded->At(original->IndexOf(s.List)));
    ASSERT_NE(scroller, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(scroller->HScrollBar, nullptr);
    // Compares addresses: the link must lead to the bar inside the loaded window, not to the
    // original bar or to a separate copy. A link that was null must come back null.
    EXPECT_EQ(scroller->HScrollBar, loaded->At(original->IndexOf(s.HBar)));
    EXPECT_EQ(scroller->VScrollBar, nullptr);
    EXPECT_EQ(list->VScrollBar, loaded->At(original->IndexOf(s.VBar)));
    EXPECT_EQ(scroller->Limit, TPoint(60, 0));
    EXPECT_EQ(list->Range, 30);
    EXPECT_EQ(list->Focused, 12);
    EXPECT_EQ(scroller->HScrollBar->Value, 3);
    EXPECT_EQ(scroller->HScrollBar->Max, 40);
    EXPECT_EQ(scroller->HScrollBar->PgStep, 10);
    // Both sides of the selection are checked, the group's pointer and the subview's own state
    // flag.
    EXPECT_EQ(loaded->Current, scroller);
    EXPECT_TRUE(scroller->GetState(sfSelected));
}

TEST(CoreStream, LoadedWindowDrawsLikeTheOriginal) {
    tvtest::TestApp app;
    Sample s = MakeSample();
    app.DeskTop->Insert(s.Window);
    app.Flush();
    std::vector<std::string> before;
    for (int y = 0; y < 25; ++y)
        before.push_back(app.Row(y));
    // Stored while the window is inserted and selected, so the record is made from a live view,
    // not a fresh one.
    auto loaded = RoundTrip<TWindow>(*s.Window);
    ASSERT_NE(loaded, nullptr);
    // The original goes first, so that the rows compared below can come from the copy alone. The
    // pointers in s must not be used after this.
    app.DeskTop->Destroy(s.Window);
    app.DeskTop->Insert(loaded.release());
    app.Flush();
    for (int y = 0; y < 25; ++y)
        EXPECT_EQ(app.Row(y), before[static_cast<std::size_t>(y)]) << "row " << y;
}

TEST(CoreStream, DialogDesktopAndBackgroundSurvive) {
    TDialog d({0, 0, 60, 8}, "Confirm Deletion");
    d.Options |= ofCentered;
    auto dialog = RoundTrip<TDialog>(d);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Title, "Confirm Deletion");
    EXPECT_EQ(dialog->Palette, dpGrayDialog);
    EXPECT_EQ(dialog->Flags, wfMove | wfClose);
    EXPECT_NE(dialog->Options & ofCentered, 0);
    EXPECT_NE(dialog->Frame, nullptr);

    // The desktop is built without a program around it and makes its own background. The pointer
    // to that background has to be found again among the loaded subviews.
    TDeskTop desk({0, 1, 80, 24});
    desk.Background->Pattern = '#';
    desk.TileColumnsFirst = true;
    auto loadedDesk = RoundTrip<TDeskTop>(desk);
    ASSERT_NE(loadedDesk, nullptr);
    ASSERT_NE(loadedDesk->Background, nullptr);
    EXPECT_EQ(loadedDesk->Background->Pattern, '#');
    EXPECT_TRUE(loadedDesk->TileColumnsFirst);
}

TEST(CoreStream, DamagedInputGivesAnErrorAndNoObject) {
    RegisterViews();
    Sample s = MakeSample();
    std::unique_ptr<TWindow> original(s.Window);
    TMemoryStream out;
    out.Put(original.get());
    const std::vector<std::uint8_t> bytes = out.Bytes();
    // Cut at a few places, including inside a subview and inside the title.
    for (std::size_t cut : {std::size_t{1}, std::size_t{10}, bytes.size() / 2, bytes.size() - 3}) {
        // Each stream holds just the first bytes of a good record. A cut at 1 splits the two-byte
        // type number, and a cut at 10 leaves 8 of the 22 bytes of view fields.
        TMemoryStream in(std::vector<std::uint8_t>(
            bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        TStreamable* obj = in.Get();
        EXPECT_EQ(obj, nullptr) << "cut at " << cut;
        EXPECT_NE(in.Status, stOk) << "cut at " << cut;
        // Does nothing for the expected null, and frees the object if the expectation above fails.
        delete obj;
    }
    // An unregistered type inside the group: the first subview (the frame) follows the type
    // number, the view's 22 bytes of fields and the subview count.
    std::vector<std::uint8_t> unknown = bytes;
    const std::size_t firstChild = 2 + 22 + 2;
    // Guards the offset of 26: if the record layout changes, the test stops here instead of
    // damaging some other field.
    ASSERT_EQ(unknown[firstChild], TFrame::StreamTypeId);
    // Numbers are stored low byte first, so EE 0E reads as type 0x0EEE, the value expected in
    // ErrorInfo.
    unknown[firstChild] = 0xEE;
    unknown[firstChild + 1] = 0x0E;
    TMemoryStream in(unknown);
    TStreamable* obj = in.Get();
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(in.Status, stGetError);
    EXPECT_EQ(in.ErrorInfo, 0x0EEE);
    delete obj;
}

} // namespace

namespace {

// Builds a well-formed record of groups inside one another, 28 bytes for each: 2 for the type, 22
// of fields, 2 for the subview count and 2 for the current subview. A depth of 20 gives 560 bytes.
std::vector<std::uint8_t> NestedGroups(int depth) {
    // Each group: its view fields (size 10 x 1, visible), one subview, and the innermost has none.
    const std::vector<std::uint8_t> fields = {0, 0, 0, 0, 10, 0, 1, 0, 0, 0,    0,
                                              0, 0, 0, 0, 0,  1, 0, 0, 0, 0xFF, 0};
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < depth; ++i) {
        bytes.insert(bytes.end(), {TGroup::StreamTypeId, 0});
        bytes.insert(bytes.end(), fields.begin(), fields.end());
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(i + 1 < depth ? 1 : 0), 0});
    }
    // A group's current subview is stored behind its subviews, so these numbers pile up at the
    // end, after the innermost group has been written.
    for (int i = 0; i < depth; ++i)
        bytes.insert(bytes.end(), {0, 0}); // no current subview
    return bytes;
}

} // namespace

TEST(CoreStream, SubviewCutShortLeavesNoLinkBehind) {
    RegisterViews();
    // A group that promises 65,281 subviews and holds one list viewer, cut in its column count
    // after its two scroll bar links (65,281 and 1) were read.
    const std::vector<std::uint8_t> bytes = {
        0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x01, 0xFF, 0x05, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x01, 0xFF, 0x01, 0x00, 0x00};
    ASSERT_EQ(bytes.size(), 55u);
    TMemoryStream in(bytes);
    std::unique_ptr<TStreamable> obj(in.Get());
    EXPECT_EQ(obj, nullptr);
    // The input ends in the middle of a two-byte number, so a read error is due, and neither the
    // group nor the half-read list may be handed out.
    EXPECT_EQ(in.Status, stReadError);

    // The same list viewer whole but linked to a subview that is not a scroll bar: the link
    // stays empty.
    std::vector<std::uint8_t> whole(bytes.begin(), bytes.end() - 1);
    whole[24] = 1; // one subview
    whole[25] = 0;
    // One column (2 bytes), then top item, focused item and range as zeros (4 bytes each), then
    // the group's current subview as 0 for none: 16 bytes in all.
    whole.insert(whole.end(), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    TMemoryStream again(whole);
    std::unique_ptr<TGroup> group(GetAs<TGroup>(again));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(again.Status, stOk);
    // Subviews are numbered from 1, so the list's second link, 1, names the list itself.
    auto* list = dynamic_cast<TListViewer*>(group->At(1));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->VScrollBar, nullptr);
}

TEST(CoreStream, NestingIsLimitedInsteadOfExhaustingTheStack) {
    RegisterViews();
    {
        // Modest nesting must still load, so the limit may not be lower than this.
        TMemoryStream in(NestedGroups(20));
        std::unique_ptr<TGroup> group(GetAs<TGroup>(in));
        EXPECT_EQ(in.Status, stOk);
        EXPECT_NE(group, nullptr);
    }
    // These 1,680,000 bytes are complete and well formed, so the error can only come from the
    // depth, not from missing data.
    TMemoryStream in(NestedGroups(60000));
    std::unique_ptr<TStreamable> obj(in.Get());
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(in.Status, stReadError);
}

TEST(CoreStream, ViewSizesReadAreClampedToTheWidestLine) {
    // The application has to exist first, since it provides the TProgram::DeskTop used below.
    tvtest::TestApp app;
    RegisterViews();
    TFrame frame(TRect(0, 0, 10, 5));
    TMemoryStream out;
    out.Put(&frame);
    std::vector<std::uint8_t> bytes = out.Bytes();
    // Size 26,948 x 28,787: drawing it took gigabytes.
    bytes[2 + 4] = 0x44;
    // The size follows the type number and the four bytes of the origin, low byte first: 44 69 is
    // 0x6944, or 26,948, and 73 70 is 0x7073, or 28,787.
    bytes[2 + 5] = 0x69;
    bytes[2 + 6] = 0x73;
    bytes[2 + 7] = 0x70;
    TMemoryStream in(bytes);
    auto* loaded = GetAs<TFrame>(in);
    ASSERT_NE(loaded, nullptr);
    // The height is held to the same limit as the width.
    EXPECT_EQ(loaded->Size, TPoint(MaxViewWidth, MaxViewWidth));
    TProgram::DeskTop->Insert(loaded);
    loaded->DrawView();
    TProgram::DeskTop->Destroy(loaded);
}

TEST(CoreStream, ListViewerReadKeepsItsPositionsInsideItsRange) {
    tvtest::TestApp app;
    RegisterViews();
    TListViewer list(TRect(0, 0, 20, 5), 1, nullptr, nullptr);
    TMemoryStream out;
    out.Put(&list);
    std::vector<std::uint8_t> bytes = out.Bytes();
    // Behind the view fields and the two links: 32,767 columns, top item and focused near the
    // end of the integers, and a range of 3.
    const std::size_t at = 2 + 22 + 4;
    const std::vector<std::uint8_t> fields = {0xFF, 0x7F, 0xF0, 0xFF, 0xFF, 0x7F, 0xF0,
                                              0xFF, 0xFF, 0x7F, 3,    0,    0,    0};
    // Overwrites 14 bytes in place: 2 for the columns and 4 each for top item, focused item and
    // range. F0 FF FF 7F is 2,147,483,632, just 15 below the largest 32-bit integer, so adding 16
    // to it would overflow.
    std::copy(fields.begin(), fields.end(), bytes.begin() + at);
    TMemoryStream in(bytes);
    auto* loaded = GetAs<TListViewer>(in);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->NumCols, MaxViewWidth);
    EXPECT_EQ(loaded->Range, 3);
    // With a range of 3 the items are 0 to 2, so both positions are pulled back to the last one.
    EXPECT_EQ(loaded->Focused, 2);
    EXPECT_EQ(loaded->TopItem, 2);
    TProgram::DeskTop->Insert(loaded);
    // Drawing is part of the test, because this is where the column count and positions read from
    // the record are put to use.
    loaded->DrawView();
    TProgram::DeskTop->Destroy(loaded);
}
