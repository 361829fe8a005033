#pragma once
// An ordered collection of the settings' items, as the settings keep their directories and
// their patterns; items carry no identity beyond their position.
#include <cstddef>
#include <vector>

template <class Item> class TCollection {
public:
    int Count() const { return int(items_.size()); }
    Item& operator[](int i) { return items_.at(std::size_t(i)); }
    const Item& operator[](int i) const { return items_.at(std::size_t(i)); }
    // Appends an empty item; the caller sets its properties.
    Item& Add() { return items_.emplace_back(); }
    void Delete(int i) { items_.erase(items_.begin() + i); }
    void Clear() { items_.clear(); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

protected:
    std::vector<Item> items_;
};
