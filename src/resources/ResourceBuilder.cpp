/*
 * Builds the menu bar, status line, string list and dialogs as live objects and saves them in one
 * resource file. WriteResourceFile sets the file up over a memory stream, PutAllResources builds
 * each object, stores it under its key and deletes it, and the finished bytes then go to the host
 * file. Menus, status keys and strings come from the tables of ResourceTables.h, while the dialogs
 * are laid out here in code. The build step calls RegisterResourceTypes before any of this.
 */
#include "resources/ResourceBuilder.h"

#include "resources/AppCommands.h"
#include "resources/ResourceTables.h"
#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/RegisterDialogs.h"
#include "tv/RegisterMenus.h"
#include "tv/RegisterObjects.h"
#include "tv/RegisterViews.h"
#include "tv/TButton.h"
#include "tv/TCheckBoxes.h"
#include "tv/TDialog.h"
#include "tv/THistory.h"
#include "tv/TInputLine.h"
#include "tv/TLabel.h"
#include "tv/TMemoryStream.h"
#include "tv/TMenu.h"
#include "tv/TMenuBar.h"
#include "tv/TMenuItem.h"
#include "tv/TParamText.h"
#include "tv/TRadioButtons.h"
#include "tv/TResourceFile.h"
#include "tv/TStaticText.h"
#include "tv/TStatusLine.h"
#include "tv/TStrListMaker.h"

#include <fstream>
#include <memory>

namespace {

// The stored form of the hint status line is the plain status line's under another type
// number; the application registers its own class for that number.
class TStoredHintStatusLine : public TStatusLine {
public:
    using TStatusLine::TStatusLine;
    // The number written with the object decides which class is built on loading, so this override
    // alone tells the stored line from a plain one.
    [[nodiscard]] std::uint16_t StreamType() const override { return HintStatusLineStreamType; }
};

// Bounds as left, top, width and height.
TRect Box(int left, int top, int width, int height) {
    // TRect takes right and bottom edges, not sizes: Box(2, 2, 56, 2) gives 2, 2, 58, 4.
    return {left, top, left + width, top + height};
}

// Builds the chain from the last entry to the first, because each new item takes its successor.
// For A, a separator and B it makes B with no successor, the separator before B, then A, and
// returns A. An empty span gives null.
TMenuItem* MakeItems(std::span<const MenuItemDef> items) {
    TMenuItem* chain = nullptr;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->Text == nullptr) {
            chain = NewLine(chain);
            continue;
        }
        chain = NewItem(it->Text, it->ShortcutText ? it->ShortcutText : "", it->KeyCode,
                        it->Command, it->HelpCtx, chain);
        // NewItem takes no such flag, so the table's value is set on the finished item.
        chain->Disabled = it->Disabled;
    }
    return chain;
}

TDialog* NewDialog(int width, int height, const char* title) {
    auto* d = new TDialog(Box(0, 0, width, height), title);
    d->Options |= ofCentered;
    return d;
}

} // namespace

TMenuBar* MakeMainMenu() {
    TMenuItem* bar = nullptr;
    auto menus = MainMenuDefs();
    for (auto it = menus.rbegin(); it != menus.rend(); ++it)
        bar = NewSubMenu(it->Text, it->HelpCtx, NewMenu(MakeItems(it->Items)), bar);
    return new TMenuBar(TRect(0, 0, 80, 1), NewMenu(bar));
}

TStatusLine* MakeStatusLine() {
    TStatusDef* defs = nullptr;
    auto table = StatusLineDefs();
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        // Starts at null for each definition, so that each range gets a key chain of its own.
        TStatusItem* keys = nullptr;
        for (auto k = it->Keys.rbegin(); k != it->Keys.rend(); ++k)
            keys = NewStatusKey(k->Text ? k->Text : "", k->KeyCode, k->Command, keys);
        defs = NewStatusDef(it->Min, it->Max, keys, defs);
    }
    return new TStoredHintStatusLine(TRect(0, 24, 80, 25), defs);
}

// Takes the same table AppString falls back on, so the stored texts and the built-in ones agree.
TStrListMaker* MakeStrings() {
    auto* list = new TStrListMaker;
    for (const StringDef& s : StringDefs())
        list->Put(s.Key, s.Text);
    return list;
}

TDialog* MakeConfirmDeleteDialog() {
    TDialog* d = NewDialog(60, 8, "Confirm Deletion");
    // The count 2 matches the two %s, whose values are supplied when the dialog is used.
    d->Insert(new TParamText(Box(2, 2, 56, 2), "Please confirm deletion of: %s\r%s", 2));
    auto* yes = new TButton(Box(32, 5, 12, 2), "~Y~es", cmYes, bfNormal);
    d->Insert(yes);
    d->Insert(new TButton(Box(46, 5, 12, 2), "~N~o", cmNo, bfNormal));
    // Select works through the owner, so it has to follow Insert; Yes then has the focus at the
    // start.
    yes->Select();
    return d;
}

// The answer is the button's command: cmYes for the tagged files, cmNo for the current one,
// cmCancel for neither.
TDialog* MakeDeleteWhichDialog() {
    TDialog* d = NewDialog(41, 10, "Delete Which?");
    d->Insert(
        new TStaticText(Box(2, 2, 36, 2), "Delete all Tagged files or just the Current file?"));
    auto* tagged = new TButton(Box(1, 7, 12, 2), "~T~agged", cmYes, bfNormal);
    d->Insert(tagged);
    d->Insert(new TButton(Box(14, 7, 12, 2), "C~u~rrent", cmNo, bfNormal));
    d->Insert(new TButton(Box(27, 7, 12, 2), "~C~ancel", cmCancel, bfNormal));
    tagged->Select();
    return d;
}

