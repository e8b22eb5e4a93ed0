/*
 * Holds the program's menus, status line and texts as constant tables, with three functions that
 * give them out as spans. ResourceBuilder.cpp turns them into stored objects, and AppString
 * searches the texts directly when the loaded list cannot answer. The tables are tied together by
 * number: the help context of a menu or menu entry is also the key of its description among the
 * strings, so New window has command 100, context 100 and text 100.
 */
#include "resources/ResourceTables.h"

#include "resources/AppCommands.h"
#include "resources/StringKeys.h"

namespace {

// Marks an entry without a shortcut; such entries also have a null shortcut text.
constexpr std::uint16_t kNoKey = 0;

// Framework command numbers used by the menus (kept here so that this table needs only data).
constexpr std::uint16_t cmQuitCmd = 1, cmMenuCmd = 3, cmCloseCmd = 4, cmZoomCmd = 5,
                        cmResizeCmd = 6, cmNextCmd = 7, cmPrevCmd = 8, cmTileCmd = 25,
                        cmCascadeCmd = 26, cmCloseAllCmd = 37;

// A row gives text, command, key code, help context, shortcut text and the disabled flag. A null
// text makes a separator, since MakeItems tests only that field. The shortcut text is just shown
// and the key code is what acts, so the two have to be changed together. Tildes enclose the hot
// letter.
constexpr MenuItemDef FileItems[] = {
    {"~N~ew window...", cmNewWindow, 0x3C00, 100, "F2", false},
    {nullptr, 0, 0, 0, nullptr, false},
    {"~A~ssociate...", cmAssociate, kNoKey, 108, nullptr, false},
    {"~E~xecute file...", cmExecute, 0x1C0A, 103, "Ctrl+Enter", false},
    {nullptr, 0, 0, 0, nullptr, false},
    {"~V~iew as text", cmViewText, 0x6000, 106, "Ctrl+F3", false},
    {"View as ~h~ex", cmViewHex, 0x5600, 104, "Shift+F3", false},
    {"~D~elete...", cmDelete, 0x4200, 112, "F8", false},
    {"~R~ename...", cmRename, kNoKey, 113, nullptr, false},
    {"~S~earch for files...", cmSearch, 0x6E00, 120, "Alt+F7", false},
    {nullptr, 0, 0, 0, nullptr, false},
    {"~R~everse all tags", cmReverseTags, 0x0E08, 115, "BackSpace", false},
    {"~C~lear tags", cmClearTags, 0x4A2D, 116, "Gray '-'", false},
    {"Tag per ~w~ildcard...", cmTagWildcard, 0x4E2B, 117, "Gray '+'", false},
    {nullptr, 0, 0, 0, nullptr, false},
    {"D~O~S shell", cmShell, kNoKey, 101, nullptr, false},
    {"E~x~it", cmQuitCmd, 0x2D00, 6007, "Alt-X", false},
    {"Exit to c~u~rrent dir", cmExitToDir, 0x2E00, 118, "Alt-C", false},
};

// Rows appear in the order they stand here, whatever their numbers: 130 comes between 110 and 128.
constexpr MenuItemDef RecodeItems[] = {
    {"~V~iew decoded...", cmViewDecoded, 0x3D00, 105, "F3", false},
    {"~E~dit code..", cmRecodeFile, 0x3E00, 107, "F4", false},
    {"Edit code of ~g~roup...", cmRecodeGroup, 0x6B00, 109, "Alt+F4", false},
    {"~C~opy and decode...", cmCopyDecode, 0x4100, 110, "F7", false},
    {"~D~etect code...", cmDetectCode, 0x5700, 130, "Shift+F4", false},
    {"View ~l~og file", cmViewLog, 0x5600, 128, "Shift+F3", false},
    {nullptr, 0, 0, 0, nullptr, false},
    {"~U~ndo recoding", cmUndoRecoding, 0x0E00, 140, "Alt+BkSp", false},
    {"Recoding ~h~istory...", cmRecodingHistory, kNoKey, 141, nullptr, false},
};

constexpr MenuItemDef OptionsItems[] = {
    {"~D~isplay preferences...", cmDisplayPrefs, kNoKey, 123, nullptr, false},
    {"~S~ave configuration", cmSaveConfig, kNoKey, 124, nullptr, false},
    {"~U~ndo store...", cmUndoSettings, kNoKey, 142, nullptr, false},
};

// These are framework commands, whose contexts do not repeat the command numbers: Tile is command
// 25 and context 65312. The last five entries start disabled.
constexpr MenuItemDef WindowsItems[] = {
    {"~T~ile", cmTileCmd, kNoKey, 65312, nullptr, false},
    {"C~a~scade", cmCascadeCmd, kNoKey, 65313, nullptr, false},
    {"Cl~o~se all", cmCloseAllCmd, kNoKey, 65314, nullptr, false},
    {nullptr, 0, 0, 0, nullptr, false},
    {"~S~ize/Move", cmResizeCmd, 0x6200, 65315, "Ctrl+F5", true},
    {"~Z~oom", cmZoomCmd, 0x3F00, 65316, "F5", true},
    {"~N~ext", cmNextCmd, 0x4000, 65317, "F6", true},
    {"~P~revious", cmPrevCmd, 0x5900, 65318, "Shift+F6", true},
    {"~C~lose", cmCloseCmd, 0x6A00, 65319, "Alt+F3", true},
};

constexpr MenuItemDef HelpItems[] = {
    {"~A~bout...", cmAbout, 0x0200, 126, "Alt+SpaceBar", false},
    {"~M~anual", cmManual, 0x3B00, 127, "F1", false},
};

// Each item array converts to a span with its own length, so a row added to a menu needs no change
// here.
constexpr SubMenuDef MainMenu[] = {
    {"~F~ile", 6000, FileItems},       {"~R~ecode", 6005, RecodeItems},
    {"~O~ptions", 6003, OptionsItems}, {"~W~indows", 6004, WindowsItems},
    {"~H~elp", 6008, HelpItems},
};

// The first four keys have a text to show; the other seven only tie a key to a command. Some
// repeat a menu key, such as 0x6A00 for closing, while others add a second one: Delete is 0x4200
// in the menu and 0x5300 here.
constexpr StatusKeyDef NoMenuKeys[] = {
    {"~Alt-X~ Exit", 0x2D00, cmQuitCmd},
    {"~F2~ New window", 0x3C00, cmNewWindow},
    {"~F3~ View decoded", 0x3D00, cmViewDecoded},
    {"~F4~ Change file code", 0x3E00, cmRecodeFile},
    {nullptr, 0x6A00, cmCloseCmd},
    {nullptr, 0x5300, cmDelete},
    {nullptr, 0x1C0A, cmExecute},
    {nullptr, 0x2E00, cmExitToDir},
    {nullptr, 0x4400, cmMenuCmd},
    {nullptr, 0x0E7F, cmClearTags},
    {nullptr, 0x4300, cmTileCmd},
};

constexpr StatusKeyDef MenuOpenKeys[] = {
    {"~Alt-X~ Exit", 0x2D00, cmQuitCmd},
};

// The status line uses the keys of the range that holds the current help context. Context 0 gives
// the full set; 100, on New window, falls in 1 to 65535 and leaves only Alt-X. Together the ranges
// cover the 16-bit values without gap or overlap.
constexpr StatusDefDef StatusLine[] = {
    {0, 0, NoMenuKeys},
    {1, 65535, MenuOpenKeys},
};

// AppString takes the first row with a matching key, so a second row for a key would never be
// found there; the rows need no order. Texts with both %d and %s have the number first, and
// callers' arguments must follow that. Including AppStrings.h here would make the name Strings
// ambiguous with the global pointer.
constexpr StringDef Strings[] = {
    {100, "Open a new file tree window"},
    {101, "Temporarily exit to the command processor"},
    {103, "Execute the highlighted file"},
    {104, "View current file in a hex window"},
    {105, "View decoded file in a text window"},
    {106, "View current file in a text window"},
    {107, "Change code of current file"},
    {108, "Associate a program with highlighted file"},
    {109, "Change code of tagged file(s)"},
    {110, "Copy highlighted or tagged files with decoding"},
    {112, "Delete highlighted or tagged file(s)"},
    {113, "Rename highlighted file"},
    {115, "Reverse the tagged status of all files"},
    {116, "Remove all tags from files"},
    {117, "Tag files per a wildcard you specify"},
    {118, "Exit to the currently highlighted directory"},
    {120, "Search for files matching a wildcard"},
    {123, "Set file display options"},
    {124, "Save current configuration for future use"},
    {126, "About dialog box"},
    {127, "View user's manual"},
    {128, "View list of program operations"},
    {140, "Give the files of the last recoding their old content back"},
    {141, "List the recodings that can be undone, and undo any of them"},
    {142, "How much the undo store keeps"},
    {130, "Show the current file read in every code, and choose its code"},
    {6000, "File related commands"},
    {6003, "Program options"},
    {6004, "Standard window manipulation commands"},
    {6005, "Recoding commands"},
    {6007, "Exit this program"},
    {6008, "Get help information"},
    {strNoFiles, "<no files>"},
    {strPleaseWait, "Please wait..."},
    {strSameName, "You may not use the same name!"},
    {strRenameError, "Error %d renaming file"},
    {strSetAttrError, "Error %d setting attributes on %s"},
    {strNoAssociation, "%s has no association."},
    {strPressAnyKey, "Press any key to return..."},
    {strExecError, "Error %d executing \r%s"},
    {strExitCode, "An exit code of %d was returned"},
    {strNoDrives, "Unable to detect any valid drives!"},
    {strAccessError, "Error %d accessing %s"},
    {strReadOnlyNote, "(File marked as Read-Only)"},
    {strDeleteError, "Error %d deleting %s"},
    {strDeleting, "Deleting "},
    {strReadAttrError, "Unable to read attributes from this file!"},
    {strConfigWriteError, "Error %d writing config file"},
    {strConfigInvalid, "Invalid configuration file."},
    {strReading, "Reading "},
    {strWriting, "Writing "},
    {strScanningDrive, "Scanning %s drive"},
    {65312, "Arrange all windows on desktop without overlap"},
    {65313, "Arrange all windows by overlapping"},
    {65314, "Close all open windows on desktop"},
    {65315, "Resize or move the current window"},
    {65316, "Grow current window to cover desktop"},
    {65317, "Move focus to the next window on the desktop"},
    {65318, "Move focus to the previous window on the desktop"},
    {65319, "Close the current window"},
};

} // namespace

// The tables have static storage, so the spans given out stay valid for the whole run.
std::span<const SubMenuDef> MainMenuDefs() {
    return MainMenu;
}
std::span<const StatusDefDef> StatusLineDefs() {
    return StatusLine;
}
std::span<const StringDef> StringDefs() {
    return Strings;
}
