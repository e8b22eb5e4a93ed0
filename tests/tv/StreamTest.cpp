/*
 * Fixes what the stream layer writes and how it fails: byte order, sticky errors, registered
 * objects, sized strings and streams over files. Memory streams expose the exact bytes and, in the
 * buffered test, serve as the model that a file stream has to match. TSample is the object sent
 * through Put and Get, and TRecordingStream shows how often an error is reported. The file tests
 * open DOS paths on the scratch drive R: and compare the result with what the host finds there,
 * once the stream is closed.
 */
#include "common/ScratchDriveTest.h"
#include "tv/TBufStream.h"
#include "tv/TDosStream.h"
#include "tv/TMemoryStream.h"
#include "tv/TStr.h"
#include "tv/TStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small registered object: a number and a text.
class TSample : public TObject, public TStreamable {
public:
    // Stored low byte first in front of the fields, so an object of this type begins with 0x01,
    // 0x7A.
    static constexpr std::uint16_t StreamTypeId = 0x7A01;
    TSample(std::uint16_t n, std::string t) : Number(n), Text(std::move(t)) {}
    // Members are initialised in the order they are declared, so Number is read before Text, as
    // Store wrote them. Swapping the two declarations would swap the reads and break the format.
    explicit TSample(TStream& s) : Number(s.ReadWord()), Text(s.ReadStr()) {}
    // Writes the fields alone; the type number in front of them comes from Put.
    void Store(TStream& s) const override {
        s.WriteWord(Number);
        s.WriteStr(Text);
    }
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    // Returns an object even when its reads ran out. Get has to look at the stream's status and
    // drop it, which the cut object below checks.
    static TStreamable* Build(TStream& s) { return new TSample(s); }
    std::uint16_t Number;
    std::string Text;
};

// Records every Error call, as the program's resource stream reports them.
class TRecordingStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    // Records first and then passes the call on, because the base class sets Status and ErrorInfo.
    void Error(std::int16_t code, std::int16_t info) override {
        Calls.emplace_back(code, info);
        TMemoryStream::Error(code, info);
    }
    std::vector<std::pair<int, int>> Calls;
};

TEST(StreamTest, PrimitivesAreLittleEndianAndRoundTrip) {
    TMemoryStream s;
    s.WriteByte(0xAB);
    s.WriteWord(0x1234);
    s.WriteLong(0xDEADBEEF);
    s.WriteStr("Hi");
    s.WriteStr(std::string(300, 'x')); // cut to 255
    ASSERT_EQ(s.Status, stOk);
    // The first ten bytes are 1 + 2 + 4 for the numbers and 1 + 2 for "Hi" with its length byte.
    const Bytes head(s.Bytes().begin(), s.Bytes().begin() + 10);
    EXPECT_EQ(head, (Bytes{0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 2, 'H', 'i'}));
    // The long text takes 256 bytes: a length byte and the 255 characters that it can count.
    EXPECT_EQ(s.GetSize(), 10 + 256);

    s.Seek(0);
    EXPECT_EQ(s.ReadByte(), 0xAB);
    EXPECT_EQ(s.ReadWord(), 0x1234);
    EXPECT_EQ(s.ReadLong(), 0xDEADBEEFu);
    EXPECT_EQ(s.ReadStr(), "Hi");
    EXPECT_EQ(s.ReadStr(), std::string(255, 'x'));
    EXPECT_EQ(s.Status, stOk);
}

TEST(StreamTest, ReadingPastTheEndIsAStickyReadError) {
    // Each row: bytes available, and the read that runs out.
    struct Case {
        Bytes Data;
        int Kind; // 0 byte, 1 word, 2 long, 3 string
    };
    const std::vector<Case> cases = {
        {{}, 0}, {{1}, 1}, {{1, 2, 3}, 2}, {{5, 'a', 'b'}, 3}, {{}, 3},
    };
    for (const auto& c : cases) {
        TRecordingStream s(c.Data);
        // Neither start value is what a failed read returns, so the checks show that the read
        // really gave 0 or an empty text.
        std::uint32_t v = 1;
        std::string str = "?";
        switch (c.Kind) {
        case 0: v = s.ReadByte(); break;
        case 1: v = s.ReadWord(); break;
        case 2: v = s.ReadLong(); break;
        default: str = s.ReadStr(); break;
        }
        EXPECT_EQ(s.Status, stReadError) << "kind " << c.Kind;
        // A word or long that is only partly there gives 0, not the bytes that were left. Kind 3
        // never assigns v, which therefore keeps its 1.
        EXPECT_EQ(v, c.Kind == 3 ? 1u : 0u);
        EXPECT_TRUE(c.Kind != 3 || str.empty());
        // After the first error reads give zeros, writes change nothing and no second report.
        std::int64_t size = s.GetSize();
        s.WriteLong(0x01020304);
        EXPECT_EQ(s.GetSize(), size);
        EXPECT_EQ(s.ReadWord(), 0);
        // The write and the read after the error fail too, but without calling Error again.
        ASSERT_EQ(s.Calls.size(), 1u);
        EXPECT_EQ(s.Calls[0], std::make_pair(static_cast<int>(stReadError), 0));
    }
}

