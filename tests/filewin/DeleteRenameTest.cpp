/*
 * Runs the delete and rename commands on real files in a scratch drive and compares the files on
 * disk, the window's list and the notices sent to the desktop. The boxes are modal, so a test
 * queues its keys before it calls the command, which returns once the last box is closed. The
 * commands only announce a changed directory; the list is read again on idle ticks, which ReadAll
 * sends, so a check made before ReadAll sees the list as the command left it. Tests that open a
 * window per case must destroy window and probe and clear Window, or TearDown would destroy the
 * window twice.
 */
#include "common/RecordingApp.h"
#include "common/ScratchDrive.h"

#include "app/resource/ResourceAccess.h"
#include "fileops/DeleteFiles.h"
#include "fileops/RenameFile.h"
#include "fileops/StatusBoxes.h"
#include "fileops/TRenameFileDialog.h"
#include "filewin/TFileListView.h"
#include "filewin/TFileWindow.h"
#include "filewin/TTagTotalsPane.h"
#include "filewin/protocol/Broadcasts.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "resources/ResourceBuilder.h"
#include "support/TextRoutines.h"
#include "tv/Message.h"
#include "tv/TDeskTop.h"
#include "tv/TInputLine.h"
#include "tv/TLabel.h"
#include "tv/TMemoryStream.h"
#include "tv/TResourceFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Also keeps the status line each modal box opened over.
class DeleteApp : public RecordingApp {
public:
    using RecordingApp::RecordingApp;
    void GetEvent(TEvent& event) override {
        // The application itself can be the top view; only another view on top means that a box is
        // waiting.
        const bool modal = TView::TheTopView != nullptr && TView::TheTopView != this;
        // Events can be fetched several times for one box, so the same text in a row is kept once.
        if (modal && (StatusAtBox.empty() || StatusAtBox.back() != StatusText.str()))
            StatusAtBox.push_back(StatusText.str());
        // As the application's idle routine does while a box over the status box waits: lists
        // go on reading.
        for (int i = 0; modal && StatusBox != nullptr && i < TicksWhileModal; ++i)
            Message(DeskTop, evIdleTick, 0, nullptr);
        RecordingApp::GetEvent(event);
    }
    std::vector<std::string> StatusAtBox;
    // Idle ticks sent per fetched event while a box waits over the status box. At 0 the lists
    // stand still.
    int TicksWhileModal = 0;
};

/// Records the change notices and tag changes that reach the desktop's front.
class BroadcastProbe : public TView {
public:
    // Has no area, so it covers nothing on the screen, and asks for broadcasts alone.
    BroadcastProbe() : TView(TRect(0, 0, 0, 0)) { EventMask = evBroadcast; }
    // Does not clear the event, so the windows behind the probe still receive it.
    void HandleEvent(TEvent& event) override {
        if (event.What != evBroadcast) return;
        if (event.Message.Command == cmDirChanged)
            DirChanged.push_back(*static_cast<const std::string*>(event.Message.InfoPtr));
        if (event.Message.Command == cmTagChanged) ++TagChanges;
    }
    std::vector<std::string> DirChanged;
    int TagChanges = 0;
};

