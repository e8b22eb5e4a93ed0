#pragma once
// The DOS names a directory lists, without "." and ".." (names only: no entry is looked at).

#include "dos/Dos.h"

#include <set>
#include <string>

inline std::set<std::string> ListedNames(const std::string& dir) {
    std::set<std::string> names;
    dos::SearchRec rec;
    for (dos::DosError e =
             dos::FindFirst(dir + "\\*.*", dos::faAnyFile, rec, dos::FindDetail::NamesOnly);
         e == dos::deOk; e = dos::FindNext(rec))
        if (rec.Name != "." && rec.Name != "..") names.insert(rec.Name);
    return names;
}
