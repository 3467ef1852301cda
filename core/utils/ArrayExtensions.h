#pragma once

#include "engine/random/Random.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zephrin {

/// A shared array as game code passes it around: it may be missing (null) or empty, and
/// operations that change nothing hand back the very same array.
template <typename T>
using SharedArray = std::shared_ptr<std::vector<T>>;

/// The process-wide scratch space of the cached array operations, so that counting, filtering
/// and random picks allocate nothing per call. Both caches start at 100 entries, grow (with an
/// error logged, so that undersized caches show up) and never shrink. Main thread only; a
/// predicate given to a cached operation must not call one itself.
class ArrayPreCache {
public:
    static constexpr std::size_t kInitialSize = 100;
    /// Flags for at least `length` elements.
    static std::vector<uint8_t>& Flags(std::size_t length);
    /// Index scratch for `count` matches of an array of `length` elements.
    static std::vector<int32_t>& Indexes(std::size_t count, std::size_t length);
    /// Back to the start-up sizes; for tests.
    static void Reset();
};

/// Helpers over shared arrays in which a missing or empty array is never an error: each
/// operation has a neutral result for it. Returned arrays are fresh unless stated otherwise.
class ArrayExtensions {
public:
    template <typename T>
    static std::size_t Length(const SharedArray<T>& array) {
        return array ? array->size() : 0;
    }
    template <typename T>
    static bool IsNullOrEmpty(const SharedArray<T>& array) {
        return Length(array) == 0;
    }
    template <typename T>
    static bool HasItems(const SharedArray<T>& array) {
        return Length(array) != 0;
    }

    /// A new array: `lhs` followed by `rhs`.
    template <typename T>
    static SharedArray<T> Add(const SharedArray<T>& lhs, const T& rhs) {
        auto result = Copy(lhs);
        result->push_back(rhs);
        return result;
    }
    /// `lhs` followed by `rhs`; when one is missing or empty, the other one itself (an empty array
    /// when both are missing).
    template <typename T>
    static SharedArray<T> Add(const SharedArray<T>& lhs, const SharedArray<T>& rhs) {
        if (IsNullOrEmpty(rhs)) {
            return lhs ? lhs : Empty<T>();
        }
        if (IsNullOrEmpty(lhs)) {
            return rhs;
        }
        auto result = Copy(lhs);
        result->insert(result->end(), rhs->begin(), rhs->end());
        return result;
    }

    template <typename T, typename Predicate>
    static int32_t CountMatching(const SharedArray<T>& array, Predicate predicate) {
        return CountMatchingIndexed(array, [&](const T& item, int32_t) { return predicate(item); });
    }
    template <typename T, typename Predicate>
    static int32_t CountMatchingIndexed(const SharedArray<T>& array, Predicate predicate) {
        int32_t count = 0;
        for (std::size_t i = 0; i < Length(array); ++i) {
            count += predicate((*array)[i], static_cast<int32_t>(i)) ? 1 : 0;
        }
        return count;
    }
    /// Matches among the present (non-null) elements only.
    template <typename T, typename Predicate>
    static int32_t CountPresentMatching(const SharedArray<T>& array, Predicate predicate) {
        return CountMatching(array, [&](const T& item) { return IsPresent(item) && predicate(item); });
    }