// Window and Probe belong to the desktop once they are inserted; the pointers here only look at
// them. The members are destroyed in reverse order, so App goes before the drive its windows read
// from.
class DeleteRenameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The DOS names, unless a test asks for the long ones.
        DisplayPrefs.DisplayFields &= static_cast<std::uint16_t>(~dfLongNames);
        // The commands take their boxes from the global ResourceFile, built here in memory. The
        // types must be registered before the resources are written, since a stream stores an
        // object under its registered type.
        RegisterResourceTypes();
        ResourceFile = std::make_unique<TResourceFile>(std::make_unique<TMemoryStream>());
        PutAllResources(*ResourceFile);
        ResourceFile->Flush();
    }
    void TearDown() override {
        // Done while App and its desktop still exist. A probe that is left goes with the desktop
        // that owns it.
        if (Window != nullptr) App.DeskTop->Destroy(Window);
        ResourceFile.reset();
        // Tagged deletion works with this global switch, so a test that stops halfway must not
        // leave it off for the next one.
        ConfirmEach = true;
        ResetDisplayPrefs();
    }

    /// For the n-th letter a file of n hundred times that letter: a.txt of 100 a, b.txt of 200 b.
    void WriteLetterFiles(std::string_view letters) {
        // The sizes differ by letter so that a total tells which files are in it: a and b give 300
        // bytes, c alone gives 300 in one file.
        for (std::size_t i = 0; i < letters.size(); ++i)
            Drive.Write(std::string(1, letters[i]) + ".txt",
                        std::string(100 * (i + 1), letters[i]));
    }
    /// A window on T: with every file listed, its list selected, and a probe in front of it.
    void OpenWindow() {
        Window = OpenFileWindow('T');
        ASSERT_NE(Window, nullptr);
        ReadAll();
        Window->FileList->Select();
        // Inserted after the window and therefore in front of it.
        Probe = new BroadcastProbe;
        App.DeskTop->Insert(Probe);
    }
    void ReadAll() {
        // One tick reads only part of a directory. The guard ends the loop if a read never
        // finishes, so the test fails instead of hanging.
        for (int guard = 0; guard < 10000 && !Window->FileList->ScanDone; ++guard)
            Message(App.DeskTop, evIdleTick, 0, nullptr);
    }
    [[nodiscard]] TFileCollection& Files() const { return *Window->FileList->Files; }
    // Looks for the DOS name in upper case, also when long names are shown. Returns -1 if the list
    // has no such entry.
    [[nodiscard]] int IndexOf(const std::string& name) const {
        for (int i = 0; i < Files().GetCount(); ++i)
            if (Files().EntryAt(i)->FileName() == name) return i;
        return -1;
    }
    [[nodiscard]] std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < Files().GetCount(); ++i)
            names.push_back(Files().EntryAt(i)->FileName());
        return names;
    }
    // As the list does when the user tags a file.
    void Tag(const std::string& name) {
        TFileEntry* entry = Files().EntryAt(IndexOf(name));
        ASSERT_NE(entry, nullptr) << name;
        entry->Tagged = true;
        // Sent to the window and not to the desktop, so the pane counts the tag while the probe's
        // TagChanges stays at 0.
        Message(Window, evBroadcast, cmTagChanged, entry);
    }
    [[nodiscard]] std::string TagTotals() const {
        std::string text;
        Window->ForEach([&text](TView* v) {
            if (auto* pane = dynamic_cast<TTagTotalsPane*>(v)) text = pane->LineText();
        });
        return text;
    }

    ScratchDrive Drive;
    DeleteApp App;
    TFileWindow* Window = nullptr;
    BroadcastProbe* Probe = nullptr;
};

TEST_F(DeleteRenameTest, CurrentFileIsDeletedOnlyAfterYes) {
    struct Case {
        const char* Name;
        bool ReadOnly;
        std::uint16_t Answer;
        bool Deleted;
    };
    for (const Case& c :
         {Case{"Enter on Yes", false, kbEnter, true}, Case{"hot key N", false, 'n', false},
          Case{"Esc", false, kbEsc, false}, Case{"read-only, Y", true, 'y', true}}) {
        SCOPED_TRACE(c.Name);
        Drive.Write("a.txt", "alpha");
        Drive.Write("b.txt", "beta");
        // A file its owner may not write counts as read-only in DOS terms, which adds a line to
        // the question. The answer Y deletes it all the same.
        if (c.ReadOnly) fs::permissions(Drive.Host("a.txt"), fs::perms::owner_read);
        OpenWindow();
        App.Screens.clear();
        App.Queue(c.Answer);
        DeleteFiles(Window->CurrentDir(), Files(), IndexOf("A.TXT"));

        EXPECT_TRUE(App.Showed("Please confirm deletion of: T:\\A.TXT"));
        EXPECT_EQ(App.Showed("(File marked as Read-Only)"), c.ReadOnly);
        EXPECT_EQ(Drive.Exists("a.txt"), !c.Deleted);
        EXPECT_TRUE(Drive.Exists("b.txt"));
        // A deletion sends one notice and a refusal none, so saying no does not cause a re-read.
        EXPECT_EQ(Probe->DirChanged,
                  c.Deleted ? std::vector<std::string>{"T:"} : std::vector<std::string>{});
        ReadAll();
        const std::vector<std::string> left = c.Deleted
                                                  ? std::vector<std::string>{"B.TXT"}
                                                  : std::vector<std::string>{"A.TXT", "B.TXT"};
        EXPECT_EQ(Names(), left);
        // The next case opens its own window and probe. Window is cleared so that TearDown does
        // not destroy it again.
        App.DeskTop->Destroy(Window);
        App.DeskTop->Destroy(Probe);
        Window = nullptr;
        fs::remove(Drive.Host("a.txt"));
    }
}

