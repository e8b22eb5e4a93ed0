// The preview of a file's codes with the shipped code tables: its rows, their order and lines,
// choosing a row from a code dialog and as the command of its own, the repair row, F3's
// proposal, and Auto on single files and on a group of mixed files.

#include "RecodeUiSupport.h"

#include "dos/Cp866.h"
#include "fileops/TTextViewWindow.h"
#include "recode/CodePreview.h"
#include "recode/DetectCommands.h"
#include "recode/GroupCommands.h"
#include "recode/LoadedDetectCodes.h"
#include "recode/TCodePreviewDialog.h"
#include "recode/TCodePreviewList.h"
#include "recode/UnicodeMaps.h"
#include "recode/Utf8Scan.h"
#include "tv/KeyCodes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// These numbers are positions in the shipped CODES.RUX, with 1 for the pivot code that needs no
// name there. Reordering that file breaks the tests that compare against them.
constexpr std::uint8_t Alternative = 1, Windows1251 = 2, Koi8R = 3, Koi8U = 6;

// RUX_SOURCE_DIR, read at run time, wins over the path fixed at build time, so the same binary can
// test the tables of another source tree.
std::string SourceDir() {
    const char* dir = std::getenv("RUX_SOURCE_DIR");
    return dir != nullptr ? dir : RUX_SOURCE_DIR_FALLBACK;
}

// Binary mode keeps the bytes of the tables as they are. A file that cannot be opened gives an
// empty string rather than an error, so a wrong source directory first shows in the assertions of
// SetUp.
std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* const Russian = "Привет, мир! Это письмо в неизвестной кодировке.";

// UTF-8 text in a code of the shipped tables; a character the code lacks becomes "?".
std::string Encoded(std::string_view utf8, std::uint8_t code) {
    // The map is dereferenced without a check, so the code tables must be open and the code must
    // have a map. SetUp sees to the first.
    const UnicodeMap& map = *UnicodeMapOf(code);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(utf8.data()),
                                              utf8.size());
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
        const detect::Utf8Char c = detect::ReadUtf8(bytes, at);
        at += c.Length;
        if (c.Char < 0x80) {
            out += static_cast<char>(c.Char);
            continue;
        }
        // The map lists the characters of bytes 0x80 to 0xFF, so an index plus 0x80 is the byte.
        // "П" in KOI8-R sits at index 0x70 and becomes 0xF0. If two bytes hold one character, the
        // lower byte is written.
        const auto found = std::find(map.begin(), map.end(), c.Char);
        out += found == map.end() ? '?' : static_cast<char>(0x80 + (found - map.begin()));
    }
    return out;
}

// Bytes read as one code and written as another.
std::string Damaged(const std::string& bytes, std::uint8_t readAs, std::uint8_t writtenAs) {
    std::string utf8;
    const UnicodeMap& from = *UnicodeMapOf(readAs);
    for (const char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        // Bytes below 0x80 mean the same in these codes and pass unchanged. For "П" in
        // Windows-1251, byte 0xCF, reading as KOI8-R gives "о", which Encoded then writes back in
        // Windows-1251 as 0xEE.
        detect::AppendUtf8(utf8, b < 0x80 ? char32_t(b) : from[b - 0x80u]);
    }
    return Encoded(utf8, writtenAs);
}

// Expected text as the screen holds it, in CP866. That is also the code named Alternative here, so
// the same helper gives the expected bytes of files recoded to it.
std::string Screen(std::string_view utf8) {
    std::string cp866;
    dos::Utf8ToCp866(utf8, cp866);
    return cp866;
}

