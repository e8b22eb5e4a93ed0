/*
 * Turns an undo history into journal bytes and back. For writing, RecordWriter collects the fields
 * of a record and frames them; for reading, the frame is checked, Parse reads the whole body
 * through RecordReader, and only then does Apply change the history. Nothing in the bytes names a
 * field, so the order and widths in the record functions and in Parse must stay the same. Reading
 * ends at the first record that is cut, damaged or not understood, and the result tells how many
 * bytes were accepted before it.
 */
#include "recode/undo/UndoJournal.h"

#include "dos/ContentDigest.h"

#include <optional>

namespace {

// These letters stand in the journal itself: changing one makes records already written
// unreadable, or readable as another type.
enum RecordType : std::uint8_t {
    rtOperation = 'O',
    rtFile = 'F',
    rtWithdrawn = 'W',
    rtNewContent = 'N',
    rtRestored = 'R',
    rtUndone = 'U',
};

// A record: its length (32 bits), its bytes (the type first), and the digest of its bytes
// (64 bits), all little-endian.
constexpr std::size_t LengthSize = 4;
constexpr std::size_t DigestSize = 8;
// No record comes near this; a larger length is damage.
constexpr std::uint32_t LargestRecord = 1 << 20;

class RecordWriter {
public:
    explicit RecordWriter(RecordType type) { Bytes.push_back(static_cast<char>(type)); }
    // The low byte goes first, so Int(0x0102, 2) appends 02 01. Bytes of the value above `size`
    // are dropped without notice.
    RecordWriter& Int(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            Bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return *this;
    }
    // The length goes before the bytes, so a text may contain any byte, zero included: "ab"
    // becomes 02 00 00 00 61 62.
    RecordWriter& Text(std::string_view text) {
        Int(text.size(), 4);
        Bytes.append(text);
        return *this;
    }
    // The length counts the type and the fields but neither itself nor the digest: an rtUndone
    // record has a body of 1 + 8 = 9 bytes and is 4 + 9 + 8 = 21 bytes framed.
    [[nodiscard]] std::string Framed() const {
        std::string out;
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((Bytes.size() >> (8 * i)) & 0xFF));
        out += Bytes;
        const std::uint64_t digest = dos::ContentDigest::Of(Bytes.data(), Bytes.size());
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<char>((digest >> (8 * i)) & 0xFF));
        return out;
    }

private:
    std::string Bytes;
};

// Reads the fields of one record; any read past its end makes the record bad.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : Bytes(bytes) {}
    std::uint64_t Int(int size) {
        // Pos never passes the end, so the subtraction cannot wrap. A failed read gives 0 and Bad
        // stays set, which lets Parse read all fields in a row and ask Whole once.
        if (Bytes.size() - Pos < static_cast<std::size_t>(size)) {
            Bad = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(Bytes[Pos + i]))
                     << (8 * i);
        Pos += static_cast<std::size_t>(size);
        return value;
    }
    std::string Text() {
        const std::uint64_t n = Int(4);
        // The length is compared with what is left before anything is copied, so a damaged one
        // cannot cause a huge allocation, and no sum with Pos can overflow.
        if (Bad || Bytes.size() - Pos < n) {
            Bad = true;
            return {};
        }
        std::string text(Bytes.substr(Pos, n));
        Pos += n;
        return text;
    }
    // Every field read, nothing left over.
    [[nodiscard]] bool Whole() const { return !Bad && Pos == Bytes.size(); }

private:
    std::string_view Bytes;
    std::size_t Pos = 0;
    bool Bad = false;
};

// Checks no bounds: the caller makes sure that `size` bytes are there from `at` on.
std::uint64_t ReadInt(std::string_view bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// One record read whole before anything of it is applied.
struct Parsed {
    RecordType Type = rtOperation;
    std::uint64_t Operation = 0;
    std::uint32_t Index = 0;
    std::int64_t Size = 0;
    std::uint64_t Digest = 0;
    UndoEntry Entry;
    UndoFile File;
};

// The body must not be empty, since its first byte is taken as the type; ReadUndoRecords refuses a
// length of 0 for this reason.
std::optional<Parsed> Parse(std::string_view body) {
    Parsed p;
    p.Type = static_cast<RecordType>(static_cast<unsigned char>(body.front()));
    RecordReader r(body.substr(1));
    switch (p.Type) {
    case rtOperation:
        p.Entry.Id = r.Int(8);
        p.Entry.Time = static_cast<std::int64_t>(r.Int(8));
        p.Entry.Kind = r.Text();
        p.Entry.Where = r.Text();
        break;
    case rtFile: {
        p.Operation = r.Int(8);
        p.File.Index = static_cast<std::uint32_t>(r.Int(4));
        p.File.DosPath = r.Text();
        p.File.HostPath = r.Text();
        p.File.SourceCode = r.Text();
        p.File.TargetCode = r.Text();
        // Kept as a number until its range is checked, so that How never gets a value KeptAs does
        // not have. A read past the end gives 0, which is out of range too.
        const std::uint64_t how = r.Int(1);
        p.File.KeptSize = static_cast<std::int64_t>(r.Int(8));
        // A size of -1 was written as eight FF bytes, and the cast brings back -1.
        p.File.NewSize = static_cast<std::int64_t>(r.Int(8));
        p.File.NewDigest = r.Int(8);
        if (how < static_cast<std::uint64_t>(KeptAs::Link) ||
            how > static_cast<std::uint64_t>(KeptAs::NotKept))
            return std::nullopt;
        p.File.How = static_cast<KeptAs>(how);
        break;
    }
    case rtWithdrawn:
    case rtRestored:
        p.Operation = r.Int(8);
        p.Index = static_cast<std::uint32_t>(r.Int(4));
        break;
    case rtNewContent:
        p.Operation = r.Int(8);
        p.Index = static_cast<std::uint32_t>(r.Int(4));
        p.Size = static_cast<std::int64_t>(r.Int(8));
        p.Digest = r.Int(8);
        break;
    case rtUndone: p.Operation = r.Int(8); break;
    default: return std::nullopt;
    }
    // Bytes left over refuse the record just as missing ones do, so a field cannot be added to a
    // type without older readers stopping there.
    if (!r.Whole()) return std::nullopt;
    return p;
}

// Moves the entry or the file out of `p`, so each parsed record is applied once.
void Apply(Parsed& p, UndoHistory& history) {
    switch (p.Type) {
    case rtOperation: history.AddOperation(std::move(p.Entry)); break;
    case rtFile: history.AddFile(p.Operation, std::move(p.File)); break;
    case rtWithdrawn: history.WithdrawFile(p.Operation, p.Index); break;
    case rtRestored: history.MarkRestored(p.Operation, p.Index); break;
    case rtNewContent: history.SetNewContent(p.Operation, p.Index, p.Size, p.Digest); break;
    case rtUndone: history.MarkUndone(p.Operation); break;
    }
}

} // namespace

