/*
 * These tests drive the directory tree of a file window on a scratch drive: what lines it draws,
 * how keys move or open it, and which nodes it hands out. Most cases create directories first,
 * then call OpenT, because the tree shows what the disk held when it was read. Keys reach the tree
 * through App->Press or tvtest::SendKey, and ReadAll then lets the file list catch up with the new
 * focus. One case builds bare nodes without a window to exercise their disposal.
 */
#include "FileWinTestSupport.h"

#include "filewin/TDirNode.h"
#include "tv/KeyCodes.h"

using fwtest::FileWinTest;

namespace {

// Joins branch graphics and name for each node ForEach visits, top to bottom. Children of closed
// branches are not visited, so the number of lines also tells what is open.
std::vector<std::string> VisibleLines(TDirTree* tree) {
    std::vector<std::string> lines;
    tree->ForEach([&](void* node, int level, int, std::uint64_t lines2, std::uint8_t flags) {
        lines.push_back(tree->GetGraph(level, lines2, flags) + tree->GetText(node));
    });
    return lines;
}

} // namespace

TEST_F(FileWinTest, TreeOfADriveWithOnlyFilesIsTheRootAlone) {
    MakeFile("A.TXT", 1);
    TFileWindow* w = OpenT();
    EXPECT_FALSE(w->Tree->Root->HasSubdirs);
    EXPECT_EQ(VisibleLines(w->Tree), (std::vector<std::string>{"\xC0\xC4\xC4T:"}));
    EXPECT_EQ(ViewRow(w->Tree, 0).substr(0, 5), "\xC0\xC4\xC4T:");
}

TEST_F(FileWinTest, TreeShowsDirectoriesWithExtensionsAndBranchSigns) {
    MakeDir("SYSTEM.OLD");
    MakeDir("DOS/UTIL");
    MakeDir(".hidden");
    MakeFile("FILE.TXT", 1);
    TFileWindow* w = OpenT();
    std::vector<std::string> lines = VisibleLines(w->Tree);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "\xC0\xC4\xC4T:");
    // On-disk order decides which child comes first; the second one closes the branch.
    const std::string tee = "   \xC3\xC4";
    const std::string last = "   \xC0\xC4";
    // The sign before the name belongs to the branch graphics: DOS has the closed subdirectory
    // UTIL and gets a plus, SYSTEM.OLD has none and gets a plain line. The directory .hidden must
    // not appear, which is why three lines are expected.
    const std::string dos = "+DOS", old = "\xC4SYSTEM.OLD";
    const bool dosFirst = lines[1].ends_with(dos);
    EXPECT_EQ(lines[1], tee + (dosFirst ? dos : old));
    EXPECT_EQ(lines[2], last + (dosFirst ? old : dos));
}

TEST_F(FileWinTest, TypeAheadFollowsTheNameAndBackspaceReturnsToTheRoot) {
    MakeDir("BIN");
    MakeDir("DOS");
    MakeDir("UTIL");
    MakeFile("DOS/A.TXT", 1);
    TFileWindow* w = OpenT();
    TDirTree* tree = w->Tree;
    // The line is looked up because the disk decides the order of the three directories. If DOS is
    // missing the result stays -1, and 0 would be the root, so the assertion below rejects both.
    const int dosLine = [&] {
        int line = -1;
        tree->ForEach([&](void* node, int, int position, std::uint64_t, std::uint8_t) {
            if (tree->GetText(node) == "DOS") line = position;
        });
        return line;
    }();
    ASSERT_GT(dosLine, 0);
    struct Step {
        std::uint16_t Key;
        int Focus;
        int SearchLen;
    };
    // A matching letter of either case lengthens the search, and 'x' leaves it at 2 because no
    // name begins with DOX. Backspace shortens it from 3 to 2 to 1 with DOS still focused; the
    // last one empties it and moves the focus to the root.
    const Step steps[] = {
        {'d', dosLine, 1},    {'O', dosLine, 2},    {'x', dosLine, 2}, {'s', dosLine, 3},
        {kbBack, dosLine, 2}, {kbBack, dosLine, 1}, {kbBack, 0, 0},
    };
    for (const Step& s : steps) {
        // Letters need a nonzero high byte to count as search keys, so 'd' (0x64) is sent as
        // 0x1E64. The same scan code serves for each letter, since the character in the low byte
        // decides the match.
        const std::uint16_t code =
            s.Key == kbBack ? kbBack : static_cast<std::uint16_t>(0x1E00 | s.Key);
        EXPECT_TRUE(tvtest::SendKey(tree, code)) << "key " << s.Key;
        ReadAll();
        EXPECT_EQ(tree->Foc, s.Focus) << "key " << s.Key;
        EXPECT_EQ(tree->SearchLen, s.SearchLen) << "key " << s.Key;
        // The cursor stands after the branch graphics and the matched characters.
        if (s.Focus == dosLine) {
            // Six columns precede the name at this level: three blanks, two branch characters and
            // the sign. After 'd' the cursor is therefore at column 7, after DOS at column 9.
            EXPECT_EQ(tree->Cursor, TPoint(6 + s.SearchLen, dosLine));
            EXPECT_EQ(w->FileList->Dir.str(), "T:\\DOS");
        }
    }
    EXPECT_EQ(w->FileList->Dir.str(), "T:");
    // With no search running Backspace is left for others.
    EXPECT_FALSE(tvtest::SendKey(tree, kbBack));
    // A key without a scan code is no search key.
    EXPECT_FALSE(tvtest::SendKey(tree, 'd'));
}

