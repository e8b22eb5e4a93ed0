/*
 * Builds a singly linked list of texts and dismantles it, moving each text out before its node is
 * deleted.
 */
#include "tv/TSItem.h"

TSItem* NewSItem(const std::string& str, TSItem* next) {
    return new TSItem{str, next};
}

std::vector<std::string> TakeSItems(TSItem* items) {
    std::vector<std::string> texts;
    while (items != nullptr) {
        TSItem* next = items->Next;
        texts.push_back(std::move(items->Value));
        delete items;
        items = next;
    }
    return texts;
}