TEST(StreamTest, RegisteredObjectsRoundTripAndUnknownTypesReportTheirNumber) {
    // Get finds the builder by the type number it reads, so this must come before the first Get.
    RegisterType({TSample::StreamTypeId, &TSample::Build});
    TMemoryStream s;
    TSample a(7, "seven");
    s.Put(&a);
    // A null pointer is stored as well and comes back as null with the status still stOk, so null
    // alone does not mean an error.
    s.Put(nullptr);
    ASSERT_EQ(s.Status, stOk);
    EXPECT_EQ(s.Bytes()[0], 0x01);
    EXPECT_EQ(s.Bytes()[1], 0x7A);
    s.Seek(0);
    std::unique_ptr<TSample> b(GetAs<TSample>(s));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Number, 7);
    EXPECT_EQ(b->Text, "seven");
    EXPECT_EQ(s.Get(), nullptr);
    EXPECT_EQ(s.Status, stOk);

    // Reading a type nobody registered.
    TRecordingStream bad(Bytes{0x39, 0x05, 1, 2, 3});
    EXPECT_EQ(bad.Get(), nullptr);
    EXPECT_EQ(bad.Status, stGetError);
    // The type number is the first two bytes, 0x39 and 0x05, low byte first: 0x0539 = 1337.
    EXPECT_EQ(bad.ErrorInfo, 1337);
    ASSERT_EQ(bad.Calls.size(), 1u);
    EXPECT_EQ(bad.Calls[0], std::make_pair(-5, 1337));

    // An object whose fields are cut short is not handed out.
    TMemoryStream cut(Bytes{0x01, 0x7A, 7, 0, 5, 's', 'e'});
    // The text claims five bytes and two are left. The type is known and Number was read, yet Get
    // returns null instead of a half-filled object.
    EXPECT_EQ(cut.Get(), nullptr);
    EXPECT_EQ(cut.Status, stReadError);

    // Writing a type that is not registered.
    RegisterType({TSample::StreamTypeId, nullptr});
    TMemoryStream out;
    out.Put(&a);
    EXPECT_EQ(out.Status, stPutError);
    // ErrorInfo is a signed 16-bit value, so the unsigned type number is converted before
    // comparing.
    EXPECT_EQ(out.ErrorInfo, static_cast<std::int16_t>(TSample::StreamTypeId));
    // The type is looked up before anything is written, so a refused object leaves no stray type
    // number in the stream.
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(StreamTest, SizedStringsCutOnAssignment) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"abc", "abc"},
        {"abcd", "abcd"},
        {"abcdef", "abcd"},
        {std::string(300, 'z'), "zzzz"},
    };
    for (const auto& [in, want] : cases) {
        // Construction and assignment are separate paths, and both have to cut at four characters.
        TStr<4> s(in);
        EXPECT_EQ(s.str(), want);
        EXPECT_EQ(s.size(), want.size());
        EXPECT_EQ(std::string(s.c_str()), want);
        TStr<4> t;
        t = in;
        EXPECT_EQ(t, s);
    }
    TStr<4> a("ab");
    // Two characters fit, so "cdef" adds "cd"; the string is then full and the next character is
    // dropped.
    a += "cdef";
    EXPECT_EQ(a, "abcd");
    a += 'x';
    EXPECT_EQ(a, "abcd");
    // Bytes compare unsigned: Cyrillic (code page 866 from 0x80) after Latin.
    EXPECT_LT(TStr<8>("z"), TStr<8>("\x80"));
    // Strings of different capacity can be compared, and a prefix sorts before the longer text.
    EXPECT_LT(TStr<8>("ab"), TStr<12>("abc"));
    EXPECT_EQ(TStr<8>("abc"), std::string("abc"));
}

