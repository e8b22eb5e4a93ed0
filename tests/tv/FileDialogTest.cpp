#include "common/RecordingApp.h"
#include "common/ScratchDrive.h"
#include "tv/TDeskTop.h"
#include "tv/TFileDialog.h"
#include "tv/TFileList.h"
#include "tv/TInputLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A small directory mapped as drive T: with two files and a subdirectory.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Drive.Write("a.txt", "alpha");
        Drive.Write("b.doc", "be");
        Drive.Write("sub/c.txt", "c");
    }
    static std::vector<std::string> Names(TFileList* list) {
        std::vector<std::string> names;
        for (int i = 0; i < list->Range; ++i)
            names.push_back(list->GetText(i, 20));
        return names;
    }
    ScratchDrive Drive;
};

} // namespace

TEST_F(FileDialogTest, ListsFilesThenDirectoriesAndFollowsAWildcard) {
    RecordingApp app;
    auto* d = new TFileDialog("T:\\*.*", "Choose name for new file", "~N~ame", fdOpenButton, 100);
    EXPECT_EQ(d->Directory, "T:\\");
    EXPECT_EQ(Names(d->FileList), (std::vector<std::string>{"A.TXT", "B.DOC", "SUB\\"}));

    // A wildcard typed and Enter lists it and keeps the dialog open; a name then ends it.
    app.Type("*.txt");
    app.Queue(kbEnter);
    std::vector<std::string> afterWildcard;
    app.Queue(kbShiftTab); // back from the list to the name line
    std::uint16_t result = 0;
    {
        // Look at the list between the two steps.
        struct Probe : TView {
            Probe(TFileDialog* dlg, std::vector<std::string>* out)
                : TView(TRect(0, 0, 0, 0)), Dlg(dlg), Out(out) {
                EventMask |= evBroadcast;
            }
            void HandleEvent(TEvent& e) override {
                if (e.What == evBroadcast && e.Message.Command == cmFileFocused && Out->empty() &&
                    Dlg->WildCard == "*.TXT")
                    for (int i = 0; i < Dlg->FileList->Range; ++i)
                        Out->push_back(Dlg->FileList->GetText(i, 20));
            }
            TFileDialog* Dlg;
            std::vector<std::string>* Out;
        };
        d->Insert(new Probe(d, &afterWildcard));
        app.Type("new.tmp");
        app.Queue(kbEnter);
        result = TProgram::DeskTop->ExecView(d);
    }
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(afterWildcard, (std::vector<std::string>{"A.TXT", "SUB\\"}));
    std::string name;
    d->GetFileName(name);
    EXPECT_EQ(name, "T:\\NEW.TMP");
    delete d;
}

TEST_F(FileDialogTest, ProposedNameAndDirectoriesAndTheRecord) {
    struct Case {
        const char* Name;
        std::string Proposed;
        std::vector<std::string> Typed; // each followed by Enter; a leading tab is Shift+Tab
        std::string Expected;
    };
    const Case cases[] = {
        {"the proposed full name is taken as it is", "T:\\RUX1.TMP", {""}, "T:\\RUX1.TMP"},
        {"a relative name is completed with the directory", "*.*", {"out.txt"}, "T:\\OUT.TXT"},
        {"a directory typed is entered", "*.*", {"sub", "\tx.txt"}, "T:\\SUB\\X.TXT"},
        {"a name in a directory that does not exist is refused",
         "*.*",
         {"nodir\\x.txt", "y.txt"},
         "T:\\Y.TXT"},
    };
    for (const Case& c : cases) {
        RecordingApp app;
        auto* d =
            new TFileDialog("T:\\*.*", "Choose name for new file", "~N~ame", fdOpenButton, 100);
        EXPECT_EQ(d->DataSize(), 80u);
        unsigned char rec[80] = {};
        rec[0] = static_cast<unsigned char>(c.Proposed.size());
        std::copy(c.Proposed.begin(), c.Proposed.end(), rec + 1);
        d->SetData(rec);
        // The refusal of a bad name shows an error box; Enter closes it.
        // After a directory is entered the list has the focus; Shift+Tab goes back to the line.
        for (std::string t : c.Typed) {
            if (!t.empty() && t[0] == '\t') {
                app.Queue(kbShiftTab);
                t.erase(0, 1);
            }
            app.Type(t);
            app.Queue(kbEnter);
            if (t.find("nodir") != std::string::npos) app.Queue(kbEnter);
        }
        EXPECT_EQ(TProgram::DeskTop->ExecView(d), cmFileOpen) << c.Name;
        d->GetData(rec);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(rec + 1), rec[0]), c.Expected) << c.Name;
        delete d;
    }
}
