/*
 * Formats one row of the association list, giving an empty string when the list or the item is
 * missing.
 */
#include "launch/TAssociationListBox.h"

#include "launch/TAssociation.h"
#include "launch/TAssociationList.h"
#include "tv/FormatStr.h"

std::string TAssociationListBox::GetText(int item, int maxLen) {
    const auto* list = static_cast<const TAssociationList*>(Items);
    if (list == nullptr || item < 0 || item >= list->GetCount()) return {};
    const TAssociation* a = list->ItemAt(item);
    if (a == nullptr) return {};
    const std::string ext = a->Ext.str();
    const std::string command = a->CommandText();
    std::string text = FormatStr("%-13s %s", {ext, command});
    if (maxLen >= 0 && text.size() > static_cast<std::size_t>(maxLen)) {
        // With maxLen 20 the text keeps 20 characters and positions 15 to 17 become full stops;
        // below 5 the loop skips the negative positions.
        text.resize(static_cast<std::size_t>(maxLen));
        // The viewer clips the last two characters, so the dots go just before them.
        for (int i = maxLen - 5; i <= maxLen - 3; ++i)
            if (i >= 0) text[static_cast<std::size_t>(i)] = '.';
    }
    return text;
}
