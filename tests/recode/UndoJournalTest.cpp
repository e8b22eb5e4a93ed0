/*
 * Checks the undo journal first as plain bytes and then as the file a store keeps. MakeSample
 * joins records into one journal and notes where each ends, so the tests can cut, damage or extend
 * it at known places and work out how far ReadUndoJournal should get. Histories are mostly
 * compared as the strings Summary makes of them. The last two tests put such bytes on a scratch
 * drive and open stores on them, unlocking or ending one store before the next opens the same
 * directory.
 */
#include "recode/undo/UndoJournal.h"

#include "common/ScratchDrive.h"
#include "dos/StateFiles.h"
#include "recode/undo/UndoStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

UndoEntry Operation(std::uint64_t id, const std::string& kind) {
    UndoEntry e;
    e.Id = id;
    // The time follows from the id, so operation 2 has 1700000002, the value checked after reading
    // back.
    e.Time = 1700000000 + static_cast<std::int64_t>(id);
    e.Kind = kind;
    e.Where = "T:\\TEXTS";
    return e;
}

// Paths, sizes and digest are derived from the index, so that swapped files or fields show: index
// 1 gives a kept size of 101 and a new size of 201.
UndoFile File(std::uint32_t index, KeptAs how) {
    UndoFile f;
    f.Index = index;
    f.DosPath = "T:\\TEXTS\\F" + std::to_string(index) + ".TXT";
    f.HostPath = "/tmp/texts/f" + std::to_string(index) + ".txt";
    f.SourceCode = "KOI8-R";
    f.TargetCode = "UTF-8";
    f.How = how;
    f.KeptSize = 100 + index;
    f.NewSize = 200 + index;
    f.NewDigest = 0x123456789ABCDEF0ULL + index;
    return f;
}

// A journal of every kind of record, and the whole-record lengths along the way.
struct Sample {
    std::string Bytes{UndoJournalHeader};
    // Ends[0] is the length of the header alone and Ends[n] the length after n records, in rising
    // order.
    std::vector<std::size_t> Ends{UndoJournalHeader.size()};
    void Add(const std::string& record) {
        Bytes += record;
        Ends.push_back(Bytes.size());
    }
};

// Read in full, this gives operation 1, undone, with its one file restored, and operation 2 with
// files 0 and 1. File 2 is withdrawn again, and file 1 gets a new size and digest from a later
// record.
Sample MakeSample() {
    Sample s;
    s.Add(OperationRecord(Operation(1, "Edit code")));
    s.Add(FileRecord(1, File(0, KeptAs::Link)));
    s.Add(OperationRecord(Operation(2, "Tree")));
    s.Add(FileRecord(2, File(0, KeptAs::Copy)));
    s.Add(FileRecord(2, File(1, KeptAs::NotKept)));
    s.Add(FileRecord(2, File(2, KeptAs::Link)));
    s.Add(WithdrawnRecord(2, 2));
    s.Add(NewContentRecord(2, 1, 321, 0x77));
    s.Add(RestoredRecord(1, 0));
    s.Add(UndoneRecord(1));
    return s;
}

// Covers only id, kind, the undone and restored marks, index, host path and new digest. A
// difference in another field, such as a size or a code, does not show here and needs a check of
// its own.
std::string Summary(const UndoHistory& h) {
    std::string out;
    for (const UndoEntry& e : h.Entries) {
        out += std::to_string(e.Id) + e.Kind + (e.Undone ? "U" : "") + ":";
        for (const UndoFile& f : e.Files)
            out += std::to_string(f.Index) + (f.Restored ? "R" : "") + f.HostPath +
                   std::to_string(f.NewDigest) + ",";
        out += ";";
    }
    return out;
}

TEST(UndoJournalTest, EveryRecordReadsBack) {
    const Sample s = MakeSample();
    UndoHistory h;
    EXPECT_EQ(ReadUndoJournal(s.Bytes, h), s.Bytes.size());
    ASSERT_EQ(h.Entries.size(), 2u);
    EXPECT_TRUE(h.Entries[0].Undone);
    EXPECT_TRUE(h.Entries[0].Files[0].Restored);
    // Three file records were written for this operation, and the withdrawn one must be gone.
    ASSERT_EQ(h.Entries[1].Files.size(), 2u);
    const UndoFile& f = h.Entries[1].Files[1];
    EXPECT_EQ(f.How, KeptAs::NotKept);
    EXPECT_EQ(f.DosPath, "T:\\TEXTS\\F1.TXT");
    // The later record wins: File(1) came with size 201 and its own digest, then NewContentRecord
    // set 321 and 0x77.
    EXPECT_EQ(f.NewDigest, 0x77u);
    EXPECT_EQ(f.NewSize, 321);
    EXPECT_EQ(h.Entries[1].Time, 1700000002);
    // Written anew, the history reads back the same.
    UndoHistory again;
    const std::string whole = WholeUndoJournal(h);
    EXPECT_EQ(ReadUndoJournal(whole, again), whole.size());
    EXPECT_EQ(Summary(again), Summary(h));
}

TEST(UndoJournalTest, AJournalCutAtAnyByteReadsUpToItsLastWholeRecord) {
    const Sample s = MakeSample();
    for (std::size_t cut = 0; cut <= s.Bytes.size(); ++cut) {
        UndoHistory h;
        const std::size_t read = ReadUndoJournal(std::string_view(s.Bytes).substr(0, cut), h);
        // Stays 0 while the cut lies inside the header, as a journal without its whole header has
        // no readable records.
        std::size_t expected = 0;
        for (const std::size_t end : s.Ends)
            if (end <= cut) expected = end;
        ASSERT_EQ(read, expected) << "cut at " << cut;
        UndoHistory whole;
        static_cast<void>(ReadUndoJournal(s.Bytes.substr(0, expected), whole));
        EXPECT_EQ(Summary(h), Summary(whole)) << "cut at " << cut;
    }
}