// Adds the shipped tables to the base fixture, and a one-time capture of the preview dialog that
// tests read after the modal call has returned.
class CodePreviewTest : public rctest::RecodeUiTest {
protected:
    // The real table files are copied to the scratch drive and opened by the program's own loader,
    // so these tests depend on the shipped data. A failed assertion here keeps the test body from
    // running without tables.
    void SetUp() override {
        rctest::RecodeUiTest::SetUp();
        for (const char* name : {"CODES.RUX", "TABLES.RUX", "UNICODE.RUX"})
            Drive.Write(std::string("data/") + name, ReadHostFile(SourceDir() + "/data/" + name));
        ASSERT_EQ(OpenCodeTables(), CodeTablesFault::None);
        // Eight is the pivot code plus the seven names of CODES.RUX. UTF-8 is not counted, though
        // the preview gives it a row with code 9.
        ASSERT_EQ(CodeCount, 8);
        ResetCodeChoice();
    }

    // The preview as it is when it first asks for input: the dialog and the screen.
    struct Seen {
        // Labels, Scores and FirstLines run in parallel, one entry per preview row. Rows is
        // indexed differently, by line of the screen.
        std::vector<std::string> Labels;
        std::vector<double> Scores;
        std::vector<std::string> FirstLines;
        std::vector<std::string> Rows;
    };
    // Empty Labels mean that nothing has been captured yet; WatchPreview relies on this.
    Seen SeenPreview;
    // Installs a hook that runs when a modal view starts. It copies what it needs because the
    // dialog is gone by the time the test checks it.
    void WatchPreview() {
        App->OnModal = [this] {
            auto* preview = dynamic_cast<TCodePreviewDialog*>(TView::TheTopView);
            // Other dialogs fail the cast and are passed over. Once a preview is captured later
            // ones are ignored, so a test that wants another must first reset SeenPreview.
            if (preview == nullptr || !SeenPreview.Labels.empty()) return;
            for (const CodePreviewRow& row : preview->Preview().Rows) {
                SeenPreview.Labels.push_back(row.Label);
                SeenPreview.Scores.push_back(row.Score);
                // A row without lines still adds an entry, which keeps the three vectors in step.
                SeenPreview.FirstLines.push_back(row.Lines.empty() ? "" : row.Lines.front());
            }
            SeenPreview.Rows = App->Rows();
        };
    }
    // Looks for the text within a single screen line, so text wrapped over two lines is not found.
    // Before a capture there are no lines and the answer is false.
    [[nodiscard]] bool ScreenHas(const std::string& text) const {
        return std::any_of(SeenPreview.Rows.begin(), SeenPreview.Rows.end(),
                           [&](const std::string& r) { return r.find(text) != std::string::npos; });
    }
};

TEST_F(CodePreviewTest, OneRowPerCodeBestFirstWithTheFileReadInThatCode) {
    // The sample mixes a CR LF, a tab, a control character and a lone CR at the end, to fix how
    // each is turned into preview lines.
    const std::string koi8 =
        Encoded(std::string(Russian) + "\r\nВторая\tстрока\nтретья\x01\r", Koi8R);
    const CodePreview preview =
        BuildCodePreview({reinterpret_cast<const std::uint8_t*>(koi8.data()), koi8.size()},
                         LoadedDetectCodes(), [](std::uint8_t c) { return CodeName(c); });
    ASSERT_TRUE(preview.Detection.Clear());
    // The pivot code, the seven codes of CODES.RUX and UTF-8, each once.
    ASSERT_EQ(preview.Rows.size(), 9u);
    std::vector<std::uint8_t> codes;
    for (const CodePreviewRow& row : preview.Rows)
        codes.push_back(row.Code);
    // Sorting drops the order of rank, so the comparison proves that each code occurs exactly
    // once, whatever its score.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (std::size_t i = 1; i < preview.Rows.size(); ++i)
        EXPECT_GE(preview.Rows[i - 1].Score, preview.Rows[i].Score) << i;
    EXPECT_FALSE(preview.Rows[0].Repair);

    // KOI8-R and KOI8-U read this text alike: one score, both first.
    EXPECT_EQ(preview.Rows[0].Code, Koi8R);
    // With equal scores the lower code comes first, 3 before 6. The strict comparison below shows
    // that no third code shares the tie.
    EXPECT_EQ(preview.Rows[1].Code, Koi8U);
    EXPECT_EQ(preview.Rows[0].Score, preview.Rows[1].Score);
    EXPECT_GT(preview.Rows[1].Score, preview.Rows[2].Score);
    // The tab is shown as a space and the control character as a dot. The CR at the end closes the
    // third line without starting an empty fourth.
    const std::vector<std::string> lines = {Screen(Russian), Screen("Вторая строка"),
                                            Screen("третья.")};
    EXPECT_EQ(preview.Rows[0].Lines, lines);
    EXPECT_EQ(preview.Rows[0].Label, "KOI8-R");
    EXPECT_NE(preview.Rows[2].Lines.front(), lines.front());
}

