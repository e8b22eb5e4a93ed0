/*
 * Recodes a directory tree on a scratch drive through RecodeTree and checks the summary, the order
 * of the reports and the bytes of the files. The source code is left at 0 and comes from a
 * detector that answers 1 for every sample, so with target 2 the expected change is TestFlip. The
 * detector also serves as the point where another program interferes: it can append to a file
 * between the moment the tree read it and the moment it is written. The Recode method of the
 * fixture ties request, detector and feedback together.
 */
#include "recode/RecodeTree.h"

#include "recode/TestTables.h"
#include "recode/undo/UndoStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// Stores the reports in the order they arrive, because the tests look at the sequence as well as
// at each outcome.
struct Reports : TreeRecodeFeedback {
    void Found(std::size_t) override {}
    void FileDone(const TreeFileReport& report, std::size_t, std::size_t) override {
        Done.push_back(report);
    }
    void LinkLeft(const std::string&) override {}
    std::vector<TreeFileReport> Done;
};

// The pivot code (1) for every text; a sample that starts with `changing` makes the detector
// change that file as another program would, after the tree read it.
SourceDetector PivotDetector(std::string changing = {}, std::string path = {}) {
    return [changing, path](std::span<const std::uint8_t> sample) {
        // An empty prefix would match every sample, so it has to be ruled out first. The size
        // check keeps std::equal from reading past the end of a short sample, such as that of an
        // empty file.
        if (!changing.empty() && sample.size() >= changing.size() &&
            std::equal(changing.begin(), changing.end(), sample.begin())) {
            std::ofstream(path, std::ios::app) << "more";
        }
        SourceGuess guess;
        guess.Answer = SourceGuess::Verdict::Code;
        guess.Code = 1;
        guess.Alike = {1};
        return guess;
    };
}

class RecodeTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OpenTestTables(Drive), CodeTablesFault::None);
        // The directory and the limits are global settings, so they are set afresh for each test,
        // and TearDown clears the directory again.
        SetUndoStoreDirectory(Drive.Host(".store"));
        UndoStoreLimits = UndoLimits{};
    }
    void TearDown() override { SetUndoStoreDirectory({}); }

    TreeSummary Recode(SourceDetector detector) {
        TreeRecodeRequest request;
        request.Directory = Drive.Dos("tree");
        request.Mask = "*.TXT";
        request.Source = 0;
        request.Target = 2;
        request.Detector = std::move(detector);
        TreeSummary summary;
        EXPECT_EQ(RecodeTree(request, Feedback, summary), dos::deOk);
        return summary;
    }

    ScratchDrive Drive{'T', DriveRole::Current};
    Reports Feedback;
    // The upper half of the byte values, which the flip works on. ASCII characters put in front of
    // it come through a recoding unchanged.
    const std::string Text = AllBytes().substr(128);
};

TEST_F(RecodeTreeTest, SmallLargeAndEmptyFilesOfManyGroupsAreRecodedWholeInTheTreesOrder) {
    // More files than three groups read at once, one larger than the sample the code is
    // found from, an empty one.
    char name[32];
    for (int i = 0; i < 700; ++i) {
        std::snprintf(name, sizeof name, "tree/many/f%04d.txt", i);
        // The number in front makes each file's content different, so text written to the wrong
        // file would be noticed.
        Drive.Write(name, std::to_string(i) + Text);
    }
    std::string large;
    while (large.size() <= AutoSampleBytes + 1000)
        large += Text;
    Drive.Write("tree/large.txt", large);
    Drive.Write("tree/empty.txt", "");

    const TreeSummary summary = Recode(PivotDetector());
    EXPECT_EQ(summary.Recoded, 702u);
    EXPECT_EQ(summary.Failed, 0u);
    ASSERT_EQ(Feedback.Done.size(), 702u);
    EXPECT_EQ(Feedback.Done[0].Relative, "empty.txt");
    EXPECT_EQ(Feedback.Done[1].Relative, "large.txt");
    for (int i = 0; i < 700; ++i) {
        std::snprintf(name, sizeof name, "many/f%04d.txt", i);
        // The files of a directory come before those of its subdirectories, which puts empty.txt
        // and large.txt at 0 and 1 and f0000.txt at 2. Four digits make the order of the names
        // equal to that of the numbers.
        ASSERT_EQ(Feedback.Done[static_cast<std::size_t>(i) + 2].Relative, name);
        ASSERT_EQ(Drive.Read(std::string("tree/") + name),
                  std::to_string(i) + Mapped(Text, TestFlip))
            << name;
    }
    EXPECT_EQ(Drive.Read("tree/large.txt"), Mapped(large, TestFlip));
    EXPECT_EQ(Drive.Read("tree/empty.txt"), "");
    for (const std::string& left : Drive.List("tree/many"))
        EXPECT_EQ(left.rfind("ruxtmp", 0), std::string::npos) << left;
}

TEST_F(RecodeTreeTest, AFileChangedAfterItWasReadKeepsTheOtherProgramsChange) {
    // Small enough to be read whole and closed before it is written, and larger than the
    // sample, which stays open.
    std::string large;
    while (large.size() <= AutoSampleBytes)
        large += Text;
    Drive.Write("tree/a.txt", "a" + Text);
    Drive.Write("tree/b.txt", "b" + Text);
    Drive.Write("tree/c.txt", "c" + large);
    Drive.Write("tree/d.txt", "d" + Text);
    for (const char* changed : {"b", "c"}) {
        Feedback.Done.clear();
        const std::string path = Drive.Host(std::string("tree/") + changed + ".txt");
        // Read anew in each round, because the first one already recoded c.txt. Its leading "c" is
        // ASCII and stays, so the detector still recognises the file.
        const std::string before = *Drive.Read(std::string("tree/") + changed + ".txt");
        const TreeSummary summary = Recode(PivotDetector(changed, path));
        EXPECT_EQ(summary.Failed, 1u) << changed;
        for (const TreeFileReport& r : Feedback.Done) {
            if (r.Relative != std::string(changed) + ".txt") continue;
            EXPECT_EQ(r.Result, TreeFileReport::Outcome::Failed);
            EXPECT_NE(r.Note.find("changed while it was recoded"), std::string::npos) << r.Note;
        }
        EXPECT_EQ(Drive.Read(std::string("tree/") + changed + ".txt"), before + "more");
    }
    // Recoded twice, with the flip both ways.
    EXPECT_EQ(Drive.Read("tree/a.txt"), "a" + Text);
    EXPECT_EQ(Drive.Read("tree/d.txt"), "d" + Text);
}

} // namespace
