#pragma once

#include <algorithm>
#include <vector>

// The scene keeps its models, columns and handles in vectors in which each stands once.

template <typename T, typename U> bool contains(const std::vector<T>& list, const U& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Removes the first occurrence of item, keeping the order of the rest; whether there was one.
template <typename T, typename U> bool eraseFirst(std::vector<T>& list, const U& item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}