TEST_F(CodePreviewTest, TheScreenShowsTheRowsInOrderAndChoosingOneGivesItsCode) {
    Drive.Write("letter.txt", Encoded(Russian, Windows1251));
    WatchPreview();
    // Keys are queued before the call, since PreviewCodes does not return until its dialog closes.
    // Down moves from the best row to the second, and Enter takes it.
    Keys({kbDown, kbEnter});
    const std::optional<std::uint8_t> chosen = PreviewCodes("T:\\LETTER.TXT");
    ASSERT_EQ(SeenPreview.Labels.size(), 9u);
    EXPECT_EQ(SeenPreview.Labels[0], "Windows-1251");
    ASSERT_TRUE(chosen);
    // The expected code comes from the label captured in the second row, so the test does not
    // depend on which code happens to rank second.
    EXPECT_EQ(*chosen, CodeByName(SeenPreview.Labels[1]));

    // Each row: the label, the score, the start of the file in that code.
    EXPECT_TRUE(ScreenHas("T:\\LETTER.TXT: Windows-1251"));
    // Holds the screen line of the previous label. Requiring a greater one checks two things at
    // once: a label not found leaves -1 and fails, and so does a label drawn above its
    // predecessor.
    int last = -1;
    for (std::size_t i = 0; i < SeenPreview.Labels.size(); ++i) {
        int found = -1;
        for (std::size_t y = 0; y < SeenPreview.Rows.size() && found < 0; ++y) {
            const std::string& row = SeenPreview.Rows[y];
            // The space after the label keeps it from matching the start of a longer one. Score
            // and text are then searched from that position on, so they must follow the label in
            // the same line.
            const std::size_t at = row.find(SeenPreview.Labels[i] + " ");
            if (at != std::string::npos &&
                row.find(PreviewScoreText(SeenPreview.Scores[i]), at) != std::string::npos &&
                row.find(SeenPreview.FirstLines[i].substr(0, 10), at) != std::string::npos)
                found = static_cast<int>(y);
        }
        EXPECT_GT(found, last) << SeenPreview.Labels[i];
        last = found;
    }
    // The pane below shows the first lines of the row in focus, the best.
    EXPECT_TRUE(ScreenHas(Screen(Russian)));

    // Cancel chooses nothing.
    Keys({kbEsc});
    EXPECT_FALSE(PreviewCodes("T:\\LETTER.TXT"));
}

