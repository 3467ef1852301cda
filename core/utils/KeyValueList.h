#pragma once

#include "engine/log/Format.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zephrin {

/// A dictionary that keeps its entries in insertion order and is indexed by key and by position.
/// Two parallel lists of equal length; lookups run linearly (the lists are short). Misuse throws
/// and leaves the list unchanged: std::out_of_range for a missing key or position,
/// std::invalid_argument for a duplicate key.
template <typename K, typename V>
class KeyValueList {
public:
    KeyValueList() = default;
    /// Adopts the two lists as they are (moved, not copied). Lists of different lengths are
    /// refused with std::invalid_argument, since every entry needs both halves.
    KeyValueList(std::vector<K>&& keys, std::vector<V>&& values) {
        if (keys.size() != values.size()) {
            throw std::invalid_argument("KeyValueList: keys and values differ in length.");
        }
        keys_ = std::move(keys);
        values_ = std::move(values);
    }

    /// The value of the key.
    const V& Get(const K& key) const { return values_[FoundIndex(key)]; }
    V& Get(const K& key) { return values_[FoundIndex(key)]; }
    const V& operator[](const K& key) const { return Get(key); }
    /// Replaces the value of an existing key in place, or appends the pair at the end.
    void Set(const K& key, V value) {
        int index = IndexOfKey(key);
        if (index >= 0) {
            values_[static_cast<std::size_t>(index)] = std::move(value);
        } else {
            keys_.push_back(key);
            values_.push_back(std::move(value));
        }
    }

    bool TryGetValue(const K& key, V& value) const {
        int index = IndexOfKey(key);
        if (index < 0) {
            return false;
        }
        value = values_[static_cast<std::size_t>(index)];
        return true;
    }
    bool ContainsKey(const K& key) const { return IndexOfKey(key) >= 0; }
    bool ContainsValue(const V& value) const { return std::find(values_.begin(), values_.end(), value) != values_.end(); }
    /// Position of the key; -1 when absent.
    int IndexOfKey(const K& key) const {
        auto it = std::find(keys_.begin(), keys_.end(), key);
        return it == keys_.end() ? -1 : static_cast<int>(it - keys_.begin());
    }

    /// Inserts the pair at the position (0..Count).
    void Insert(std::size_t index, const K& key, V value) {
        if (ContainsKey(key)) {
            throw std::invalid_argument("Cannot insert duplicate key.");
        }
        if (index > keys_.size()) {
            throw std::out_of_range("KeyValueList.Insert: index out of range.");
        }
        keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(index), key);
        values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
    }
    void Insert(std::size_t index, std::pair<K, V> pair) { Insert(index, pair.first, std::move(pair.second)); }
    void Remove(const K& key) { RemoveAt(FoundIndex(key)); }
    void RemoveAt(std::size_t index) {
        CheckIndex(index);
        keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
        values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
    }

    const K& KeyAt(std::size_t index) const {
        CheckIndex(index);
        return keys_[index];
    }
    const V& ValueAt(std::size_t index) const {
        CheckIndex(index);
        return values_[index];
    }
    void SetValueAt(std::size_t index, V value) {
        CheckIndex(index);
        values_[index] = std::move(value);
    }

    /// Copies the values in order into `target` from `start` on; throws std::out_of_range when
    /// they do not fit, before anything is written.
    void CopyValuesTo(std::span<V> target, std::size_t start) const {
        if (start > target.size() || target.size() - start < values_.size()) {
            throw std::out_of_range("KeyValueList.CopyValuesTo: the values do not fit.");
        }
        std::copy(values_.begin(), values_.end(), target.begin() + static_cast<std::ptrdiff_t>(start));
    }
    /// other[key] = value for every entry, in order.
    void CopyTo(KeyValueList& other) const {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            other.Set(keys_[i], values_[i]);
        }
    }

    void Clear() {
        keys_.clear();
        values_.clear();
    }
    std::size_t Count() const { return keys_.size(); }
    const std::vector<K>& Keys() const { return keys_; }
    const std::vector<V>& Values() const { return values_; }

    /// "[a:1, b:2]"; "[]" when empty.
    std::string ToString() const {
        std::string text = "[";
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            text += engine::Format(i == 0 ? "{0}:{1}" : ", {0}:{1}", keys_[i], values_[i]);
        }
        return text + "]";
    }

    /// Enumerates (key, value) in list order.
    class Iterator {
    public:
        Iterator(const KeyValueList* list, std::size_t index) : list_(list), index_(index) {}
        std::pair<const K&, const V&> operator*() const { return {list_->keys_[index_], list_->values_[index_]}; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const = default;

    private:
        const KeyValueList* list_;
        std::size_t index_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, keys_.size()); }

private:
    std::size_t FoundIndex(const K& key) const {
        int index = IndexOfKey(key);
        if (index < 0) {
            throw std::out_of_range("KeyValueList: the key was not found.");
        }
        return static_cast<std::size_t>(index);
    }
    void CheckIndex(std::size_t index) const {
        if (index >= keys_.size()) {
            throw std::out_of_range("KeyValueList: index out of range.");
        }
    }

    std::vector<K> keys_;
    std::vector<V> values_;
};

}  // namespace zephrin
