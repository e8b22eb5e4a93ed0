// The configuration file as the program reads it at start: any bytes are refused or read
// whole, and what is read can be written again and reads back the same.

#include "FuzzSupport.h"
#include "filewin/ConfigFileFormat.h"
#include "launch/TAssociation.h"
#include "launch/TAssociationList.h"
#include "tv/TMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::RegisterProgramTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMemoryStream in(std::vector<std::uint8_t>(data, data + size));
    TConfigRecord rec;
    if (!ReadConfigRecord(in, rec) || !rec.Associations) return 0;

    TAssociationList& list = *rec.Associations;
    for (int i = 0; i < list.GetCount(); ++i) {
        const TAssociation* item = list.ItemAt(i);
        fuzz::Check(item != nullptr, "a list read whole holds associations only");
        fuzz::Check(item->Ext.size() <= 4 && item->CommandText().size() <= 255,
                    "an association's fields keep their sizes");
    }
    // The list read must still take an association, as the dialog's OK adds them.
    auto* added = new TAssociation(".TXT", "EDIT", false);
    if (!list.Insert(static_cast<TObject*>(added))) delete added;

    TMemoryStream out;
    list.Store(out);
    fuzz::Check(out.Status == stOk, "a list read can be written");
    out.Seek(0);
    TAssociationList again(out);
    fuzz::Check(out.Status == stOk && again.GetCount() == list.GetCount(),
                "a list written reads back whole");
    return 0;
}
