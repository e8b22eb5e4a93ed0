// Streams of registered objects and resource files, as the program reads its resources and
// the objects inside its configuration. The first byte chooses the form:
//   even: a stream of objects one after the other (views, dialogs, menus, status lines,
//         collections, string lists, validators, associations);
//   odd:  a resource file, whose index is read and whose every object is loaded by key.
// An object read whole is written again, and what it wrote reads back whole as well.

#include "FuzzSupport.h"
#include "tv/TMemoryStream.h"
#include "tv/TResourceFile.h"
#include "tv/TStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int MaxObjects = 64;

void StoreAndReload(const TStreamable& obj) {
    TMemoryStream out;
    out.Put(&obj);
    fuzz::Check(out.Status == stOk, "an object read whole can be written");
    TMemoryStream in(out.Bytes());
    std::unique_ptr<TStreamable> again(in.Get());
    fuzz::Check(in.Status == stOk && again != nullptr, "an object written reads back whole");
    fuzz::Check(in.GetPos() == in.GetSize(), "an object reads back what it wrote, no more");
}

void ReadObjects(TStream& s) {
    for (int i = 0; i < MaxObjects && s.Status == stOk && s.GetPos() < s.GetSize(); ++i) {
        std::unique_ptr<TStreamable> obj(s.Get());
        if (s.Status != stOk) {
            fuzz::Check(obj == nullptr, "a failed read gives no object");
            return;
        }
        if (obj) StoreAndReload(*obj);
    }
}

void ReadResourceFile(std::vector<std::uint8_t> bytes) {
    TResourceFile file(std::make_unique<TMemoryStream>(std::move(bytes)));
    const int count = file.Count();
    for (int i = 0; i < count && i < MaxObjects; ++i) {
        std::unique_ptr<TStreamable> obj(file.Get(file.KeyAt(i)));
        if (obj) StoreAndReload(*obj);
        // A failed object stops the stream: the rest of the file is lost, not misread.
        if (file.GetStream().Status != stOk) break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::RegisterProgramTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 1) == 0) {
        TMemoryStream s(std::move(bytes));
        ReadObjects(s);
    } else {
        ReadResourceFile(std::move(bytes));
    }
    return 0;
}