    template <typename T>
    static bool Contains(const SharedArray<T>& array, const T& value) {
        return IndexOf(array, value) >= 0;
    }
    template <typename T>
    static int32_t IndexOf(const SharedArray<T>& array, const T& value) {
        return FindIndex(array, [&](const T& item) { return item == value; });
    }
    template <typename T>
    static int32_t LastIndexOf(const SharedArray<T>& array, const T& value) {
        for (std::size_t i = Length(array); i-- > 0;) {
            if ((*array)[i] == value) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }
    template <typename T, typename Predicate>
    static int32_t FindIndex(const SharedArray<T>& array, Predicate predicate) {
        for (std::size_t i = 0; i < Length(array); ++i) {
            if (predicate((*array)[i])) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }
    /// The first matching element, else the default value.
    template <typename T, typename Predicate>
    static T Find(const SharedArray<T>& array, Predicate predicate) {
        int32_t index = FindIndex(array, predicate);
        return index >= 0 ? (*array)[static_cast<std::size_t>(index)] : T{};
    }
    template <typename T, typename Predicate>
    static bool Exists(const SharedArray<T>& array, Predicate predicate) {
        return FindIndex(array, predicate) >= 0;
    }
    /// Whether every element matches; false for a missing or empty array.
    template <typename T, typename Predicate>
    static bool TrueForAll(const SharedArray<T>& array, Predicate predicate) {
        return HasItems(array) && std::all_of(array->begin(), array->end(), predicate);
    }

    template <typename T, typename Predicate>
    static SharedArray<T> FindAll(const SharedArray<T>& array, Predicate predicate) {
        auto result = Empty<T>();
        for (std::size_t i = 0; i < Length(array); ++i) {
            if (predicate((*array)[i])) {
                result->push_back((*array)[i]);
            }
        }
        return result;
    }
    template <typename T, typename Predicate>
    static SharedArray<T> FindAllPresent(const SharedArray<T>& array, Predicate predicate) {
        return FindAll(array, [&](const T& item) { return IsPresent(item) && predicate(item); });
    }
    /// Matching elements in order, the predicate taking (element, index); evaluated once each.
    template <typename T, typename Predicate>
    static SharedArray<T> FindAllIndexed(const SharedArray<T>& array, Predicate predicate) {
        auto result = Empty<T>();
        std::size_t count = static_cast<std::size_t>(FlagMatches(array, predicate));
        const std::vector<uint8_t>& flags = ArrayPreCache::Flags(0);
        result->reserve(count);
        for (std::size_t i = 0; i < Length(array); ++i) {
            if (flags[i] != 0) {
                result->push_back((*array)[i]);
            }
        }
        return result;
    }
    /// [matching elements, the others], each in input order.
    template <typename T, typename Predicate>
    static std::pair<SharedArray<T>, SharedArray<T>> Partition(const SharedArray<T>& array, Predicate predicate) {
        std::pair<SharedArray<T>, SharedArray<T>> result{Empty<T>(), Empty<T>()};
        FlagMatches(array, [&](const T& item, int32_t) { return predicate(item); });
        const std::vector<uint8_t>& flags = ArrayPreCache::Flags(0);
        for (std::size_t i = 0; i < Length(array); ++i) {
            (flags[i] != 0 ? result.first : result.second)->push_back((*array)[i]);
        }
        return result;
    }
    template <typename T, typename Converter>
    static auto ConvertAll(const SharedArray<T>& array, Converter converter) {
        using U = std::decay_t<decltype(converter(std::declval<const T&>()))>;
        auto result = Empty<U>();
        result->reserve(Length(array));
        for (std::size_t i = 0; i < Length(array); ++i) {
            result->push_back(converter((*array)[i]));
        }
        return result;
    }

    template <typename T, typename Action>
    static void ForEach(const SharedArray<T>& array, Action action) {
        for (std::size_t i = 0; i < Length(array); ++i) {
            action((*array)[i]);
        }
    }
    template <typename T, typename Action>
    static void ForEachIndexed(const SharedArray<T>& array, Action action) {
        for (std::size_t i = 0; i < Length(array); ++i) {
            action((*array)[i], static_cast<int32_t>(i));
        }
    }
    template <typename T, typename Action>
    static void ForEachPresent(const SharedArray<T>& array, Action action) {
        ForEach(array, [&](T& item) {
            if (IsPresent(item)) {
                action(item);
            }
        });
    }

    /// The elements from index n on; the same array when n <= 0.
    template <typename T>
    static SharedArray<T> SkipFirst(const SharedArray<T>& array, int32_t n) {
        if (n <= 0 && array) {
            return array;
        }
        if (static_cast<std::size_t>(std::max(n, 0)) >= Length(array)) {
            return Empty<T>();
        }
        return std::make_shared<std::vector<T>>(array->begin() + n, array->end());
    }
    /// The first length - n elements; the same array when n <= 0.
    template <typename T>
    static SharedArray<T> DropLast(const SharedArray<T>& array, int32_t n) {
        if (n <= 0 && array) {
            return array;
        }
        if (static_cast<std::size_t>(std::max(n, 0)) >= Length(array)) {
            return Empty<T>();
        }
        return std::make_shared<std::vector<T>>(array->begin(), array->end() - n);
    }
    /// Without the element at the index; the same array when the index is past the end.
    template <typename T>
    static SharedArray<T> RemoveAt(const SharedArray<T>& array, int32_t index) {
        if (!array || index < 0) {
            return array ? array : Empty<T>();
        }
        if (static_cast<std::size_t>(index) >= array->size()) {
            return array;
        }
        auto result = Copy(array);
        result->erase(result->begin() + index);
        return result;
    }
    /// Without the elements equal to the value (pointer identity for pointers).
    template <typename T>
    static SharedArray<T> RemoveAll(const SharedArray<T>& array, const T& value) {
        if (!array) {
            return Empty<T>();
        }
        if (array->empty()) {
            return array;
        }
        return FindAll(array, [&](const T& item) { return !(item == value); });
    }
    /// An array of `size` elements holding the first ones of `array`, the rest default; the same
    /// array when its length already is `size`.
    template <typename T>
    static SharedArray<T> Resize(const SharedArray<T>& array, int32_t size) {
        if (size <= 0) {
            return Empty<T>();
        }
        if (Length(array) == static_cast<std::size_t>(size)) {
            return array;
        }
        auto result = std::make_shared<std::vector<T>>(static_cast<std::size_t>(size));
        std::copy_n(array ? array->begin() : result->begin(), std::min(Length(array), result->size()), result->begin());
        return result;
    }
    /// `a` brought to the length of `b`.
    template <typename T, typename U>
    static SharedArray<T> MatchLength(const SharedArray<T>& a, const SharedArray<U>& b) {
        std::size_t target = ArrayExtensions::Length(b);
        if (Length(a) == target) {
            return a ? a : Empty<T>();
        }
        if (Length(a) != 0 && target != 0) {
            return Resize(a, static_cast<int32_t>(target));
        }
        return std::make_shared<std::vector<T>>(target);
    }
    /// A copy; nothing for a missing array.
    template <typename T>
    static SharedArray<T> Clone(const SharedArray<T>& array) {
        return array ? std::make_shared<std::vector<T>>(*array) : nullptr;
    }
    /// Equal element by element; a missing array equals an empty one.
    template <typename T>
    static bool SequenceEqual(const SharedArray<T>& a, const SharedArray<T>& b) {
        if (IsNullOrEmpty(a) || IsNullOrEmpty(b)) {
            return IsNullOrEmpty(a) && IsNullOrEmpty(b);
        }
        return *a == *b;
    }

    /// A uniformly chosen matching element; the default value when none matches.
    template <typename T, typename Predicate>
    static T RandomMatching(const SharedArray<T>& array, Predicate predicate) {
        int32_t index = RandomMatchingIndex(array, predicate);
        return index >= 0 ? (*array)[static_cast<std::size_t>(index)] : T{};
    }
    /// The index of a uniformly chosen matching element; -1 when none matches.
    template <typename T, typename Predicate>
    static int32_t RandomMatchingIndex(const SharedArray<T>& array, Predicate predicate) {
        int32_t count = FlagMatches(array, [&](const T& item, int32_t) { return predicate(item); });
        if (count < 1) {
            return -1;
        }
        const std::vector<uint8_t>& flags = ArrayPreCache::Flags(0);
        std::vector<int32_t>& indexes = ArrayPreCache::Indexes(static_cast<std::size_t>(count), array->size());
        std::size_t written = 0;
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (flags[i] != 0) {
                indexes[written++] = static_cast<int32_t>(i);
            }
        }
        return indexes[static_cast<std::size_t>(engine::Random::Range(0, count))];
    }

    /// Null pointers and handles count as absent; every value is present.
    template <typename T>
    static bool IsPresent(const T& item) {
        if constexpr (requires { item == nullptr; }) {
            return !(item == nullptr);
        } else {
            return true;
        }
    }

private:
    template <typename T>
    static SharedArray<T> Empty() {
        return std::make_shared<std::vector<T>>();
    }
    template <typename T>
    static SharedArray<T> Copy(const SharedArray<T>& array) {
        return array ? std::make_shared<std::vector<T>>(*array) : Empty<T>();
    }
    /// Evaluates the predicate once per element into the flag cache; returns the match count.
    template <typename T, typename Predicate>
    static int32_t FlagMatches(const SharedArray<T>& array, Predicate predicate) {
        std::vector<uint8_t>& flags = ArrayPreCache::Flags(Length(array));
        int32_t count = 0;
        for (std::size_t i = 0; i < Length(array); ++i) {
            bool match = predicate((*array)[i], static_cast<int32_t>(i));
            flags[i] = match ? 1 : 0;
            count += match ? 1 : 0;
        }
        return count;
    }
};

}  // namespace zephrin
