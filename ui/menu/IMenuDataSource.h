#pragma once

#include <memory>

namespace zephrin {

class HalfCurrencyGrant;

/// What the menu panels read: the level and car lists, and the paid rewards of the race-end screens.
class IMenuDataSource {
public:
    virtual ~IMenuDataSource() = default;

    /// The grant of a paid reward of (silver, gold); null when rewards cannot be paid.
    virtual std::shared_ptr<HalfCurrencyGrant> CreateRewardedBonus(int silver, int gold) = 0;

protected:
    IMenuDataSource() = default;
    IMenuDataSource(const IMenuDataSource&) = default;
    IMenuDataSource& operator=(const IMenuDataSource&) = default;
};

}  // namespace zephrin
