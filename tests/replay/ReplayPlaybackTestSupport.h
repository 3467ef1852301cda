/*
 * Builds the bare cars, sample tracks, packed rotations and damage states that the replay playback
 * tests share, and compares vectors and rotations within a tolerance.
 */
#pragma once

#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "car/CarSurfaceDamage.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "replay/ChunkedSampleBuffer.h"
#include "replay/ReplayRotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrin::testing {

/// A bare car for playback: a floating body with crash damage and one paint renderer, nothing that
/// drives.
inline CarController& MakePlaybackCar(const std::string& name = "Car") {
    engine::GameObject& object = engine::GameObject::Create(name);
    // Gravity would pull the car away from the pose the playback gave it.
    object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    object.AddComponent<CarCrashDamage>();
    auto& surface = object.AddComponent<CarSurfaceDamage>();
    engine::GameObject& paint = engine::GameObject::Create("Paint", object.transform());
    // Paint sits on a child object and has to be listed here for the surface damage to know it.
    surface.paintRenderers = {engine::Ref<engine::Renderer>(&paint.AddComponent<engine::MeshRenderer>())};
    return object.AddComponent<CarController>();
}

// Takes the vector by value: a named vector passed in is copied and stays usable by the caller.
template <class T>
ChunkedSampleArray<T> Track(std::vector<T> values) {
    return ChunkedSampleArray<T>::FromArray(std::move(values));
}

inline ReplayRotation Packed(engine::Quaternion rotation) {
    return ReplayRotation::FromQuaternion(rotation);
}

inline CarCrashDamage::State Wrecked() {
    CarCrashDamage::State state;
    state.wrecked = true;
    // Makes the state differ from a default one in more than the flag.
    state.smokePosition = engine::Vector3(0.2f, 0.5f, 0.0f);
    return state;
}

// Applying this snapshot makes MarkCount read 1.
inline CarSurfaceDamage::MarksSnapshot OneMark() {
    return CarSurfaceDamage::MarksSnapshot{
        1, 1, {engine::Vector4(0.5f, 0.2f, 1.0f, 0.8f), engine::Vector4(2, 0, 0, 0), engine::Vector4(0, 3, 0, 0),
               engine::Vector4(0, 0, 2, 0)}};
}

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectSameRotation(engine::Quaternion actual, engine::Quaternion expected,
                               float tolerance = 1e-4f) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle between them, so 1e-4 still admits about 1.6 degrees and 1e-5 about 0.5.
    EXPECT_NEAR(std::abs(engine::Quaternion::Dot(actual, expected)), 1.0f, tolerance);
}

}  // namespace zephrin::testing