TEST_F(CodePreviewTest, ARowChosenFromF4sDialogIsTheSourceItRecodesFrom) {
    const std::string koi8 = Encoded(Russian, Koi8R);
    Drive.Write("letter.txt", koi8);
    TargetCode = Windows1251;
    // The preview by its key, its best row, then OK in the dialog.
    Keys({kbShiftF4, kbEnter, kbEnter});
    RecodeCurrentFile("T:\\LETTER.TXT");
    EXPECT_TRUE(Drive.Read("letter.txt") == Encoded(Russian, Windows1251));
    EXPECT_EQ(SourceCode, Koi8R);
    EXPECT_FALSE(SourceAuto);
    EXPECT_EQ(LogLines()[1], "from (KOI8-R) to (Windows-1251)");

    // The Preview button of F3's dialog, the third row: the dialog marks that code.
    Drive.Write("letter.txt", koi8);
    // Watching starts only here, so the preview opened earlier in this test is not the one
    // captured.
    WatchPreview();
    // The letter presses the Preview button. The two Downs and Enter choose the third row, and Esc
    // then cancels the dialog that has been given its code.
    App->Type("p");
    Keys({kbDown, kbDown, kbEnter, kbEsc});
    ViewDecoded("T:\\LETTER.TXT");
    ASSERT_EQ(SeenPreview.Labels.size(), 9u);
    EXPECT_EQ(SourceCode, Koi8R); // the dialog was cancelled: nothing was taken
    // The dialog is closed by now, so the recorded screens are searched for a radio button drawn
    // as marked next to the label.
    std::optional<std::string> marked;
    for (const std::string& screen : App->Screens) {
        const std::vector<std::string> rows = RecordingApp::RowsOf(screen);
        for (const std::string& row : rows)
            if (row.find("(\x07) " + SeenPreview.Labels[2]) != std::string::npos) marked = row;
    }
    EXPECT_TRUE(marked) << "the third row's code was never marked";
}

TEST_F(CodePreviewTest, DetectCodeSetsTheSourceCodeTheDialogsProposeNext) {
    Drive.Write("letter.txt", Encoded(Russian, Koi8R));
    // Auto is switched on first so that the check below proves that choosing a row switches it
    // off.
    SourceAuto = true;
    Keys({kbEnter});
    DetectCurrentFile("T:\\LETTER.TXT");
    EXPECT_EQ(SourceCode, Koi8R);
    EXPECT_FALSE(SourceAuto);
    EXPECT_TRUE(LogLines().empty());

    // Cancelling must leave the code from the first run in place.
    Keys({kbEsc});
    DetectCurrentFile("T:\\LETTER.TXT");
    EXPECT_EQ(SourceCode, Koi8R);

    // A file that cannot be read says so and shows no preview.
    App->Screens.clear();
    Keys({kbEnter});
    DetectCurrentFile("T:\\NONE.TXT");
    EXPECT_TRUE(App->Showed("Cannot read T:\\NONE.TXT"));
    EXPECT_FALSE(App->Showed("Codes, best first"));
}

TEST_F(CodePreviewTest, TheRepairIsARowOfItsOwnAndChoosingItRepairsTheFileInPlace) {
    const std::string original = Encoded(Russian, Windows1251);
    // The letters of Windows-1251 lie at 0xC0 to 0xFF, where KOI8-R has letters too, so no
    // character turns into "?" and the damage can be undone exactly.
    const std::string damaged = Damaged(original, Koi8R, Windows1251);
    Drive.Write("letter.txt", damaged);
    WatchPreview();
    Keys({kbEnter, kbEsc}); // the repair's row, then No
    DetectCurrentFile("T:\\LETTER.TXT");
    // Nine codes and one repair. The repair outranks them here, which is why a single Enter
    // chooses it.
    ASSERT_EQ(SeenPreview.Labels.size(), 10u);
    EXPECT_EQ(SeenPreview.Labels[0], "repair: Windows-1251 read as KOI8-R");
    EXPECT_EQ(SeenPreview.FirstLines[0], Screen(Russian));
    EXPECT_TRUE(ScreenHas("repair: Windows-1251 read as KOI8-R"));
    EXPECT_TRUE(App->Showed("Replace T:\\LETTER.TXT", "repaired"));
    EXPECT_TRUE(Drive.Read("letter.txt") == damaged);
    EXPECT_TRUE(LogLines().empty());

    // Cleared so that the check below sees just what the accepted repair reports.
    Probe->Dirs.clear();
    Keys({kbEnter, kbEnter}); // the repair's row, then Yes
    DetectCurrentFile("T:\\LETTER.TXT");
    EXPECT_TRUE(Drive.Read("letter.txt") == original);
    // The source code becomes that of the repaired text, not the code the damaged file seemed to
    // have.
    EXPECT_EQ(SourceCode, Windows1251);
    EXPECT_EQ(Probe->Dirs, std::vector<std::string>{"T:"});
    const std::vector<std::string> log = {"Repair " + Logged("letter.txt"),
                                          "undone: Windows-1251 read as KOI8-R", "Complete", ""};
    EXPECT_EQ(LogLines(), log);
    // The full listing shows that the repair left no work file behind.
    EXPECT_EQ(Drive.List(), (std::vector<std::string>{"data", "letter.txt", "rux.log"}));

    // Text that is right is offered no repair.
    SeenPreview = {};
    // SeenPreview was emptied just before, as the hook captures nothing while it still holds the
    // first preview.
    Keys({kbEsc});
    DetectCurrentFile("T:\\LETTER.TXT");
    ASSERT_EQ(SeenPreview.Labels.size(), 9u);
    for (const std::string& label : SeenPreview.Labels)
        EXPECT_FALSE(label.starts_with("repair")) << label;
}

