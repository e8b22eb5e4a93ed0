/*
 * Stores menus and status lines in a memory stream, reads them back and compares the result with
 * the original item by item. The types are registered before any object is stored or loaded. The
 * last test feeds shortened and altered bytes to the reader, which must then report an error
 * status and return no object.
 */
#include "MenuTestApp.h"

#include "tv/RegisterMenus.h"
#include "tv/TMemoryStream.h"
#include "tv/TMenuBox.h"

#include <gtest/gtest.h>

#include <memory>

using namespace menutest;

namespace {

// Walks both item lists in step and calls itself for submenus. The where text grows with each
// level, for example "bar/0 ~F~ile/2 View as ~h~ex", so a failure names the item. The ASSERT
// macros return only from the current call, so a missing submenu does not stop the comparison of
// its siblings.
void ExpectSameMenu(const TMenu* a, const TMenu* b, const std::string& where) {
    ASSERT_NE(a, nullptr) << where;
    ASSERT_NE(b, nullptr) << where;
    const TMenuItem* p = a->Items;
    const TMenuItem* q = b->Items;
    int index = 0;
    for (; p != nullptr && q != nullptr; p = p->Next, q = q->Next, ++index) {
        std::string at = where + "/" + std::to_string(index) + " " + p->Name;
        EXPECT_EQ(p->Name, q->Name) << at;
        EXPECT_EQ(p->Param, q->Param) << at;
        EXPECT_EQ(p->Command, q->Command) << at;
        EXPECT_EQ(p->Disabled, q->Disabled) << at;
        EXPECT_EQ(p->KeyCode, q->KeyCode) << at;
        EXPECT_EQ(p->HelpCtx, q->HelpCtx) << at;
        EXPECT_EQ(p->IsSubMenu(), q->IsSubMenu()) << at;
        if (p->IsSubMenu() && q->IsSubMenu()) ExpectSameMenu(p->SubMenu, q->SubMenu, at);
        // The two trees have different addresses, so the default is compared by position: both
        // items must be the default of their own menu, or neither.
        EXPECT_EQ(p == a->Default, q == b->Default) << at;
    }
    // The loop stops at the end of the shorter list, so an item left over on either side means the
    // lengths differ.
    EXPECT_EQ(p, nullptr) << where;
    EXPECT_EQ(q, nullptr) << where;
}

std::vector<std::uint8_t> StoreObject(const TStreamable* obj) {
    TMemoryStream s;
    s.Put(obj);
    // EXPECT is needed here because a fatal ASSERT can only be used in a function that returns
    // void.
    EXPECT_EQ(s.Status, stOk);
    return s.Bytes();
}

} // namespace

TEST(MenuStream, MenuBarRoundTripKeepsTheWholeTree) {
    tvtest::TestApp app;
    RegisterMenus();
    TMenuBar bar(TRect(0, 0, 80, 1), BuildMenu());
    // A stored-disabled item and a moved default must come back as they were.
    bar.Menu->Items->SubMenu->Items->Disabled = true;
    bar.Menu->Default = bar.Menu->Items->Next;
    // Loading uses a second stream built from the stored bytes, so reading starts at the first
    // byte.
    TMemoryStream s(StoreObject(&bar));
    std::unique_ptr<TMenuBar> loaded(GetAs<TMenuBar>(s));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(s.Status, stOk);
    EXPECT_EQ(loaded->GetBounds(), bar.GetBounds());
    EXPECT_EQ(loaded->Options, bar.Options);
    ExpectSameMenu(bar.Menu, loaded->Menu, "bar");
}

TEST(MenuStream, MenuBoxAndStatusLineRoundTrip) {
    tvtest::TestApp app;
    RegisterMenus();
    // A box does not own the menu it shows.
    std::unique_ptr<TMenu> menu(BuildMenu());
    TMenuBox box(TRect(5, 2, 80, 25), menu->Items->SubMenu, nullptr);
    TMemoryStream s(StoreObject(&box));
    std::unique_ptr<TMenuBox> loadedBox(GetAs<TMenuBox>(s));
    ASSERT_NE(loadedBox, nullptr);
    EXPECT_EQ(loadedBox->GetBounds(), box.GetBounds());
    ExpectSameMenu(box.Menu, loadedBox->Menu, "box");

    TStatusLine line(TRect(0, 24, 80, 25), BuildStatusDefs());
    TMemoryStream t(StoreObject(&line));
    std::unique_ptr<TStatusLine> loaded(GetAs<TStatusLine>(t));
    ASSERT_NE(loaded, nullptr);
    const TStatusDef* d = line.Defs;
    const TStatusDef* e = loaded->Defs;
    for (; d != nullptr && e != nullptr; d = d->Next, e = e->Next) {
        EXPECT_EQ(d->Min, e->Min);
        EXPECT_EQ(d->Max, e->Max);
        const TStatusItem* i = d->Items;
        const TStatusItem* j = e->Items;
        for (; i != nullptr && j != nullptr; i = i->Next, j = j->Next) {
            EXPECT_EQ(i->Text, j->Text);
            EXPECT_EQ(i->KeyCode, j->KeyCode);
            EXPECT_EQ(i->Command, j->Command);
        }
        EXPECT_EQ(i, nullptr);
        EXPECT_EQ(j, nullptr);
    }
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(e, nullptr);
    ASSERT_NE(loaded->Items, nullptr);
    // The loops above compare only Defs. Items must also be set after loading, and since both
    // definitions begin with this entry the text is the same whichever one is current.
    EXPECT_EQ(loaded->Items->Text, "~Alt-X~ Exit");
}

TEST(MenuStream, TruncatedOrDamagedStreamsFailCleanly) {
    tvtest::TestApp app;
    RegisterMenus();
    TMenuBar bar(TRect(0, 0, 80, 1), BuildMenu());
    TStatusLine line(TRect(0, 24, 80, 25), BuildStatusDefs());
    for (const TStreamable* obj :
         {static_cast<const TStreamable*>(&bar), static_cast<const TStreamable*>(&line)}) {
        std::vector<std::uint8_t> bytes = StoreObject(obj);
        // Tries every proper prefix, from no bytes at all up to one byte short. The full length is
        // left out because it would load.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            TMemoryStream s(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut));
            std::unique_ptr<TStreamable> loaded(s.Get());
            EXPECT_NE(s.Status, stOk) << "cut at " << cut;
            EXPECT_EQ(loaded, nullptr) << "cut at " << cut;
        }
    }
    // An item kind the format does not know: the first item's kind byte follows the menu's
    // presence byte and the default index.
    TMemoryStream plain;
    // Writing the menu directly leaves out the object around it, so the offsets below count from
    // the menu's own first byte.
    TMenuView::WriteMenu(plain, bar.Menu);
    std::vector<std::uint8_t> bytes = plain.Bytes();
    // The presence byte is at 0 and the default index takes bytes 1 and 2, which puts the first
    // item's kind at 3.
    bytes[3] = 9;
    TMemoryStream damaged(bytes);
    EXPECT_EQ(TMenuView::ReadMenu(damaged), nullptr);
    EXPECT_NE(damaged.Status, stOk);
    // No menu at all reads back as none.
    TMemoryStream none;
    TMenuView::WriteMenu(none, nullptr);
    // The same stream is written and then read, so it has to go back to the start first.
    none.Seek(0);
    EXPECT_EQ(TMenuView::ReadMenu(none), nullptr);
    EXPECT_EQ(none.Status, stOk);
}
