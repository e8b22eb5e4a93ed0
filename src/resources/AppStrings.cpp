/*
 * Looks a key up in the loaded string list first and in the built-in table second.
 */
#include "resources/AppStrings.h"

#include "resources/ResourceTables.h"
#include "tv/TStringList.h"

TStringList* Strings = nullptr;

std::string AppString(std::uint16_t key) {
    if (Strings != nullptr && Strings->Has(key)) return Strings->Get(key);
    for (const StringDef& s : StringDefs())
        if (s.Key == key) return s.Text;
    return {};
}
