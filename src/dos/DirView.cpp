#include "dos/DirView.h"

#include "dos/Cp866.h"

namespace dos {

const DirEntry* DirView::FindHost(std::string_view hostName) const {
    const auto it = ByHost.find(hostName);
    return it == ByHost.end() ? nullptr : &Entries[it->second];
}

const DirEntry* DirView::FindDos(std::string_view dosName) const {
    const auto it = ByDos.find(FoldCase(dosName));
    return it == ByDos.end() ? nullptr : &Entries[it->second];
}

const DirEntry* DirView::Find(std::string_view component) const {
    // DOS text holds code page 866 bytes, text typed on a Linux command line holds UTF-8:
    // each step tries the form the text can be.
    const bool utf8 = IsUtf8Beyond7Bit(component);
    std::string asUtf8;
    std::string asCp866;
    if (utf8)
        Utf8ToCp866(component, asCp866);
    else
        asUtf8 = Cp866ToUtf8(component);

    if (const DirEntry* e = FindHost(component)) return e;
    if (!utf8 && asUtf8 != component)
        if (const DirEntry* e = FindHost(asUtf8)) return e;
    if (const DirEntry* e = FindDos(utf8 ? std::string_view(asCp866) : component)) return e;
    const auto it = ByHostLower.find(LowerAscii(utf8 ? component : std::string_view(asUtf8)));
    return it == ByHostLower.end() ? nullptr : &Entries[it->second];
}

void DirView::Index() {
    ByHost.reserve(Entries.size());
    ByDos.reserve(Entries.size());
    ByHostLower.reserve(Entries.size());
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        ByHost.emplace(Entries[i].HostName, i);
        ByDos.emplace(FoldCase(Entries[i].DosName), i);
        ByHostLower.emplace(LowerAscii(Entries[i].HostName), i);
    }
}

} // namespace dos
