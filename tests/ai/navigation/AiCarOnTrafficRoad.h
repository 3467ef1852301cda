#pragma once

#include "engine/level/SplineSample.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/world/traffic/TrafficRunnerTestRoad.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zephrin::testing {

/// The straight traffic road with an AI car's body on it (a box, no gravity) and the vehicles a test
/// spawned, which the unit under test sees instead of the traffic controller's.
class AiCarOnTrafficRoad : public TrafficRunnerTestRoad {
protected:
    AiCarOnTrafficRoad() {
        engine::GameObject& car = engine::GameObject::Create("AI car");
        body = &car.AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        auto& box = car.AddComponent<engine::BoxCollider>();
        box.SetSize({1.8f, 1.4f, 4.2f});
        box.SetCenter({0.0f, 0.9f, 0.0f});
        colliders.push_back(engine::Ref<engine::Collider>(&box));
    }

    /// A runner source that lists the vehicles in `spawned`.
    std::function<void(std::vector<engine::Ref<TrafficLaneRunner>>&)> SpawnedRunners() {
        return [this](std::vector<engine::Ref<TrafficLaneRunner>>& runners) {
            for (TrafficLaneRunner* runner : spawned) {
                runners.push_back(runner);
            }
        };
    }

    /// Puts the car at `position` driving up the road at `speed`, and projects it onto the road.
    void PlaceCar(engine::Vector3 position, float speed, engine::SplineSample& sample) {
        body->transform().SetPosition(position);
        body->SetPosition(position);
        body->SetVelocity({0.0f, 0.0f, speed});
        ASSERT_TRUE(generator->Project(position, sample));
    }

    engine::Rigidbody* body = nullptr;
    std::vector<engine::Ref<engine::Collider>> colliders;
    std::vector<TrafficLaneRunner*> spawned;
};

}  // namespace zephrin::testing
