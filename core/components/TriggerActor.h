#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <string>

namespace zephrin {

/// Raises a designer event when an object with the given tag enters this object's trigger.
class TriggerActor : public engine::Component {
public:
    /// The tag to react to; "" reacts to nothing.
    std::string tag;
    /// The designer event; empty raises nothing.
    std::function<void()> event;

    void OnTriggerEnter(engine::Collider& other) override;
    /// The check itself, for the object whose collider entered.
    void OnObjectEntered(const engine::GameObject& other);
};

}  // namespace zephrin