TDialog* MakeCopyDialog() {
    TDialog* d = NewDialog(60, 7, "Copy File(s) with decoding");
    auto* destination = new TInputLine(Box(14, 2, 42, 1), 80);
    d->Insert(destination);
    d->Insert(new TLabel(Box(1, 2, 13, 1), "~D~estination", destination));
    // The left edge 56 is 14 + 42, so the history button stands directly after the input line it
    // serves.
    d->Insert(new THistory(Box(56, 2, 3, 1), destination, 110));
    d->Insert(new TButton(Box(31, 4, 12, 2), "~O~K", cmOK, bfDefault));
    d->Insert(new TButton(Box(45, 4, 12, 2), "~C~ancel", cmCancel, bfNormal));
    destination->Select();
    return d;
}

// The dialog's data follow the order of insertion: mask, hidden flag, sort key, direction, case,
// fields. Moving an Insert changes that layout for the code that sets or reads them. A radio group
// gives the index of its choice (Size is 2), check boxes one bit each (Size and Time are 1 + 4 =
// 5).
TDialog* MakeDisplayPrefDialog() {
    TDialog* d = NewDialog(43, 20, "Display Preferences");
    auto* mask = new TInputLine(Box(13, 2, 14, 1), 12);
    d->Insert(mask);
    d->Insert(new TLabel(Box(2, 2, 10, 1), "File ~M~ask", mask));
    d->Insert(new TCheckBoxes(Box(2, 4, 24, 1), std::vector<std::string>{"Show ~H~idden/System"}));
    auto* sortBy =
        new TRadioButtons(Box(2, 7, 15, 4), std::vector<std::string>{"~N~ame", "~E~xtension",
                                                                     "~S~ize", "~D~ate/Time"});
    d->Insert(sortBy);
    d->Insert(new TLabel(Box(2, 6, 8, 1), "Sort By", sortBy));
    auto* direction = new TRadioButtons(Box(2, 13, 16, 2),
                                        std::vector<std::string>{"As~c~ending", "Descendin~g~"});
    d->Insert(direction);
    d->Insert(new TLabel(Box(2, 12, 15, 1), "Sort Direction", direction));
    auto* letterCase = new TRadioButtons(Box(23, 7, 16, 2),
                                         std::vector<std::string>{"~L~ower Case", "~U~pper Case"});
    d->Insert(letterCase);
    d->Insert(new TLabel(Box(23, 6, 13, 1), "Display Case", letterCase));
    // Long names is the fifth bit of the fields word; its letters are all hot keys already.
    auto* fields =
        new TCheckBoxes(Box(23, 11, 16, 5), std::vector<std::string>{"S~i~ze", "D~a~te", "T~i~me",
                                                                     "A~t~tributes", "Long names"});
    d->Insert(fields);
    d->Insert(new TLabel(Box(23, 10, 15, 1), "Display Fields", fields));
    d->Insert(new TButton(Box(7, 17, 12, 2), "~O~K", cmOK, bfDefault));
    d->Insert(new TButton(Box(22, 17, 12, 2), "~C~ancel", cmCancel, bfNormal));
    mask->Select();
    return d;
}

TDialog* MakeSearchDialog() {
    TDialog* d = NewDialog(50, 8, "Search Criteria");
    auto* mask = new TInputLine(Box(20, 2, 14, 1), 12);
    d->Insert(mask);
    d->Insert(new TLabel(Box(2, 2, 18, 1), "~F~ile mask", mask));
    auto* start = new TInputLine(Box(20, 3, 28, 1), 79);
    d->Insert(start);
    d->Insert(new TLabel(Box(2, 3, 18, 1), "~S~tarting from", start));
    d->Insert(new TButton(Box(10, 5, 10, 2), "~B~egin", cmOK, bfDefault));
    d->Insert(new TButton(Box(24, 5, 10, 2), "~C~ancel", cmCancel, bfNormal));
    mask->Select();
    return d;
}

void RegisterResourceTypes() {
    RegisterObjects();
    RegisterViews();
    RegisterMenus();
    RegisterDialogs();
    RegisterType({HintStatusLineStreamType, &TStatusLine::Build});
}

void PutAllResources(TResourceFile& file) {
    auto put = [&file](TStreamable* object, const char* key) {
        // Put writes the object into the file's stream, so it can be deleted afterwards; a dialog
        // takes its controls with it.
        std::unique_ptr<TStreamable> owned(object);
        file.Put(owned.get(), key);
    };
    put(MakeMainMenu(), "MainMenu");
    put(MakeStatusLine(), "StatusLine");
    put(MakeStrings(), "Strings");
    put(MakeConfirmDeleteDialog(), "ConfirmDelete");
    put(MakeDeleteWhichDialog(), "DeleteWhich");
    put(MakeCopyDialog(), "CopyDialog");
    put(MakeDisplayPrefDialog(), "DisplayPref");
    put(MakeSearchDialog(), "SearchDialog");
}

bool WriteResourceFile(const std::string& hostPath) {
    auto stream = std::make_unique<TMemoryStream>();
    // The resource file takes the stream over, so this pointer is kept to reach the bytes; it is
    // good as long as file lives.
    TMemoryStream* memory = stream.get();
    TResourceFile file(std::move(stream));
    PutAllResources(file);
    // Writes the index of keys, without which the bytes are not a whole resource file.
    file.Flush();
    // Tested before the host file is opened, so a failed stream leaves an existing file untouched.
    if (memory->Status != stOk) return false;
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    const auto& bytes = memory->Bytes();
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
