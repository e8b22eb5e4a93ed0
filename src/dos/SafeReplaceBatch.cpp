#include "dos/SafeReplaceBatch.h"

#include <set>

namespace dos {

SafeReplace& SafeReplaceBatch::Add() {
    Items.push_back(std::make_unique<SafeReplace>());
    return *Items.back();
}

int SafeReplaceBatch::CommitAll() {
    // The disk works on every file at once before the first wait.
    for (const auto& item : Items)
        if (item->Failure() == ReplaceFailure::None && item->Output().IsOpen())
            static_cast<void>(item->Output().StartWriteback());
    for (const auto& item : Items)
        if (item->Failure() == ReplaceFailure::None) static_cast<void>(item->Finish());
    std::set<std::string> changed;
    int failed = 0;
    for (const auto& item : Items) {
        if (item->Failure() == ReplaceFailure::None && item->Replace(false) == deOk) {
            changed.insert(item->HostDirectory());
        } else {
            ++failed;
        }
    }
    for (const std::string& dir : changed)
        SafeReplace::SyncDirectory(dir);
    return failed;
}

void SafeReplaceBatch::AbandonAll() {
    for (const auto& item : Items)
        item->Abandon();
    Items.clear();
}

std::vector<std::string> SafeReplaceBatch::Messages() const {
    std::vector<std::string> messages;
    for (const auto& item : Items)
        if (!item->Message().empty()) messages.push_back(item->Message());
    return messages;
}

} // namespace dos
