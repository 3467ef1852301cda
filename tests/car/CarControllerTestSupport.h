#pragma once

#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"

#include <memory>

namespace zephrin::testing {

/// A bare car (no body, no wheels) in a fresh test world: enough to drive the controller's own state
/// machines by frames and fixed steps of 0.02 s.
class BareCar {
public:
    explicit BareCar(bool runEngineAtAwake = false) {
        DataRouter::ResetForTests();
        world_ = std::make_unique<engine::TestWorld>(0.02);
        engine::GameObject& object = engine::GameObject::CreateTemplate("Car");
        auto& templateCar = object.AddComponent<CarController>();
        templateCar.runEngineAtAwake = runEngineAtAwake;
        templateObject_ = &object;
    }
    ~BareCar() { DataRouter::ResetForTests(); }

    /// Settings made on the template before the car is created, as a car template would hold them.
    CarController& Template() { return *templateObject_->GetComponent<CarController>(); }

    /// Creates the car from the template (Awake runs) and runs its first frame (Start).
    CarController& Spawn(bool runFirstFrame = true) {
        engine::GameObject& copy = engine::Instantiate(*templateObject_);
        CarController& car = *copy.GetComponent<CarController>();
        if (runFirstFrame) {
            world_->Frame();
        }
        return car;
    }

    engine::TestWorld& world() { return *world_; }

private:
    std::unique_ptr<engine::TestWorld> world_;
    engine::GameObject* templateObject_ = nullptr;
};

}  // namespace zephrin::testing
