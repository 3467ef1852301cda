#pragma once

#include "camera/CamTypes.h"
#include "camera/roadside/MainFixedCam.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/camera/CameraTestRoad.h"

#include <memory>

namespace zephrin::testing {

/// A straight built road of 100 m segments along +Z, a car on it and a roadside camera component
/// with a fixed seed and an output camera; shots are static unless a test asks otherwise.
struct RoadsideTestRoad {
    engine::TestWorld world;
    engine::LevelGenerator* road = nullptr;
    engine::GameObject& car = engine::GameObject::Create("Car");
    engine::Rigidbody* body = &car.AddComponent<engine::Rigidbody>();
    engine::Camera* camera = &engine::GameObject::Create("Camera").AddComponent<engine::Camera>();
    MainFixedCam* roadside = &engine::GameObject::Create("Roadside").AddComponent<MainFixedCam>();

    explicit RoadsideTestRoad(bool buildRoad = true) {
        body->SetUseGravity(false);
        roadside->useRoadsidePositions = true;
        roadside->movingShotProbability = 0.0f;
        roadside->alternateMovingShotProbability = 0.0f;
        roadside->SeedRandom(7);
        const float passing[] = {-2.0f, 2.0f};
        roadside->SetPassingLanes(passing);
        if (buildRoad) {
            BuildRoad();
        }
    }

    void BuildRoad() { road = &BuildStraightCameraRoad(world); }

    /// Puts the car on the road centre line at a distance from the road's start, m.
    void PlaceCar(float metres, float sideways = 0.0f) {
        car.transform().SetPosition(engine::Vector3(sideways, 0.0f, metres));
    }

    engine::Vector3 CarAim() const { return car.transform().position() + engine::Vector3::up; }
};

}  // namespace zephrin::testing
