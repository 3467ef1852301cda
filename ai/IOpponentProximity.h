#pragma once

namespace zephrin {

/// The race's view of how near its AI opponents are to each other and to the player.
class IOpponentProximity {
public:
    virtual ~IOpponentProximity() = default;

protected:
    IOpponentProximity() = default;
    IOpponentProximity(const IOpponentProximity&) = default;
    IOpponentProximity& operator=(const IOpponentProximity&) = default;
};

}  // namespace zephrin
