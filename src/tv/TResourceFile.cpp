/*
 * Keeps named objects on one stream, with an index in memory that maps each key to a position. The
 * constructor loads that index, or sets up an empty one when there is none to read, so the other
 * methods can rely on Index being there. Put writes over the old index and moves IndexPos behind
 * the new object; Flush, which the destructor also calls, then writes the index and header again.
 * Once the stream's status is no longer stOk, Get, Put and Flush do nothing.
 */
#include "tv/TResourceFile.h"

#include "tv/TMemoryStream.h"
#include "tv/TResourceCollection.h"
#include "tv/TStream.h"

#include <cstring>

TResourceFile::TResourceFile(std::unique_ptr<TStream> aStream) : Stream(std::move(aStream)) {
    if (!Stream) Stream = std::make_unique<TMemoryStream>();
    if (Stream->Status != stOk) {
        Index = std::make_unique<TResourceCollection>(0, 8);
        return;
    }
    std::int64_t size = Stream->GetSize();
    if (size <= 0) {
        // A new resource file: the header is written by the first Flush after a Put.
        Index = std::make_unique<TResourceCollection>(0, 8);
        return;
    }
    char signature[4] = {};
    Stream->Seek(0);
    Stream->Read(signature, sizeof signature);
    if (Stream->Status != stOk || std::memcmp(signature, ResourceSignature, 4) != 0) {
        Index = std::make_unique<TResourceCollection>(0, 8);
        return;
    }
    std::int64_t total = Stream->ReadLong();
    std::int64_t indexPos = Stream->ReadLong();
    if (Stream->Status != stOk) {
        Index = std::make_unique<TResourceCollection>(0, 8);
        return;
    }
    // The index has to start behind the 12-byte header and before the recorded end. Bytes beyond
    // that end are accepted.
    if (total > size || indexPos < ResourceHeaderSize || indexPos >= total) {
        // The header promises more than the stream holds: the file was cut short.
        Stream->Error(stReadError, 0);
        Index = std::make_unique<TResourceCollection>(0, 8);
        return;
    }
    Stream->Seek(indexPos);
    std::uint16_t type = Stream->ReadWord();
    if (Stream->Status == stOk && type != TResourceCollection::StreamTypeId)
        Stream->Error(stGetError, static_cast<std::int16_t>(type));
    if (Stream->Status != stOk) {
        Index = std::make_unique<TResourceCollection>(0, 8);
        return;
    }
    // The type number has already been read, so the stream stands at the fields this constructor
    // expects.
    Index = std::make_unique<TResourceCollection>(*Stream);
    IndexPos = indexPos;
}

TResourceFile::~TResourceFile() {
    Flush();
}

int TResourceFile::Count() const {
    return Index->Count;
}

std::string TResourceFile::KeyAt(int i) const {
    if (i < 0 || i >= Index->Count) return {};
    return Index->ItemAt(i)->Key;
}

TStreamable* TResourceFile::Get(const std::string& key) {
    int i = 0;
    // Search takes a pointer to a non-const key, hence the copy.
    std::string k = key;
    if (Stream->Status != stOk || !Index->Search(&k, i)) return nullptr;
    const TResourceItem* item = Index->ItemAt(i);
    Stream->Seek(item->Pos);
    TStreamable* obj = Stream->Get();
    if (Stream->Status != stOk) {
        // A read that failed midway may still have produced an object, which must not reach the
        // caller.
        delete obj;
        return nullptr;
    }
    return obj;
}

void TResourceFile::Put(const TStreamable* item, const std::string& key) {
    if (Stream->Status != stOk) return;
    // The new object overwrites the old index; Flush writes the index behind it again.
    Stream->Seek(IndexPos);
    std::int64_t pos = IndexPos;
    Stream->Put(item);
    if (Stream->Status != stOk) return;
    // In a new file, a first object of 100 bytes is put at 12 and IndexPos becomes 112, where the
    // next object or the index will go.
    IndexPos = Stream->GetPos();
    // The index stores a key behind a length byte, so 255 characters are the most it can hold.
    std::string k = key.substr(0, 255);
    int i = 0;
    TResourceItem* entry = nullptr;
    if (Index->Search(&k, i)) {
        entry = Index->ItemAt(i);
    } else {
        entry = new TResourceItem;
        // The key must be set before Insert, which finds the sorted place by it.
        entry->Key = k;
        if (!Index->Insert(entry)) {
            delete entry;
            Stream->Error(stWriteError, 0);
            return;
        }
    }
    // For a key already present, the entry is just pointed at the new object; the old bytes stay
    // in the stream unused.
    entry->Pos = static_cast<std::int32_t>(pos);
    entry->Size = static_cast<std::int32_t>(IndexPos - pos);
    Modified = true;
}

void TResourceFile::Remove(const std::string& key) {
    int i = 0;
    std::string k = key;
    if (!Index->Search(&k, i)) return;
    Index->AtFree(i);
    Modified = true;
}

void TResourceFile::Flush() {
    // A file only read is left alone: flushing a read-only stream could only fail.
    if (!Modified || Stream->Status != stOk) return;
    Stream->Seek(IndexPos);
    Stream->WriteWord(TResourceCollection::StreamTypeId);
    Index->Store(*Stream);
    std::int64_t total = Stream->GetPos();
    // Cuts off what remains of a longer old index. This must come before the seek back to 0, since
    // the cut is made at the current position.
    Stream->Truncate();
    Stream->Seek(0);
    Stream->Write(ResourceSignature, 4);
    Stream->WriteLong(static_cast<std::uint32_t>(total));
    Stream->WriteLong(static_cast<std::uint32_t>(IndexPos));
    Stream->Flush();
    // After a failed write the flag stays set, so a later Flush tries again if the status is stOk
    // by then.
    if (Stream->Status == stOk) Modified = false;
}
