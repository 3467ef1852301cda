#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zephrin {

/// Raised by every attempt to change a read-only dictionary.
class NotSupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// A read-only view of a keyed dictionary (std::map, std::unordered_map, ...). It copies nothing,
/// so later changes of the dictionary show through; the dictionary must outlive the view.
template <typename Map>
class ReadOnlyDictionaryWrapper {
public:
    using key_type = typename Map::key_type;
    using mapped_type = typename Map::mapped_type;
    using value_type = typename Map::value_type;
    using const_iterator = typename Map::const_iterator;

    explicit ReadOnlyDictionaryWrapper(const Map& dictionary) : dictionary_(&dictionary) {}

    bool ContainsKey(const key_type& key) const { return dictionary_->find(key) != dictionary_->end(); }
    bool TryGetValue(const key_type& key, mapped_type& value) const {
        auto it = dictionary_->find(key);
        if (it == dictionary_->end()) {
            return false;
        }
        value = it->second;
        return true;
    }
    /// The value of the key; std::out_of_range when it is missing.
    const mapped_type& operator[](const key_type& key) const { return dictionary_->at(key); }
    std::vector<key_type> Keys() const {
        std::vector<key_type> keys;
        keys.reserve(dictionary_->size());
        for (const auto& entry : *dictionary_) {
            keys.push_back(entry.first);
        }
        return keys;
    }
    std::vector<mapped_type> Values() const {
        std::vector<mapped_type> values;
        values.reserve(dictionary_->size());
        for (const auto& entry : *dictionary_) {
            values.push_back(entry.second);
        }
        return values;
    }
    std::size_t Count() const { return dictionary_->size(); }
    /// Whether the key is present with an equal value.
    bool Contains(const value_type& pair) const {
        auto it = dictionary_->find(pair.first);
        return it != dictionary_->end() && it->second == pair.second;
    }
    /// Copies the pairs in enumeration order from `start` on; std::out_of_range when they do not fit.
    void CopyTo(std::span<std::pair<key_type, mapped_type>> target, std::size_t start) const {
        if (start > target.size() || target.size() - start < dictionary_->size()) {
            throw std::out_of_range("ReadOnlyDictionaryWrapper.CopyTo: the pairs do not fit.");
        }
        for (const auto& entry : *dictionary_) {
            target[start++] = {entry.first, entry.second};
        }
    }
    const_iterator begin() const { return dictionary_->begin(); }
    const_iterator end() const { return dictionary_->end(); }
    static constexpr bool IsReadOnly() { return true; }

    [[noreturn]] void Add(const key_type&, const mapped_type&) { Refuse(); }
    [[noreturn]] void Add(const value_type&) { Refuse(); }
    [[noreturn]] void Set(const key_type&, const mapped_type&) { Refuse(); }
    [[noreturn]] void Remove(const key_type&) { Refuse(); }
    [[noreturn]] void Remove(const value_type&) { Refuse(); }
    [[noreturn]] void Clear() { Refuse(); }

private:
    [[noreturn]] static void Refuse() { throw NotSupportedError("This dictionary is read-only"); }

    const Map* dictionary_;
};

}  // namespace zephrin
