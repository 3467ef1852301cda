#pragma once

#include "core/utils/ArrayExtensions.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"

#include <cstdint>
#include <utility>

namespace zephrin {

/// In-place changes of a shared array; a missing or empty array is left alone.
class RandomArrayExtensions {
public:
    /// Fisher-Yates with the global random generator: element i swaps with one of i..length-1.
    template <typename T>
    static void Shuffle(const SharedArray<T>& array) {
        const int32_t length = static_cast<int32_t>(ArrayExtensions::Length(array));
        for (int32_t i = 0; i < length; ++i) {
            Swap(array, i, engine::Random::Range(i, length));
        }
    }
    template <typename T, typename Function>
    static void MapInPlace(const SharedArray<T>& array, Function function) {
        for (std::size_t i = 0; i < ArrayExtensions::Length(array); ++i) {
            (*array)[i] = function((*array)[i]);
        }
    }
    /// Replaces the first element equal to `oldValue`; false when there is none.
    template <typename T>
    static bool Replace(const SharedArray<T>& array, const T& oldValue, const T& newValue) {
        int32_t index = -1;
        return ReplaceWithIndex(array, oldValue, newValue, index);
    }
    /// As Replace, giving the index of the replaced element (-1 when absent).
    template <typename T>
    static bool ReplaceWithIndex(const SharedArray<T>& array, const T& oldValue, const T& newValue, int32_t& index) {
        index = ArrayExtensions::IndexOf(array, oldValue);
        if (index < 0) {
            return false;
        }
        (*array)[static_cast<std::size_t>(index)] = newValue;
        return true;
    }
    /// Exchanges elements i and j; indexes outside the array are logged and change nothing.
    template <typename T>
    static void Swap(const SharedArray<T>& array, int32_t i, int32_t j) {
        if (!array) {
            return;
        }
        const auto length = static_cast<int32_t>(array->size());
        if (i < 0 || j < 0 || i >= length || j >= length) {
            engine::Log::Error(engine::Format("RandomArrayExtensions.Swap: index {0} or {1} outside 0..{2}.", i, j,
                                              length - 1));
            return;
        }
        using std::swap;
        swap((*array)[static_cast<std::size_t>(i)], (*array)[static_cast<std::size_t>(j)]);
    }
};

}  // namespace zephrin
