/*
 * Shows the operations of the undo store as list rows and undoes the focused one. Refresh copies
 * the entries, builds one row from each and gives the list its range, so row i always belongs to
 * entry i. A choice in the list and the Undo button both arrive in HandleEvent as cmUndoChosen; it
 * undoes the entry by its id and then refreshes, since the store has changed.
 */
#include "recode/TRecodingHistoryDialog.h"

#include "recode/UndoCommands.h"
#include "recode/UndoEntryText.h"
#include "recode/undo/UndoStore.h"
#include "startup/services/CommandLine.h"
#include "tv/Commands.h"
#include "tv/Message.h"
#include "tv/TButton.h"
#include "tv/TScrollBar.h"
#include "tv/TStaticText.h"

namespace {

// With one blank between them the columns start at 0, 17, 27 and 47. The heading in the
// constructor is spaced by hand to match, so a changed width needs a changed heading.
constexpr int ShortNameLength = 19;
constexpr std::size_t TimeWidth = 16;
constexpr std::size_t KindWidth = 9;
constexpr std::size_t CodesWidth = 18;

// At width 9 a text of 12 characters loses its last 3 and one of 4 gains 5 blanks, so the next
// column stays in place.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    text.resize(width, ' ');
    return text;
}

} // namespace

std::string THistoryLines::GetText(int item, int maxLen) {
    if (item < 0 || item >= static_cast<int>(Lines.size())) return {};
    std::string text = Lines[static_cast<std::size_t>(item)];
    if (maxLen >= 0 && text.size() > static_cast<std::size_t>(maxLen))
        text.resize(static_cast<std::size_t>(maxLen));
    return text;
}

void THistoryLines::SelectItem(int item) {
    TListViewer::SelectItem(item);
    Message(Owner, evCommand, cmUndoChosen, this);
}

std::string TRecodingHistoryDialog::Line(const UndoEntry& e) {
    return Padded(UndoTimeText(e), TimeWidth) + " " + Padded(e.Kind, KindWidth) + " " +
           Padded(ShortenPath(e.Where, ShortNameLength), ShortNameLength) + " " +
           Padded(UndoCodesText(e), CodesWidth) + " " + UndoStateText(e);
}

TRecodingHistoryDialog::TRecodingHistoryDialog()
    : TDialog(TRect(0, 0, 80, 20), "Recoding history") {
    Options |= ofCentered;
    Insert(new TStaticText(TRect(2, 2, 78, 3),
                           "When             What      File or directory   Codes"));
    auto* bar = new TScrollBar(TRect(78, 3, 79, 16));
    Insert(bar);
    List = new THistoryLines(TRect(1, 3, 78, 16), 1, nullptr, bar);
    Insert(List);
    Insert(new TButton(TRect(25, 17, 37, 19), "~U~ndo", cmUndoChosen, bfDefault));
    Insert(new TButton(TRect(41, 17, 53, 19), "~C~lose", cmCancel, bfNormal));
    List->Select();
    Refresh();
}

void TRecodingHistoryDialog::Refresh() {
    Entries.clear();
    UndoStore store;
    if (store.Open() == dos::deOk)
        Entries.assign(store.History().Entries.rbegin(), store.History().Entries.rend());
    // The entries are copies, so the store can be let go before the rows are built.
    store.Unlock();
    // Must come before the rows are built, or the focused row would no longer index its own entry.
    std::erase_if(Entries, [](const UndoEntry& e) { return e.Files.empty(); });
    List->Lines.clear();
    for (const UndoEntry& e : Entries)
        List->Lines.push_back(Line(e));
    if (List->Lines.empty()) List->Lines.emplace_back("Nothing has been recoded yet.");
    // The line that says so shows too; undoing it does nothing.
    List->SetRange(static_cast<int>(List->Lines.size()));
    // If 5 rows shrink to 3 while row 4 is focused, the focus moves to row 2.
    if (List->Focused >= List->Range) List->FocusItem(std::max(List->Range - 1, 0));
    List->DrawView();
}

void TRecodingHistoryDialog::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    if (event.What != evCommand || event.Message.Command != cmUndoChosen) return;
    ClearEvent(event);
    const int chosen = List->Focused;
    // With no entries the message row has index 0, which is not below the size 0, so the command
    // ends here.
    if (chosen < 0 || chosen >= static_cast<int>(Entries.size())) return;
    UndoAndReport(Entries[static_cast<std::size_t>(chosen)].Id);
    Refresh();
}
