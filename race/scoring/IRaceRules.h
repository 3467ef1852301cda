#pragma once

namespace zephrin {

/// The rules of one race type: decides when and how the race ends and publishes the type's result
/// message. Live only while the race is played: the play state activates it and deactivates it.
class IRaceRules {
public:
    virtual ~IRaceRules() = default;
    /// Subscribes what the rules watch.
    virtual void Activate() = 0;
    /// Unsubscribes it again.
    virtual void Deactivate() = 0;
};

}  // namespace zephrin
