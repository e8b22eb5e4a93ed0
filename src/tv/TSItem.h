#pragma once
/// A linked list of item texts, as the cluster constructors take it.

#include <string>
#include <vector>

struct TSItem {
    std::string Value;
    TSItem* Next = nullptr;
};

/// A new item in front of `next`: NewSItem("~A~", NewSItem("~B~", nullptr)).
[[nodiscard]] TSItem* NewSItem(const std::string& str, TSItem* next);
/// Takes the list apart into its texts, deleting every node.
[[nodiscard]] std::vector<std::string> TakeSItems(TSItem* items);