std::size_t ReadUndoJournal(std::string_view bytes, UndoHistory& history) {
    // Emptied before the header is looked at: a journal with another header gives 0 and an empty
    // history, not the old one.
    history = UndoHistory{};
    if (!bytes.starts_with(UndoJournalHeader)) return 0;
    return UndoJournalHeader.size() +
           ReadUndoRecords(bytes.substr(UndoJournalHeader.size()), history);
}

// Adds to the history without clearing it. `bytes` must start at a record boundary, and the result
// counts from there.
std::size_t ReadUndoRecords(std::string_view bytes, UndoHistory& history) {
    std::size_t at = 0;
    while (bytes.size() - at >= LengthSize) {
        const auto length = static_cast<std::uint32_t>(ReadInt(bytes, at, 4));
        if (length == 0 || length > LargestRecord) break;
        // For a length of 9, 17 more bytes must follow the length field. This has to be known
        // before the body and digest are read, as ReadInt does not check.
        if (bytes.size() - at - LengthSize < static_cast<std::size_t>(length) + DigestSize) break;
        const std::string_view body = bytes.substr(at + LengthSize, length);
        if (dos::ContentDigest::Of(body.data(), body.size()) !=
            ReadInt(bytes, at + LengthSize + length, 8))
            break;
        // A record whose digest holds but that does not parse was written by a newer RUX:
        // the history so far stays, nothing after it is trusted.
        std::optional<Parsed> parsed = Parse(body);
        if (!parsed) break;
        Apply(*parsed, history);
        // Moves on only after the record was applied, so a break above leaves `at` at the start of
        // the refused record.
        at += LengthSize + length + DigestSize;
    }
    return at;
}

std::string OperationRecord(const UndoEntry& entry) {
    return RecordWriter(rtOperation)
        .Int(entry.Id, 8)
        .Int(static_cast<std::uint64_t>(entry.Time), 8)
        .Text(entry.Kind)
        .Text(entry.Where)
        .Framed();
}

// Whether the file was restored is not part of this record; that takes a RestoredRecord after it.
std::string FileRecord(std::uint64_t operation, const UndoFile& file) {
    return RecordWriter(rtFile)
        .Int(operation, 8)
        .Int(file.Index, 4)
        .Text(file.DosPath)
        .Text(file.HostPath)
        .Text(file.SourceCode)
        .Text(file.TargetCode)
        .Int(static_cast<std::uint64_t>(file.How), 1)
        .Int(static_cast<std::uint64_t>(file.KeptSize), 8)
        .Int(static_cast<std::uint64_t>(file.NewSize), 8)
        .Int(file.NewDigest, 8)
        .Framed();
}

std::string WithdrawnRecord(std::uint64_t operation, std::uint32_t index) {
    return RecordWriter(rtWithdrawn).Int(operation, 8).Int(index, 4).Framed();
}

std::string NewContentRecord(std::uint64_t operation, std::uint32_t index, std::int64_t size,
                             std::uint64_t digest) {
    return RecordWriter(rtNewContent)
        .Int(operation, 8)
        .Int(index, 4)
        .Int(static_cast<std::uint64_t>(size), 8)
        .Int(digest, 8)
        .Framed();
}

std::string RestoredRecord(std::uint64_t operation, std::uint32_t index) {
    return RecordWriter(rtRestored).Int(operation, 8).Int(index, 4).Framed();
}

std::string UndoneRecord(std::uint64_t operation) {
    return RecordWriter(rtUndone).Int(operation, 8).Framed();
}

// Writes the present state, not the events that led to it: withdrawn files are simply absent, and
// new sizes and digests are already in the file records. Each operation precedes its files and
// each file its restored mark, because the history ignores a record about something it does not
// hold yet.
std::string WholeUndoJournal(const UndoHistory& history) {
    std::string out(UndoJournalHeader);
    for (const UndoEntry& e : history.Entries) {
        out += OperationRecord(e);
        for (const UndoFile& f : e.Files) {
            out += FileRecord(e.Id, f);
            if (f.Restored) out += RestoredRecord(e.Id, f.Index);
        }
        if (e.Undone) out += UndoneRecord(e.Id);
    }
    return out;
}