TEST_F(FileWinTest, EveryMatchingKeyReannouncesTheDirectory) {
    MakeDir("DOS");
    MakeFile("DOS/A.TXT", 1);
    TFileWindow* w = OpenT();
    tvtest::SendKey(w->Tree, 0x2064); // d
    ReadAll();
    ASSERT_EQ(Names(w->FileList), (std::vector<std::string>{"A.TXT"}));
    // The tag serves as a marker: it is set on the entry itself and disappears if the list is read
    // again, even when the same file comes back.
    w->FileList->Files->EntryAt(0)->Tagged = true;
    tvtest::SendKey(w->Tree, 0x186F); // o: the focus stays on DOS
    ReadAll();
    EXPECT_FALSE(AnyTagged(w->FileList->Files.get()));
    // A movement ends the search.
    App->Press(kbUp);
    EXPECT_EQ(w->Tree->SearchLen, 0);
}

TEST_F(FileWinTest, PlusRereadsABranchAndBackslashOpensOnlyClosedOnes) {
    MakeDir("DOS/UTIL/DEEP");
    TFileWindow* w = OpenT();
    TDirTree* tree = w->Tree;
    App->Press(kbDown); // DOS
    EXPECT_TRUE(tvtest::SendKey(tree, '\\'));
    // The drive, DOS and UTIL. DEEP stays out of sight because opening DOS shows one level.
    EXPECT_EQ(VisibleLines(tree).size(), 3u);
    EXPECT_FALSE(tvtest::SendKey(tree, '\\')) << "already open";
    App->Press(kbDown); // UTIL
    App->Press('+');
    EXPECT_EQ(VisibleLines(tree).size(), 4u);
    MakeDir("DOS/NEW");
    App->Press(kbUp);
    App->Press('+');
    // The count is 4 before and after the re-read, but the lines differ: first T:, DOS, UTIL,
    // DEEP, now T:, DOS, UTIL, NEW. Hence the look at the nodes themselves below.
    std::vector<std::string> lines = VisibleLines(tree);
    ASSERT_EQ(lines.size(), 4u) << "DEEP gone, NEW come";
    // Fetched after the re-read, since that replaces the nodes below the branch.
    TDirNode* dos = tree->Root->Children;
    ASSERT_NE(dos->Children, nullptr);
    for (TDirNode* c = dos->Children; c != nullptr; c = c->Next)
        EXPECT_EQ(c->Children, nullptr) << c->Path;
    App->Press('-');
    EXPECT_EQ(VisibleLines(tree).size(), 2u);
    // The asterisk opens the whole branch at once: T:, DOS, UTIL, DEEP and NEW make five lines.
    App->Press('*');
    EXPECT_EQ(VisibleLines(tree).size(), 5u);
}