TEST(StreamTest, SizedStringsStoreInShortAndRecordForms) {
    TMemoryStream s;
    TStr<4> ext(".TXT");
    TStr<4> shortExt(".C");
    // Store writes the length and the characters in use. StoreFixed always fills N + 1 bytes, so
    // ".C" takes five, with zeros at the end.
    ext.Store(s);
    shortExt.StoreFixed(s);
    EXPECT_EQ(s.Bytes(), (Bytes{4, '.', 'T', 'X', 'T', 2, '.', 'C', 0, 0}));

    // The record form ignores what stands behind the length; a length above N is cut.
    TMemoryStream in(
        Bytes{2, '.', 'C', 'Q', 'Q', 9, 'A', 'B', 'C', 'D', 7, 'l', 'o', 'n', 'g', 'e', 'r', '!'});
    TStr<4> r1, r2, r3;
    // Takes five bytes whatever the length says; the two Q are skipped, so r2 starts at its own
    // length byte, the 9.
    r1.LoadFixed(in);
    r2.LoadFixed(in);
    r3.Load(in);
    EXPECT_EQ(in.Status, stOk);
    EXPECT_EQ(r1, ".C");
    EXPECT_EQ(r2, "ABCD");
    EXPECT_EQ(r3, "long");

    TMemoryStream cut(Bytes{3, 'a'});
    // Starts non-empty to show that a failed Load clears the old text instead of keeping it.
    TStr<4> r4("old");
    r4.Load(cut);
    EXPECT_EQ(cut.Status, stReadError);
    EXPECT_TRUE(r4.empty());
}

