#pragma once
/// The entries of a file list, kept in the order the display preferences ask for.

#include "filewin/protocol/TFileEntry.h"
#include "tv/TSortedCollection.h"

class TFileCollection : public TSortedCollection {
public:
    TFileCollection(int aLimit = 30, int aDelta = 10);
    ~TFileCollection() override;

    /// The sort key of the preferences, then name, extension, size and time; all of it negated
    /// for a descending order.
    int Compare(void* key1, void* key2) const override;
    void FreeItem(void* item) override;

    [[nodiscard]] TFileEntry* EntryAt(int index) const {
        return index >= 0 && index < Count ? static_cast<TFileEntry*>(Items[index]) : nullptr;
    }
};

/// True when at least one entry is tagged.
[[nodiscard]] bool AnyTagged(const TFileCollection* files);
