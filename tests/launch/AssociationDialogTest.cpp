// The File Associations dialog and its Edit Association dialog, driven by keys.

#include "launch/Associations.h"
#include "launch/TAssociationListBox.h"

#include "LaunchTestSupport.h"

namespace {

using launchtest::LaunchTest;

std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < Associations->GetCount(); ++i) {
        const TAssociation* a = Associations->ItemAt(i);
        lines.push_back(a->Ext.str() + "|" + a->CommandText() + "|" + (a->Prompt ? "P" : "-"));
    }
    return lines;
}

TEST_F(LaunchTest, AddStartsFromTheFileExtensionAndStoresItUpperCase) {
    App->Queue(kbAltA);
    App->Queue(kbTab);
    App->Type("edit.exe");
    App->Queue(kbTab);
    App->Queue(' ');     // prompt for parameters
    App->Queue(kbEnter); // Edit Association
    App->Queue(kbEnter); // File Associations
    EditAssociations(".txt");
    EXPECT_TRUE(App->Showed("Edit Association", ".txt"));
    EXPECT_EQ(Lines(), std::vector<std::string>{".TXT|edit.exe|P"});
}

TEST_F(LaunchTest, EmptyExtensionAndCommandAreRefused) {
    App->Queue(kbAltA);
    App->Queue(kbTab);   // leaving the empty extension is refused
    App->Queue(kbEnter); // the note
    App->Type(".");
    App->Queue(kbTab);
    App->Queue(kbEnter); // OK refused: no command
    App->Queue(kbEnter); // the note
    App->Type("run");
    App->Queue(kbEnter);
    App->Queue(kbEnter);
    EditAssociations("");
    // The note is wider than its box and wraps.
    EXPECT_TRUE(App->Showed("Enter an valid file extension in", "the form \".xxx\""));
    EXPECT_TRUE(App->Showed("Field can not be blank."));
    EXPECT_EQ(Lines(), std::vector<std::string>{".|run|-"});
    EXPECT_EQ(FindAssociation("")->CommandText(), "run");
}

TEST_F(LaunchTest, EditAndDeleteChangeTheListOnlyOnOk) {
    Associate(".TXT", "EDIT.EXE");
    Associate(".DOC", "VIEW.EXE", true);
    const std::vector<std::string> before = Lines();

    // Cancel after an add, an edit and a delete leaves the list as it was.
    App->Queue(kbAltA);
    App->Type(".PAS");
    App->Queue(kbTab);
    App->Type("TP.EXE");
    App->Queue(kbEnter);
    App->Queue(kbAltE);
    App->Queue(kbTab);
    App->Type("NEW.EXE");
    App->Queue(kbEnter);
    App->Queue(kbAltD);
    App->Queue(kbEnter);
    App->Queue(kbEsc);
    EditAssociations("");
    EXPECT_EQ(Lines(), before);
    EXPECT_TRUE(App->Showed("Delete association for .TXT?"));

    // The same with OK: the first item is edited, then deleted, and the new one stays.
    App->Queue(kbAltE);
    App->Queue(kbTab);
    App->Type("NEW.EXE");
    App->Queue(kbEnter);
    App->Queue(0x5000); // Down
    App->Queue(kbAltD);
    App->Queue(kbEnter);
    App->Queue(kbEnter);
    EditAssociations("");
    EXPECT_EQ(Lines(), std::vector<std::string>{".TXT|NEW.EXE|-"});
}

TEST_F(LaunchTest, DeletingTheLastItemGreysEditAndDelete) {
    Associate(".TXT", "EDIT.EXE");
    App->Queue(0x5000); // Down: a first event, with the item still there
    App->Queue(kbAltD);
    App->Queue(kbEnter);
    App->Queue(kbAltE); // greyed: nothing opens
    App->Queue(kbEnter);
    std::vector<std::pair<bool, bool>> states; // Edit and Delete, at each wait for input
    App->OnModal = [&] {
        states.emplace_back(TView::CommandEnabled(cmAssocEdit),
                            TView::CommandEnabled(cmAssocDelete));
    };
    EditAssociations("");
    EXPECT_TRUE(Lines().empty());
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), std::make_pair(false, false));
    EXPECT_FALSE(App->Showed("Edit Association"));
}

TEST_F(LaunchTest, NoListMeansNoDialog) {
    DoneAssociations();
    EditAssociations(".TXT");
    EXPECT_TRUE(App->Screens.empty());
}

TEST_F(LaunchTest, ListLinesAreCutWithDots) {
    Associate(".TXT", "EDIT.EXE");
    Associate(".DOC", std::string(80, 'C'));
    TAssociationListBox box(TRect(0, 0, 60, 8), 1, nullptr);
    box.NewList(Associations);
    EXPECT_EQ(box.GetText(0, 60), ".TXT          EDIT.EXE");
    const std::string cut = box.GetText(1, 60);
    EXPECT_EQ(cut, ".DOC          " + std::string(41, 'C') + "...CC");
    EXPECT_EQ(box.GetText(2, 60), "");
}

} // namespace
