// The Display Preferences dialog from the resources, and what each change does to the lists.

#include "filewin/DisplayPrefsDialog.h"

#include "FileWinTestSupport.h"
#include "app/resource/ResourceAccess.h"
#include "resources/ResourceBuilder.h"
#include "tv/TDialog.h"
#include "tv/TMemoryStream.h"
#include "tv/TResourceFile.h"

namespace {

// Runs the dialog against one open window listing A.TXT (100 bytes), B.TXT (300) and C.DOC (200).
// The tag on A.TXT tells the two kinds of update apart: reading again makes new entries and loses
// it, sorting again moves the entry and keeps it.
class DisplayPrefsDialogTest : public fwtest::FileWinTest {
protected:
    void SetUp() override {
        fwtest::FileWinTest::SetUp();
        // Types are registered before Put, which needs them to write the dialog to the stream. The
        // resource then holds the written form, so the dialog object may go at the end of SetUp.
        RegisterResourceTypes();
        ResourceFile = std::make_unique<TResourceFile>(std::make_unique<TMemoryStream>());
        std::unique_ptr<TDialog> dialog(MakeDisplayPrefDialog());
        ResourceFile->Put(dialog.get(), "DisplayPref");
        MakeFile("b.txt", 300);
        MakeFile("a.txt", 100);
        MakeFile("c.doc", 200);
        W = OpenT();
        SelectList(W);
        W->FileList->Files->EntryAt(0)->Tagged = true; // A.TXT
    }
    void TearDown() override {
        ResourceFile.reset();
        fwtest::FileWinTest::TearDown();
    }
    int Tagged() {
        int n = 0;
        for (int i = 0; i < W->FileList->Files->GetCount(); ++i)
            n += W->FileList->Files->EntryAt(i)->Tagged ? 1 : 0;
        return n;
    }

    TFileWindow* W = nullptr;
};

TEST_F(DisplayPrefsDialogTest, NewMaskIsUpperCasedAndEveryListReReads) {
    // The mask field has the focus when the dialog opens. All keys are queued before the call,
    // because DisplayPrefsDialog returns only after the dialog has closed.
    App->Type("*.txt");
    App->Queue(kbEnter);
    DisplayPrefsDialog();
    EXPECT_FALSE(W->FileList->ScanDone); // the re-read has started
    ReadAll();
    EXPECT_EQ(DisplayPrefs.Mask.str(), "*.TXT");
    EXPECT_EQ(Names(W->FileList), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_EQ(Tagged(), 0);
    EXPECT_NE(W->GetTitle(80).find("\\*.TXT"), std::string::npos);
}

TEST_F(DisplayPrefsDialogTest, OtherChangesReSortWithoutReading) {
    App->Queue(0x1F00); // Alt+S: sort by size
    App->Queue(0x2200); // Alt+G: descending
    App->Queue(0x1600); // Alt+U: upper case
    App->Queue(kbEnter);
    DisplayPrefsDialog();
    // Still true straight after the call, with no ReadAll in between, which shows that no read was
    // started.
    EXPECT_TRUE(W->FileList->ScanDone);
    EXPECT_EQ(DisplayPrefs.SortKey, skSize);
    EXPECT_EQ(DisplayPrefs.SortDirection, sdDescending);
    EXPECT_EQ(DisplayPrefs.DisplayCase, dcUpper);
    // Re-sorted, tags kept.
    EXPECT_EQ(Names(W->FileList), (std::vector<std::string>{"B.TXT", "C.DOC", "A.TXT"}));
    EXPECT_EQ(Tagged(), 1);
    // By descending size the order is 300, 200, 100, so the tagged A.TXT has moved from index 0 to
    // index 2.
    EXPECT_TRUE(W->FileList->Files->EntryAt(2)->Tagged);
}

TEST_F(DisplayPrefsDialogTest, ShowHiddenTakesEffectWhenTheDialogCloses) {
    MakeFile(".hidden", 1);
    // The same key switches the option on in the first round and off in the second, so the second
    // round depends on the setting left by the first.
    for (const int shown : {1, 0}) {
        App->Queue(0x2300); // Alt+H: show hidden and system files, or no longer
        App->Queue(kbEnter);
        DisplayPrefsDialog();
        EXPECT_EQ(DisplayPrefs.ShowHidden, shown);
        EXPECT_EQ(ExcludeAttr,
                  shown != 0 ? dos::faDirectory | dos::faVolumeID
                             : dos::faDirectory | dos::faVolumeID | dos::faHidden | dos::faSysFile);
        EXPECT_FALSE(W->FileList->ScanDone) << "the lists read again at once";
        ReadAll();
        // Three plain files, plus .hidden while hidden files are shown.
        EXPECT_EQ(W->FileList->Files->GetCount(), shown != 0 ? 4 : 3);
    }
}

TEST_F(DisplayPrefsDialogTest, CancelChangesNothing) {
    // Both the typed mask and the chosen sort key must be dropped, which shows that the dialog
    // works on a copy until it is confirmed.
    App->Type("*.doc");
    App->Queue(0x1F00);
    App->Queue(kbEsc);
    DisplayPrefsDialog();
    EXPECT_EQ(DisplayPrefs.Mask.str(), "*.*");
    EXPECT_EQ(DisplayPrefs.SortKey, skName);
    EXPECT_TRUE(W->FileList->ScanDone);
    EXPECT_EQ(Names(W->FileList), (std::vector<std::string>{"A.TXT", "B.TXT", "C.DOC"}));
    EXPECT_EQ(Tagged(), 1);
}

TEST_F(DisplayPrefsDialogTest, MissingResourceIsReported) {
    ResourceFile.reset();
    // This key closes the error message, which would otherwise wait for an answer.
    App->Queue(kbEnter);
    DisplayPrefsDialog();
    EXPECT_TRUE(App->Showed("Unable to read resources"));
    EXPECT_EQ(DisplayPrefs.Mask.str(), "*.*");
}

} // namespace
