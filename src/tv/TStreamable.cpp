/*
 * Maps type numbers to builders: RegisterType fills the table, and TStream asks FindType on both
 * Get and Put.
 */
#include "tv/TStreamable.h"

#include <unordered_map>

namespace {

std::unordered_map<std::uint16_t, TStreamBuilder>& Registry() {
    // Made on the first call, so types can be registered while other static objects are still
    // being initialised.
    static std::unordered_map<std::uint16_t, TStreamBuilder> types;
    return types;
}

} // namespace

void RegisterType(const TStreamRec& rec) {
    // A null builder removes the registration.
    if (rec.Load == nullptr) {
        Registry().erase(rec.ObjType);
        return;
    }
    Registry()[rec.ObjType] = rec.Load;
}

TStreamBuilder FindType(std::uint16_t objType) {
    auto it = Registry().find(objType);
    return it == Registry().end() ? nullptr : it->second;
}
