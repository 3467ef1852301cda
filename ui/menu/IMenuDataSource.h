#pragma once

#include "race/scoring/CurrencyGrant.h"

#include <cstdint>
#include <optional>

namespace zephrin {

/// What the menu panels read: the level and car lists, and the paid rewards of the race-end screens.
class IMenuDataSource {
public:
    virtual ~IMenuDataSource() = default;

    /// The grant of a paid reward of (silver, gold); none when rewards cannot be paid.
    virtual std::optional<HalfCurrencyGrant> CreateRewardedBonus(int32_t silver, int32_t gold) = 0;

protected:
    IMenuDataSource() = default;
    IMenuDataSource(const IMenuDataSource&) = default;
    IMenuDataSource& operator=(const IMenuDataSource&) = default;
};

}  // namespace zephrin