TEST(StreamTest, SizedStringsExchangeDialogRecords) {
    // The record of an input line of four characters: the length byte and four positions.
    const struct {
        std::string Value;
        Bytes Record;
    } cases[] = {
        {"", {0, 0, 0, 0, 0}},
        {".C", {2, '.', 'C', 0, 0}},
        {".TXT", {4, '.', 'T', 'X', 'T'}},
        {".TEXT", {4, '.', 'T', 'E', 'X'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        // The fill value differs from zero, so a position that ToRecord left unwritten would show
        // up in the comparison.
        Bytes rec(TStr<4>::RecordSize + 1, 0xEE); // one guard byte behind the record
        TStr<4>(c.Value).ToRecord(rec.data());
        EXPECT_EQ(Bytes(rec.begin(), rec.end() - 1), c.Record);
        EXPECT_EQ(rec.back(), 0xEE);
        EXPECT_EQ(TStr<4>::FromRecord(rec.data()), c.Value.substr(0, 4));
    }
    // Positions behind the length are ignored; a length above the capacity is cut.
    const Bytes damaged = {9, 'A', 'B', 'C', 'D'};
    // The length 9 is cut to the capacity of 4, so no byte behind the record is read.
    EXPECT_EQ(TStr<4>::FromRecord(damaged.data()), "ABCD");
    const Bytes stale = {1, 'A', 'B', 'C', 'D'};
    EXPECT_EQ(TStr<4>::FromRecord(stale.data()), "A");

    // The same record for a capacity known only at run time: stale bytes are cleared.
    Bytes line(7, 'x');
    // With capacity 5 the record is six bytes long: the length and five positions. The seventh
    // byte of line must stay 'x' after both writes.
    WriteLengthPrefixed(line.data(), 5, "abcdefgh");
    EXPECT_EQ(line, (Bytes{5, 'a', 'b', 'c', 'd', 'e', 'x'}));
    WriteLengthPrefixed(line.data(), 5, "ab");
    EXPECT_EQ(line, (Bytes{2, 'a', 'b', 0, 0, 0, 'x'}));
    EXPECT_EQ(ReadLengthPrefixed(line.data(), 5), "ab");
    // The same damaged record read with capacity 3: the length 9 now becomes 3. With capacity 0
    // nothing is left to return.
    EXPECT_EQ(ReadLengthPrefixed(damaged.data(), 3), "ABC");
    EXPECT_EQ(ReadLengthPrefixed(damaged.data(), 0), "");
}

using DosStreamTest = ScratchDriveTest<'R'>;

TEST_F(DosStreamTest, OpenModesAndErrors) {
    {
        TDosStream missing("R:\\NOFILE.BIN", stOpenRead);
        EXPECT_EQ(missing.Status, stInitError);
        // ErrorInfo carries the DOS error code, which tells a missing file from a missing
        // directory.
        EXPECT_EQ(missing.ErrorInfo, dos::deFileNotFound);
    }
    {
        TDosStream nodir("R:\\NODIR\\X.BIN", stCreate);
        EXPECT_EQ(nodir.Status, stInitError);
        EXPECT_EQ(nodir.ErrorInfo, dos::dePathNotFound);
    }
    {
        TDosStream out("R:\\DATA.BIN", stCreate);
        ASSERT_EQ(out.Status, stOk);
        // Low byte first, 0x44434241 is written as the letters ABCD. With the length byte and
        // "xyz" that makes eight bytes.
        out.WriteLong(0x44434241);
        out.WriteStr("xyz");
        EXPECT_EQ(out.GetSize(), 8);
    }
    // Read after the block above has closed the stream. The octal escape is the length byte of
    // "xyz".
    EXPECT_EQ(Drive.Read("data.bin"), std::string("ABCD\3xyz"));
    {
        TDosStream rw("R:\\DATA.BIN", stOpen);
        ASSERT_EQ(rw.Status, stOk);
        rw.Seek(1);
        rw.WriteByte('b');
        rw.Seek(0);
        // Byte 1 is now 'b' (0x62) and the others are unchanged, so stOpen wrote into the existing
        // file without emptying it.
        EXPECT_EQ(rw.ReadLong(), 0x44436241u);
        rw.Seek(6);
        // Positions 6 and 7 hold the last two letters, so the byte read after this word is the
        // first one past the end.
        EXPECT_EQ(rw.ReadWord(), 'y' | ('z' << 8));
        EXPECT_EQ(rw.ReadByte(), 0);
        EXPECT_EQ(rw.Status, stReadError);
    }
}

TEST_F(DosStreamTest, BufferedStreamMatchesAMemoryModel) {
    // Mixed reads, writes and seeks around a 16-byte buffer must leave the file exactly as
    // the same operations leave a memory stream.
    struct Op {
        char Kind; // w write n bytes of value, r read n bytes, s seek
        // The byte value for a write and the target position for a seek; reads do not use it.
        int Arg;
        int Count;
    };
    const std::vector<Op> ops = {
        {'w', 1, 10},  {'w', 2, 30}, {'s', 5, 0},  {'r', 0, 20}, {'w', 3, 4},
        {'s', 0, 0},   {'r', 0, 7},  {'w', 4, 50}, {'s', 38, 0}, {'r', 0, 15},
        {'s', 100, 0}, {'s', 12, 0}, {'w', 5, 1},  {'s', 0, 0},  {'r', 0, 57},
    };
    TMemoryStream model;
    {
        TBufStream buf("R:\\BUF.BIN", stCreate, 16);
        ASSERT_EQ(buf.Status, stOk);
        for (const auto& op : ops) {
            if (op.Kind == 'w') {
                // Several operations are longer than the 16-byte buffer and others stay within it,
                // so both cases are met, with a change of direction between them.
                std::vector<std::uint8_t> bytes(op.Count, static_cast<std::uint8_t>(op.Arg));
                buf.Write(bytes.data(), bytes.size());
                model.Write(bytes.data(), bytes.size());
            } else if (op.Kind == 'r') {
                std::vector<std::uint8_t> a(op.Count), b(op.Count);
                buf.Read(a.data(), a.size());
                model.Read(b.data(), b.size());
                EXPECT_EQ(a, b);
            } else if (op.Arg <= model.GetSize()) {
                // Seeks past the end are left out for both streams: the file is 57 bytes long by
                // the time the seek to 100 comes up.
                buf.Seek(op.Arg);
                model.Seek(op.Arg);
            }
            // Compared after each operation, so a mismatch appears at the step that caused it and
            // not only in the final file.
            EXPECT_EQ(buf.GetPos(), model.GetPos());
            EXPECT_EQ(buf.GetSize(), model.GetSize());
        }
        EXPECT_EQ(buf.Status, stOk);
        EXPECT_EQ(model.Status, stOk);
        // The last operation read all 57 bytes, so the position is at the end and one more byte
        // must fail and overwrite the 9 with 0.
        std::uint8_t past = 9;
        buf.Read(&past, 1);
        EXPECT_EQ(buf.Status, stReadError);
        EXPECT_EQ(past, 0);
    }
    // The block has ended, so destroying the stream has brought bytes still in its buffer to the
    // file.
    const std::string host = Drive.Read("buf.bin").value_or("");
    EXPECT_EQ(host, std::string(model.Bytes().begin(), model.Bytes().end()));
}

TEST_F(DosStreamTest, WindowNarrowsTheStreamToPartOfTheFile) {
    Drive.Write("win.bin", "headerPAYLOADtrailer");
    TBufStream s("R:\\WIN.BIN", stOpenRead, 16);
    ASSERT_EQ(s.Status, stOk);
    // "header" is six bytes long, so the window covers exactly PAYLOAD. From here on positions and
    // size count from the window: Seek(3) lands on the L.
    s.SetWindow(6, 7);
    EXPECT_EQ(s.GetSize(), 7);
    EXPECT_EQ(s.GetPos(), 0);
    // One byte more than is read, left at zero, ends the text for std::string.
    char buf[8] = {};
    s.Read(buf, 7);
    EXPECT_EQ(std::string(buf), "PAYLOAD");
    s.Seek(3);
    EXPECT_EQ(s.ReadByte(), 'L');
    s.Seek(6);
    // From position 6 one byte is left in the window and a word needs two, so the read fails
    // although the file goes on.
    s.ReadWord(); // the window ends before "trailer"
    EXPECT_EQ(s.Status, stReadError);
}

} // namespace