TEST_F(CodePreviewTest, F3ProposesTheCodeFoundInsteadOfTheLastOneUsed) {
    Drive.Write("letter.txt", Encoded(Russian, Koi8R));
    // A wrong code is set beforehand, so a title naming KOI8-R can only come from detection.
    SourceCode = Windows1251;
    Keys({kbEnter, kbEnter}); // the proposed code, the proposed name
    ViewDecoded("T:\\LETTER.TXT");
    std::vector<TTextViewWindow*> viewers;
    TProgram::DeskTop->ForEach([&viewers](TView* v) {
        if (auto* w = dynamic_cast<TTextViewWindow*>(v)) viewers.push_back(w);
    });
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_EQ(viewers[0]->Title, "T:\\letter.txt (KOI8-R)");
    EXPECT_TRUE(Drive.Read("rux1.tmp") == Screen(Russian));
    // Accepting the dialog stores the code, whereas the cancelled dialog in the F4 test left it
    // alone.
    EXPECT_EQ(SourceCode, Koi8R);
}

TEST_F(CodePreviewTest, AutoOnOneFileRecodesFromTheCodeFoundOrSaysWhyNot) {
    Drive.Write("letter.txt", Encoded(Russian, Koi8R));
    // Two bytes are too little to go on: they are letters in both Windows-1251 and KOI8-R.
    Drive.Write("close.txt", "\xC1\xC2");
    SourceAuto = true;
    TargetCode = Alternative;
    Keys({kbEnter});
    RecodeCurrentFile("T:\\LETTER.TXT");
    EXPECT_TRUE(Drive.Read("letter.txt") == Screen(Russian));
    EXPECT_EQ(LogLines()[1], "from (KOI8-R) to (Alternative)");
    // Recoding with Auto does not replace it by the code found, so the next file is detected
    // afresh.
    EXPECT_TRUE(SourceAuto);

    // Found in the target code already, and not clear: the file stays as it is.
    Keys({kbEnter, kbEnter});
    // The first Enter accepts the dialog, the second closes the message that says why nothing was
    // done.
    RecodeCurrentFile("T:\\LETTER.TXT");
    EXPECT_TRUE(App->Showed("T:\\LETTER.TXT is in Alternative", "already."));
    Keys({kbEnter, kbEnter});
    RecodeCurrentFile("T:\\CLOSE.TXT");
    EXPECT_TRUE(App->Showed("T:\\CLOSE.TXT", "best two codes"));
    EXPECT_TRUE(Drive.Read("close.txt") == "\xC1\xC2");
    EXPECT_TRUE(Drive.Read("letter.txt") == Screen(Russian));
    // The four lines belong to the first, successful recoding; the two refusals add nothing to the
    // log.
    EXPECT_EQ(LogLines().size(), 4u);
}

