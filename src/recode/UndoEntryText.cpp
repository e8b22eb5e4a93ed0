/*
 * Turns an undo entry into short texts for a list: when it ran, between which codes, and how much
 * of it is back.
 */
#include "recode/UndoEntryText.h"

#include <ctime>

std::string UndoTimeText(const UndoEntry& entry) {
    const std::time_t t = static_cast<std::time_t>(entry.Time);
    std::tm tm{};
    char text[32] = "";
    // When the time cannot be converted, text stays empty.
    if (::localtime_r(&t, &tm) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

std::string UndoCodesText(const UndoEntry& entry) {
    if (entry.Files.empty()) return {};
    const UndoFile& first = entry.Files.front();
    for (const UndoFile& f : entry.Files)
        if (f.SourceCode != first.SourceCode || f.TargetCode != first.TargetCode)
            return "several codes";
    return first.SourceCode + ">" + first.TargetCode;
}

std::string UndoStateText(const UndoEntry& entry) {
    const std::size_t back = entry.RestoredCount();
    const std::size_t all = entry.Files.size();
    // Tested first, so an entry without files, 0 of 0, reads "undone".
    if (back == all) return "undone";
    // An entry marked Undone with nothing back gives "0/3 back".
    if (back > 0 || entry.Undone) return std::to_string(back) + "/" + std::to_string(all) + " back";
    return std::to_string(all) + (all == 1 ? " file" : " files");
}
