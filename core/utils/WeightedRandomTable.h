#pragma once

#include "core/utils/CustomItemType.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zephrin {

/// One value of a weighted table with the percent band it covers.
template <typename V>
struct WeightedRandomEntry {
    V value{};
    CustomItemType type = CustomItemType::Unknown;
    /// Percent bounds of the band, 1..99; their order does not matter.
    int32_t firstBound = 0;
    int32_t secondBound = 0;

    /// Whether a draw of 1..99 falls in the band (both bounds included).
    bool Covers(int32_t draw) const {
        return draw >= std::min(firstBound, secondBound) && draw <= std::max(firstBound, secondBound);
    }
};

/// Picks a value at random by percent bands: a draw of 1..99 selects the first entry, in insertion
/// order, whose band holds it. Draws that no band holds are repeated a bounded number of times;
/// a table whose bands cover nothing, or an empty table, gives nothing and logs an error.
template <typename V>
class WeightedRandomTable {
public:
    /// Draws tried before the table gives up; a table covering 1% of the range still picks with
    /// a chance of 1 - 0.99^kMaxDraws, about 99.99%.
    static constexpr int kMaxDraws = 1000;

    void Add(V value, int32_t firstBound, int32_t secondBound) {
        entries_.push_back({std::move(value), CustomItemType::Unknown, firstBound, secondBound});
    }
    const std::vector<WeightedRandomEntry<V>>& Entries() const { return entries_; }

    std::optional<V> Pick() const {
        if (entries_.empty()) {
            engine::Log::Error("WeightedRandomTable.Pick: the table is empty.");
            return std::nullopt;
        }
        for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
            if (const WeightedRandomEntry<V>* entry = EntryFor(engine::Random::Range(1, 100))) {
                return entry->value;
            }
        }
        engine::Log::Error("WeightedRandomTable.Pick: no entry covers the drawn percent.");
        return std::nullopt;
    }

private:
    const WeightedRandomEntry<V>* EntryFor(int32_t draw) const {
        for (const WeightedRandomEntry<V>& entry : entries_) {
            if (entry.Covers(draw)) {
                return &entry;
            }
        }
        return nullptr;
    }

    std::vector<WeightedRandomEntry<V>> entries_;
};

}  // namespace zephrin