TEST_F(FileWinTest, GetCurrentDirAnswersTheFrontmostTree) {
    MakeDir("DOS");
    TFileWindow* w = OpenT();
    std::string dir = "unchanged";
    // The tree writes its path into the string passed along and takes the event, so Message
    // returns the tree as the view that answered.
    EXPECT_EQ(Message(TProgram::DeskTop, evBroadcast, cmGetCurrentDir, &dir), w->Tree);
    EXPECT_EQ(dir, "T:");
    App->Press(kbDown);
    Message(TProgram::DeskTop, evBroadcast, cmGetCurrentDir, &dir);
    EXPECT_EQ(dir, "T:\\DOS");
}

TEST(DirNodeTest, LongChainsAreDisposedWithoutDeepRecursion) {
    // Paths on a drive that does not exist: making a node reads nothing.
    auto* root = new TDirNode("Q:");
    TDirNode* tail = root;
    for (int i = 0; i < 200000; ++i) {
        tail->Next = new TDirNode("Q:\\S");
        tail = tail->Next;
    }
    // The second chain starts at the same root but runs through Children, so the single delete has
    // to cope with 200000 links in either direction. A destructor that called itself for each link
    // could exhaust the stack.
    TDirNode* deep = root;
    for (int i = 0; i < 200000; ++i) {
        deep->Children = new TDirNode("Q:\\C");
        deep = deep->Children;
    }
    EXPECT_FALSE(root->HasSubdirs);
    delete root;
}

TEST_F(FileWinTest, ADirectoryWhosePathWouldBeCutIsNotShownUnderAnotherName) {
    // D's path is 253 characters: its subdirectory X fits in 255; XXXXXXXX, cut to 255, would
    // pass for X, so it is left out.
    const std::string d = DeepPath(27) + "SEVENCH";
    MakeFile(d + "/X/X.TXT", 1);
    MakeFile(d + "/XXXXXXXX/LONG.TXT", 1);
    TFileWindow* w = OpenTAtLastDirectory();
    std::vector<std::string> paths;
    w->Tree->ForEach([&](void* node, int, int, std::uint64_t, std::uint8_t) {
        paths.push_back(static_cast<TDirNode*>(node)->Path);
    });
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[paths.size() - 2].size(), 253u);
    EXPECT_EQ(paths.back().size(), 255u);
    EXPECT_TRUE(paths.back().ends_with("\\X"));
    EXPECT_EQ(std::count(paths.begin(), paths.end(), paths.back()), 1);
    EXPECT_EQ(Names(w->FileList), (std::vector<std::string>{"X.TXT"}));
}

TEST_F(FileWinTest, GetChildAnswersInAnyOrderAndAfterARead) {
    for (const char* name : {"A", "B", "C"})
        MakeDir(name);
    TFileWindow* w = OpenT();
    TDirTree* tree = w->Tree;
    // Walks the sibling chain afresh from the root's present first child, so it stays a valid
    // yardstick after a re-read. Past the end it gives null, but for a negative index the loop
    // does not run and it gives the first child; the check below therefore expects null for -1
    // explicitly.
    auto nth = [&](int index) {
        TDirNode* c = tree->Root->Children;
        for (; c != nullptr && index > 0; --index)
            c = c->Next;
        return c;
    };
    for (int index : {0, 1, 2, 3, 1, 0, 2, 2, -1, 7, 1})
        EXPECT_EQ(tree->GetChild(tree->Root, index), index < 0 ? nullptr : nth(index)) << index;
    EXPECT_EQ(tree->GetChild(tree->Root->Children, 0), nullptr) << "a leaf";
    // Asks for a late child just before the re-read, so that a position remembered from this call
    // would be stale when indexes 2 and 3 are requested afterwards.
    tree->GetChild(tree->Root, 2);
    // A re-read replaces the nodes the tree handed out before.
    MakeDir("D");
    tree->Adjust(tree->Root, true);
    tree->Update();
    ASSERT_EQ(tree->GetNumChildren(tree->Root), 4);
    for (int index : {2, 3, 0})
        EXPECT_EQ(tree->GetChild(tree->Root, index), nth(index)) << index;
    // Closing the root drops its children, so even index 0 has no answer.
    tree->Adjust(tree->Root, false);
    EXPECT_EQ(tree->GetChild(tree->Root, 0), nullptr);
}