TEST(UndoJournalTest, ADamagedByteEndsTheJournalBeforeItsRecord) {
    const Sample s = MakeSample();
    // Starts behind the header, so that each damaged byte belongs to a record. One flipped bit
    // must be enough to reject that record and those after it.
    for (std::size_t at = UndoJournalHeader.size(); at < s.Bytes.size(); ++at) {
        std::string damaged = s.Bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
        UndoHistory h;
        const std::size_t read = ReadUndoJournal(damaged, h);
        // The ends rise, so the last one not beyond the damaged byte is where its record begins.
        std::size_t recordStart = 0;
        for (const std::size_t end : s.Ends)
            if (end <= at) recordStart = end;
        EXPECT_EQ(read, recordStart) << "damage at " << at;
    }
    UndoHistory h;
    EXPECT_EQ(ReadUndoJournal("RUX undo journal 9\n", h), 0u);
}

TEST(UndoJournalTest, TheStoreCutsADamagedEndAndWritesOnAfterTheLastWholeRecord) {
    ScratchDrive drive;
    const std::string dir = drive.Host("store");
    const Sample s = MakeSample();
    // Cut inside the fourth record, with a directory of an operation no record names.
    drive.Write("store/journal", s.Bytes.substr(0, s.Ends[3] + 5));
    drive.MakeDir("store/7");
    drive.Write("store/7/0", "left by a crash");
    // Operation 1 is named in the journal, so its directory must survive the clearing that removes
    // store/7.
    drive.MakeDir("store/1");
    {
        UndoStore store(dir);
        ASSERT_EQ(store.Open(), dos::deOk);
        // The three whole records are operation 1, its file and operation 2, so the second
        // operation is there but has no file yet.
        EXPECT_EQ(store.History().Entries.size(), 2u);
        EXPECT_EQ(drive.Read("store/journal")->size(), s.Ends[3]);
        EXPECT_FALSE(drive.Exists("store/7"));
        EXPECT_TRUE(drive.Exists("store/1"));
        // Had the cut record stayed, this one would lie behind unreadable bytes and be lost to the
        // next reader.
        ASSERT_EQ(store.Append(FileRecord(2, File(5, KeptAs::Copy)), true), dos::deOk);
    }
    UndoStore again(dir);
    ASSERT_EQ(again.Open(), dos::deOk);
    ASSERT_EQ(again.History().Entries.size(), 2u);
    EXPECT_EQ(again.History().Entries[1].Files.size(), 1u);
    again.Unlock();

    // A journal with a foreign header is no reason to stop: it starts empty.
    drive.Write("store/journal", "garbage");
    UndoStore third(dir);
    ASSERT_EQ(third.Open(), dos::deOk);
    EXPECT_TRUE(third.History().Entries.empty());
    EXPECT_EQ(drive.Read("store/journal"), std::string(UndoJournalHeader));
}

TEST(UndoJournalTest, AStoreOpenedAgainReadsWhatCameSinceAndAJournalChangedOtherwiseWhole) {
    ScratchDrive drive;
    const std::string dir = drive.Host("store");
    const Sample s = MakeSample();
    drive.Write("store/journal", s.Bytes.substr(0, s.Ends[5]));
    UndoStore store(dir);
    // What a store opening the journal for the first time reads from it.
    const auto fresh = [&] {
        // The store must let go of its lock before another can open the directory, so the caller
        // has to open it again afterwards.
        store.Unlock();
        UndoStore other(dir);
        EXPECT_EQ(other.Open(), dos::deOk);
        return Summary(other.History());
    };
    ASSERT_EQ(store.Open(), dos::deOk);
    // Its own record too is read again.
    ASSERT_EQ(store.Append(FileRecord(2, File(7, KeptAs::Copy)), false), dos::deOk);

    struct Change {
        const char* What;
        std::function<void()> Make;
    };
    // The changes run in this order on the same journal, each starting from what the one before
    // left.
    const std::vector<Change> changes{
        {"appended by another run",
         [&] {
             UndoStore other(dir);
             ASSERT_EQ(other.Lock(), dos::deOk);
             ASSERT_EQ(other.Append(s.Bytes.substr(s.Ends[5]), false), dos::deOk);
         }},
        {"written anew in its place, longer",
         [&] {
             // A longer journal is also what an append leaves, so growth alone must not make the
             // store read on from its old position.
             Sample other;
             other.Add(OperationRecord(Operation(5, "Group")));
             for (std::uint32_t i = 0; i < 20; ++i)
                 other.Add(FileRecord(5, File(i, KeptAs::Link)));
             drive.Write("store/journal", other.Bytes);
         }},
        {"cut inside a record", [&] { drive.Write("store/journal", s.Bytes.substr(0, 60)); }},
        {"replaced by another file",
         [&] {
             drive.Write("store/journal.new", s.Bytes);
             // The rename puts a different file under the name, while a descriptor opened earlier
             // would still read the old one.
             ASSERT_EQ(std::rename(drive.Host("store/journal.new").c_str(),
                                   drive.Host("store/journal").c_str()),
                       0);
         }},
    };
    for (const Change& change : changes) {
        store.Unlock();
        change.Make();
        ASSERT_EQ(store.Open(), dos::deOk) << change.What;
        const std::string seen = Summary(store.History());
        EXPECT_EQ(seen, fresh()) << change.What;
        // Nothing has changed since the last opening, so no record may be taken in a second time.
        ASSERT_EQ(store.Open(), dos::deOk) << change.What;
        EXPECT_EQ(Summary(store.History()), seen) << change.What << ", opened once more";
    }
}

} // namespace