TEST_F(DeleteRenameTest, DeletingASymbolicLinkLeavesItsTargetAsItWas) {
    fs::create_directory(Drive.Host("keep"));
    Drive.Write("keep/target.txt", "the target");
    // The target is read-only, so a deletion that followed the link would show the read-only line
    // or change these permissions.
    fs::permissions(Drive.Host("keep/target.txt"), fs::perms::owner_read | fs::perms::group_read);
    // The link's text is relative and is resolved from the directory the link is in, not from the
    // working directory.
    fs::create_symlink("keep/target.txt", Drive.Host("link.txt"));
    OpenWindow();
    App.Queue('y');
    EXPECT_EQ(DeleteOneFile("T:\\LINK.TXT"), 0);
    // The link is what goes; it has no protection of its own to note or to clear.
    EXPECT_TRUE(App.Showed("Please confirm deletion of: T:\\LINK.TXT"));
    EXPECT_FALSE(App.Showed("(File marked as Read-Only)"));
    // Asks about the link itself; a plain exists would follow it to the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Drive.Host("link.txt"))));
    EXPECT_EQ(fs::status(Drive.Host("keep/target.txt")).permissions(),
              fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(DeleteRenameTest, WithTagsTheUserChoosesTaggedCurrentOrNothing) {
    struct Case {
        const char* Name;
        std::vector<std::uint16_t> Keys;
        std::vector<std::string> Left;
    };
    for (const Case& c : {Case{"Tagged", {kbEnter}, {"C.TXT"}},
                          // The focused file goes, tagged or not, after its own question.
                          Case{"Current", {'u', 'y'}, {"A.TXT", "B.TXT"}},
                          Case{"Cancel", {'c'}, {"A.TXT", "B.TXT", "C.TXT"}},
                          Case{"Esc", {kbEsc}, {"A.TXT", "B.TXT", "C.TXT"}}}) {
        SCOPED_TRACE(c.Name);
        WriteLetterFiles("abc");
        OpenWindow();
        Tag("A.TXT");
        Tag("B.TXT");
        App.Screens.clear();
        for (std::uint16_t key : c.Keys)
            App.Queue(key);
        // The focused file is the one without a tag, so the outcomes cannot be confused: Tagged
        // takes A and B, Current takes C alone.
        DeleteFiles(Window->CurrentDir(), Files(), IndexOf("C.TXT"));

        EXPECT_TRUE(App.Showed("Delete all Tagged files or just the"));
        // Only the case Current queues two keys, one for the choice and one for the file's own
        // question.
        EXPECT_EQ(App.Showed("Please confirm deletion of:"), c.Keys.size() == 2)
            << "a tagged deletion asks no question per file";
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
            const bool left = std::find(c.Left.begin(), c.Left.end(), name) != c.Left.end();
            std::string host = name;
            for (char& ch : host)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_EQ(Drive.Exists(host), left) << name;
        }
        const bool changed = c.Left.size() < 3;
        // One notice per command and not per file: deleting both tagged files still sends one.
        EXPECT_EQ(Probe->DirChanged.size(), changed ? 1U : 0U);
        // Checked before ReadAll, while the list still holds what the command left in it.
        if (c.Keys == std::vector<std::uint16_t>{kbEnter}) {
            // The purged entries left the list and the tagged totals before the re-read.
            EXPECT_EQ(Names(), c.Left);
            EXPECT_EQ(TagTotals(), "0 bytes in 0 tagged files");
            EXPECT_EQ(Probe->TagChanges, 2) << "one per purged tagged entry";
            EXPECT_EQ(StatusBox, nullptr);
            // The questions are off only during the tagged run; a later deletion must ask again.
            EXPECT_TRUE(ConfirmEach);
        } else if (!changed) {
            EXPECT_EQ(TagTotals(), "300 bytes in 2 tagged files");
        }
        ReadAll();
        EXPECT_EQ(Names(), c.Left);
        App.DeskTop->Destroy(Window);
        App.DeskTop->Destroy(Probe);
        Window = nullptr;
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            fs::remove(Drive.Host(name));
    }
}

TEST_F(DeleteRenameTest, FailedTaggedDeletionsAreReportedOneByOne) {
    Drive.Write("a.txt", "a");
    Drive.Write("b.txt", "b");
    Drive.Write("c.txt", "c");
    OpenWindow();
    Tag("A.TXT");
    Tag("B.TXT");
    // Both go behind the list's back: every deletion fails.
    fs::remove(Drive.Host("a.txt"));
    fs::remove(Drive.Host("b.txt"));
    // The key t chooses the tagged files, so the index 0 passed to DeleteFiles plays no part. Two
    // boxes are answered, one for each file that is gone.
    App.Queue('t');
    App.AnswerBoxes(2);
    DeleteFiles("T:", Files(), 0);

    EXPECT_TRUE(App.Showed("Error 2 accessing T:\\A.TXT"));
    EXPECT_TRUE(App.Showed("Error 2 accessing T:\\B.TXT"));
    // Each error box opened over the status box showing the file it is about.
    EXPECT_NE(std::find(App.StatusAtBox.begin(), App.StatusAtBox.end(), "Deleting T:\\B.TXT"),
              App.StatusAtBox.end());
    // Entries that no longer name their files: the list is read again.
    EXPECT_EQ(Probe->DirChanged, (std::vector<std::string>{"T:"}));
    ReadAll();
    EXPECT_EQ(Names(), (std::vector<std::string>{"C.TXT"}));
    EXPECT_EQ(StatusBox, nullptr);
    EXPECT_TRUE(ConfirmEach);
}

TEST_F(DeleteRenameTest, EntriesReadDuringAnErrorBoxAreNotDeletedOrAskedAgain) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt"})
        Drive.Write(name, "x");
    OpenWindow();
    // Descending, the entries the list reads later sort in front of those it holds.
    DisplayPrefs.SortDirection = sdDescending;
    // Starts the reading over. One tick then brings in two of the six files, which leaves the rest
    // to arrive during the deletion.
    Window->FileList->StartRead();
    Message(App.DeskTop, evIdleTick, 0, nullptr);
    ASSERT_EQ(Names(), (std::vector<std::string>{"B.TXT", "A.TXT"}));
    Tag("A.TXT");
    Tag("B.TXT");
    fs::remove(Drive.Host("b.txt")); // fails first, while the rest of the list comes in
    // B fails at index 0. While its box waits the list can grow to F, E, D, C, B, A, which moves B
    // to 4 and A to 5. Going on by index would meet B again and ask about it a second time.
    App.TicksWhileModal = 10;
    App.Queue('t');
    App.AnswerBoxes(1); // the one error box: a second one would wait for input in vain
    DeleteFiles("T:", Files(), 0);
    DisplayPrefs.SortDirection = sdAscending;

    EXPECT_TRUE(App.Showed("Error 2 accessing T:\\B.TXT"));
    EXPECT_FALSE(Drive.Exists("a.txt"));
    for (const char* name : {"c.txt", "d.txt", "e.txt", "f.txt"})
        EXPECT_TRUE(Drive.Exists(name)) << name;
    // Holds without a ReadAll, since the deleted entry is purged from the list by the command
    // itself.
    EXPECT_EQ(IndexOf("A.TXT"), -1);
    EXPECT_EQ(Probe->DirChanged, std::vector<std::string>{"T:"});
}