TEST_F(CodePreviewTest, AutoInGroupRecodingTakesEachFileFromItsOwnCode) {
    // The letters і, ї, є and ґ are what separate KOI8-U from KOI8-R. Windows-1251 has them too,
    // so recoding loses none.
    const std::string ukrainian = "Київ, Львів і Одеса: ґанок, їжак, єнот.";
    // The map is both the input and the reference: files that must stay as they are get compared
    // with their entry here.
    const std::map<std::string, std::string> files = {
        {"koi8.txt", Encoded(Russian, Koi8R)},
        {"dos.txt", Encoded(Russian, Alternative)},
        {"utf8.txt", Russian},
        {"ukr.txt", Encoded(ukrainian, Koi8U)},
        {"win.txt", Encoded(Russian, Windows1251)},
        {"close.txt", "\xC1\xC2"},
        {"ascii.txt", "plain\r\n"},
    };
    auto collection = std::make_unique<TFileCollection>();
    for (const auto& [name, bytes] : files) {
        Drive.Write(name, bytes);
        // The entry takes the name and the extension separately and in capitals, while the file on
        // the drive keeps its lower-case name.
        std::string upper = name.substr(0, name.find('.'));
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        collection->Insert(Entry(upper, ".TXT", static_cast<std::int32_t>(bytes.size()), true));
    }
    // A fixed source code is set to show that Auto overrides it for each file yet leaves the
    // setting itself unchanged.
    SourceCode = Koi8R;
    TargetCode = Windows1251;
    // Auto by its hot key, then OK.
    App->Type("t");
    Keys({kbEnter});
    RecodeGroup("T:", *collection, 0);
    EXPECT_TRUE(SourceAuto);
    EXPECT_EQ(SourceCode, Koi8R);

    EXPECT_TRUE(Drive.Read("koi8.txt") == Encoded(Russian, Windows1251));
    EXPECT_TRUE(Drive.Read("dos.txt") == Encoded(Russian, Windows1251));
    EXPECT_TRUE(Drive.Read("utf8.txt") == Encoded(Russian, Windows1251));
    EXPECT_TRUE(Drive.Read("ukr.txt") == Encoded(ukrainian, Windows1251));
    for (const char* kept : {"win.txt", "close.txt", "ascii.txt"})
        EXPECT_TRUE(Drive.Read(kept) == files.at(kept)) << kept;
    EXPECT_FALSE(Drive.Exists("ruxtmp.302")) << "no work directory";

    const std::vector<std::string> log = LogLines();
    // A file's outcome is a pair of neighbouring log lines: the first must match exactly, the
    // second need only contain the text. The bound i + 1 < size() also covers an empty log.
    const auto logged = [&log](const std::string& a, const std::string& b) {
        for (std::size_t i = 0; i + 1 < log.size(); ++i)
            if (log[i] == a && log[i + 1].find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("from " + Logged("koi8.txt") + " (KOI8-R)", "(Windows-1251)"));
    EXPECT_TRUE(logged("from " + Logged("dos.txt") + " (Alternative)", "(Windows-1251)"));
    EXPECT_TRUE(logged("from " + Logged("utf8.txt") + " (UTF-8)", "(Windows-1251)"));
    EXPECT_TRUE(logged("from " + Logged("ukr.txt") + " (Ukrainian KOI8-U)", "(Windows-1251)"));
    // A file left alone is logged with Auto in place of a code, followed by the reason.
    EXPECT_TRUE(logged("from " + Logged("win.txt") + " (Auto)",
                       "Not recoded: it is in Windows-1251 already"));
    EXPECT_TRUE(
        logged("from " + Logged("close.txt") + " (Auto)", "Not recoded: the best two codes"));
    EXPECT_TRUE(
        logged("from " + Logged("ascii.txt") + " (Auto)", "Not recoded: it holds no letter"));
}

} // namespace