TEST_F(DeleteRenameTest, PurgeRemovesExactlyTheMarkedEntries) {
    WriteLetterFiles("abcd");
    OpenWindow();
    Tag("A.TXT");
    Tag("B.TXT");
    Tag("C.TXT");
    Files().EntryAt(IndexOf("A.TXT"))->MarkDeleted();
    Files().EntryAt(IndexOf("B.TXT"))->MarkDeleted();
    Files().EntryAt(IndexOf("D.TXT"))->MarkDeleted(); // marked but not tagged
    // The count takes in D, which had no tag. Of the 600 tagged bytes, 100 for A and 200 for B go
    // and the 300 of C stay.
    EXPECT_EQ(PurgeDeleted(Files()), 3);
    EXPECT_EQ(Names(), std::vector<std::string>{"C.TXT"});
    EXPECT_EQ(TagTotals(), "300 bytes in 1 tagged files");
    EXPECT_EQ(PurgeDeleted(Files()), 0);

    TFileEntry nameless; // an empty name can bear the mark too, and is not taken for marked
    EXPECT_FALSE(nameless.IsMarkedDeleted());
    nameless.MarkDeleted();
    EXPECT_TRUE(nameless.IsMarkedDeleted());
}

TEST_F(DeleteRenameTest, OneFileFailuresShowTheirBoxAndCode) {
    Drive.Write("keep.txt", "k");
    fs::create_directory(Drive.Host("sub"));
    fs::create_directory(Drive.Host("locked"));
    // A directory without write permission for its owner has the read-only attribute, so its
    // question carries that line.
    fs::permissions(Drive.Host("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    // The path has 3 + 70 + 9 = 82 characters, over the limit of 79.
    const std::string deep = "T:\\" + std::string(70, 'D') + "\\FILE.TXT";
    struct Case {
        std::string Path;
        std::vector<std::uint16_t> Keys;
        std::int16_t Result;
        const char* Box;
    };
    // The missing file and the long path fail before the question, so one Enter closes the error
    // box. The directories pass the question first and need a y in front. The results are DOS
    // codes: 2 file not found, 3 path not found, 5 access denied.
    for (const Case& c : {Case{"T:\\NONE.TXT", {kbEnter}, 2, "Error 2 accessing T:\\NONE.TXT"},
                          Case{"T:\\SUB", {'y', kbEnter}, 5, "Error 5 deleting T:\\SUB"},
                          Case{"T:\\LOCKED", {'y', kbEnter}, 5, "Error 5 deleting T:\\LOCKED"},
                          Case{deep, {kbEnter}, 3, "than 79 characters."}}) {
        SCOPED_TRACE(c.Path);
        App.Screens.clear();
        for (std::uint16_t key : c.Keys)
            App.Queue(key);
        EXPECT_EQ(DeleteOneFile(c.Path), c.Result);
        EXPECT_TRUE(App.Showed(c.Box));
        EXPECT_EQ(App.Showed("(File marked as Read-Only)"), c.Path == "T:\\LOCKED");
    }
    // A read-only entry that could not be deleted keeps its protection.
    std::uint8_t attr = 0;
    // Protection may be lifted in order to delete, so after a failed deletion it has to be in
    // place again.
    ASSERT_EQ(dos::GetFAttr("T:\\LOCKED", attr), dos::deOk);
    EXPECT_NE(attr & dos::faReadOnly, 0);

    // Without its question the file is never deleted.
    ResourceFile.reset();
    // The question cannot be loaded without the resource file. The result is then -1, which none
    // of the DOS errors above uses.
    EXPECT_EQ(DeleteOneFile("T:\\KEEP.TXT"), -1);
    EXPECT_TRUE(Drive.Exists("keep.txt"));
}

TEST_F(DeleteRenameTest, RenameDialogLayout) {
    TRenameFileDialog dialog("T:\\DOCS\\README.TXT");
    EXPECT_EQ(dialog.Title, "Rename File");
    EXPECT_EQ(dialog.Size, TPoint(40, 7));
    EXPECT_NE(dialog.Options & ofCentered, 0);
    EXPECT_EQ(dialog.OldPath.str(), "T:\\DOCS\\README.TXT");
    EXPECT_EQ(dialog.Current, dialog.NameLine);
    EXPECT_TRUE(dialog.NameLine->Data.empty());
    // Fourteen columns for 12 characters, as an input line keeps one column free at each end.
    // Twelve is the length of an 8.3 name with its dot.
    EXPECT_EQ(dialog.NameLine->GetBounds(), TRect(19, 2, 33, 3));
    EXPECT_EQ(dialog.NameLine->MaxLen, 12);
    TLabel* label = nullptr;
    dialog.ForEach([&label](TView* v) {
        if (auto* l = dynamic_cast<TLabel*>(v)) label = l;
    });
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text, "~README.TXT~ to ");
    EXPECT_EQ(label->Link, nullptr);
    EXPECT_EQ(label->GetBounds(), TRect(2, 2, 18, 3));

    // An alias keeps its ~ on the screen.
    auto* alias = new TRenameFileDialog("T:\\LONGFI~1.TXT");
    // Inserted and not run as a modal dialog, so it is drawn without waiting for keys. The test
    // has to destroy it.
    App.DeskTop->Insert(alias);
    App.Flush();
    bool shown = false;
    for (int y = 0; y < 25; ++y)
        shown = shown || App.Row(y).find("LONGFI~1.TXT to") != std::string::npos;
    EXPECT_TRUE(shown);
    App.DeskTop->Destroy(alias);
}

TEST_F(DeleteRenameTest, RenameTakesEffectOnlyWhenDosAcceptsTheName) {
    struct Case {
        const char* Typed;
        const char* Box; // the refusal, after which the user cancels
        const char* NewHost;
    };
    for (const Case& c : {Case{"new.txt", nullptr, "new.txt"}, Case{"NOEXT", nullptr, "noext"},
                          Case{"a.TxT", "You may not use the same name!", nullptr},
                          Case{"b.txt", "Error 5 renaming file", nullptr},
                          Case{"*.txt", "Error 3 renaming file", nullptr},
                          Case{"a?.txt", "Error 3 renaming file", nullptr},
                          Case{"", "renaming file", nullptr}, Case{nullptr, nullptr, nullptr}}) {
        SCOPED_TRACE(c.Typed != nullptr ? c.Typed : "Esc");
        Drive.Write("a.txt", "alpha");
        Drive.Write("b.txt", "beta");
        OpenWindow();
        // The window's own entry goes with the re-read that the rename asks for.
        TFileEntry entry;
        // The file is named by this entry, which the test owns, so it can still be looked at after
        // the list is read again.
        entry.Name = "A";
        entry.Ext = ".TXT";
        App.Screens.clear();
        if (c.Typed != nullptr) {
            App.Type(c.Typed);
            App.Queue(kbEnter);
        }
        // The order of the keys matters. The refusal is closed first, and the dialog is then still
        // open and needs Esc to leave it.
        if (c.Box != nullptr) App.AnswerBoxes();
        if (c.NewHost == nullptr) App.Queue(kbEsc);
        RenameFile(Window->CurrentDir(), entry);

        EXPECT_TRUE(App.Showed("Rename File"));
        EXPECT_TRUE(App.Showed("A.TXT to"));
        if (c.Box != nullptr) {
            EXPECT_TRUE(App.Showed(c.Box));
        }
        EXPECT_TRUE(Drive.Exists("b.txt"));
        if (c.NewHost != nullptr) {
            EXPECT_FALSE(Drive.Exists("a.txt"));
            EXPECT_TRUE(Drive.Exists(c.NewHost));
            // The file gets the name in lower case on the host, while the entry and the list hold
            // the DOS name in upper case: new.txt becomes NEW.TXT.
            std::string upper = c.Typed;
            UpCaseStr(upper);
            EXPECT_EQ(entry.FileName(), upper);
            EXPECT_EQ(Probe->DirChanged, std::vector<std::string>{"T:"});
            ReadAll();
            EXPECT_EQ(Names(), (std::vector<std::string>{"B.TXT", upper}));
        } else {
            EXPECT_TRUE(Drive.Exists("a.txt"));
            // After a refusal the entry must still bear the old name, or the list would show a
            // file that does not exist.
            EXPECT_EQ(entry.FileName(), "A.TXT");
            EXPECT_TRUE(Probe->DirChanged.empty());
        }
        App.DeskTop->Destroy(Window);
        App.DeskTop->Destroy(Probe);
        Window = nullptr;
        // The file's name depends on the case, so the whole drive is emptied instead of removing
        // files by name.
        for (const auto& e : fs::directory_iterator(Drive.Root))
            fs::remove(e.path());
    }
}

TEST_F(DeleteRenameTest, AFileReplacedSinceItWasListedIsNeitherDeletedNorRenamed) {
    for (const char* command : {"delete", "rename"}) {
        SCOPED_TRACE(command);
        Drive.Write("a.txt", "listed");
        Drive.Write("other.txt", "other");
        OpenWindow();
        // Taken before the swap, so the entry describes the file that was listed and not the one
        // that replaces it.
        TFileEntry* entry = Files().EntryAt(IndexOf("A.TXT"));
        ASSERT_NE(entry, nullptr);
        // Another program puts another file in its place.
        fs::rename(Drive.Host("other.txt"), Drive.Host("a.txt"));
        // The name a.txt still exists at this point, with another file behind it. A check by name
        // alone would find nothing wrong and would delete or rename the wrong file.
        App.Screens.clear();
        if (std::string(command) == "delete") {
            App.Queue('y');
            App.AnswerBoxes(1);
            DeleteFiles(Window->CurrentDir(), Files(), IndexOf("A.TXT"));
            EXPECT_TRUE(App.Showed("Error 2 accessing T:\\A.TXT"));
        } else {
            App.Type("new.txt");
            App.Queue(kbEnter);
            // One answer closes the error box; the Esc behind it leaves the dialog, which stays
            // open after a refusal.
            App.AnswerBoxes(1);
            App.Queue(kbEsc);
            RenameFile(Window->CurrentDir(), *entry);
            EXPECT_TRUE(App.Showed("Error 2 renaming file"));
            EXPECT_FALSE(Drive.Exists("new.txt"));
        }
        EXPECT_EQ(Drive.Read("a.txt"), "other");
        // The list is read again and shows what is there now.
        EXPECT_EQ(Probe->DirChanged, std::vector<std::string>{"T:"});
        App.DeskTop->Destroy(Window);
        App.DeskTop->Destroy(Probe);
        Window = nullptr;
        for (const auto& e : fs::directory_iterator(Drive.Root))
            fs::remove(e.path());
    }
}

TEST_F(DeleteRenameTest, WithLongNamesTheQuestionAndTheRenameUseTheHostsNames) {
    DisplayPrefs.DisplayFields |= dfLongNames;
    Drive.Write("old notes.txt", "notes");
    OpenWindow();
    // The list is still searched by the DOS alias; the long name is kept beside it in the entry.
    const int index = IndexOf("OLDNOT~1.TXT");
    ASSERT_GE(index, 0);
    // Only the text of the question matters here. Esc keeps the file for the rename below.
    App.Queue(kbEsc);
    DeleteFiles(Window->CurrentDir(), Files(), index);
    EXPECT_TRUE(App.Showed("Please confirm deletion of: T:\\old notes.txt"));

    // The label shows the long name; a long name is created as typed, upper case included.
    const std::string typed = "A Rather LONG name, as typed " + std::string(200, 'x') + ".TXT";
    // 29 + 200 + 4 = 233 characters, far beyond the 12 of the dialog for DOS names.
    App.Type(typed);
    App.Queue(kbEnter);
    RenameFile(Window->CurrentDir(), *Files().EntryAt(index));
    // The label has room for 12 characters of the name: the first 11 and a ~ that marks the cut.
    EXPECT_TRUE(App.Showed("old notes.t~ to"));
    EXPECT_TRUE(Drive.Exists(typed)) << "the host name is what was typed";
    EXPECT_FALSE(Drive.Exists("old notes.txt"));
    ReadAll();
    // The new alias leaves out the space, takes the first six letters in upper case and adds a
    // number: A Rather becomes ARATHE~1.
    const int renamed = IndexOf("ARATHE~1.TXT");
    ASSERT_GE(renamed, 0);
    EXPECT_EQ(Files().EntryAt(renamed)->LongName + Files().EntryAt(renamed)->LongExt, typed);

    // The same long name again is refused, and the dialog stays for another try.
    App.Screens.clear();
    App.Type(typed);
    App.Queue(kbEnter);
    App.AnswerBoxes();
    App.Queue(kbEsc);
    // The entry is fetched again by its new index, because the re-read has replaced the entries of
    // the list.
    RenameFile(Window->CurrentDir(), *Files().EntryAt(renamed));
    EXPECT_TRUE(App.Showed("You may not use the same name!"));
    EXPECT_TRUE(Drive.Exists(typed));
}

} // namespace
