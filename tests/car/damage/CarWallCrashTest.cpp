/*
 * Drives each packaged car into a wall at two speeds and compares the damage. One helper builds a
 * fresh world, lets the car settle, launches it, and copies the outcome into a plain struct before
 * the shared race view and router are cleared. The test then checks that the slow crash only dents
 * and marks the car, while the fast one wrecks it.
 */
#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "car/CarRaceView.h"
#include "car/CarSurfaceDamage.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "core/messages/DataRouter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zephrin {
namespace {

using engine::Vector3;

struct WallHit {
    // Plain values only, so the result stays usable after the world it was measured in is gone.
    bool wrecked = false;
    /// Deepest dent of the body, m.
    float dent = 0.0f;
    int marks = 0;
    bool smoking = false;
    // True when the car has crash clips to play; it does not record that one was heard.
    bool crashSounds = false;
};

/// A packaged car, armed in a running race, sent at `kmh` head-on into a concrete wall 4 m ahead.
WallHit HitTheWall(const std::string& key, float kmh) {
    DataRouter::ResetForTests();
    engine::TestWorld world(0.02);
    engine::Time::SetFixedDeltaTime(0.02f);
    // Installed before the car exists, so both race questions are answered yes from its first
    // frame. The hooks are static and have to be taken out again at the end.
    CarRaceView::Install([] { return true; }, [](const CarController*) { return true; }, nullptr);
    FlatTestGround::Create();
    const CarTemplate data = CarTemplate::Load(key).value_or(CarTemplate{});
    const engine::GameObject& carTemplate = CarTemplateBuilder::BuildTemplate(data);
    CarController& car = CarTemplateBuilder::Spawn(carTemplate, {0.0f, 0.2f, 0.0f});
    // 150 frames of 0.02 s make 3 s. Launching earlier could fall into the grace time, when a
    // crash would not count.
    for (int frame = 0; frame < 150; ++frame) {
        world.Frame();  // settles on its springs and waits out the grace after arming
    }
    engine::GameObject& wall = engine::GameObject::Create("Wall");
    // Placed from where the car has settled, not from its spawn point. A body 4.5 m long puts the
    // wall's centre 2.25 + 4 = 6.25 m ahead of the car's origin.
    wall.transform().SetPosition({0.0f, 1.0f, car.transform().position().z + data.bodySize.z * 0.5f + 4.0f});
    wall.AddComponent<engine::BoxCollider>().SetSize({20.0f, 2.0f, 1.0f});
    // Converts km/h to m/s: 50 becomes about 13.9 and 120 about 33.3. The 2 s simulated below
    // leave time for reaching the wall and for the damage to follow.
    car.Rigid->SetVelocity(car.transform().forward() * (kmh / 3.6f));
    for (int frame = 0; frame < 100; ++frame) {
        world.Frame();
    }
    WallHit hit;
    hit.wrecked = car.CrashDamage()->IsWrecked();
    hit.smoking = car.CrashDamage()->smoke && car.CrashDamage()->smoke->isPlaying();
    hit.crashSounds = !car.crashClips.empty();
    for (std::size_t i = 0; i < car.deformableMeshFilters.size(); ++i) {
        const std::vector<Vector3>& now = car.deformableMeshFilters[i]->sharedMesh->vertices();
        // Filters and records are parallel lists, and each record keeps the undeformed vertices in
        // the mesh's own order, so index j names the same vertex in both.
        const std::vector<Vector3>& rest = *car.deformableMeshRecords[i].meshVerts;
        for (std::size_t j = 0; j < now.size(); ++j) {
            hit.dent = std::max(hit.dent, (now[j] - rest[j]).magnitude());
        }
    }
    hit.marks = car.surfaceDamage->MarkCount();
    CarRaceView::Install(nullptr, nullptr, nullptr);
    DataRouter::ResetForTests();
    return hit;
}

TEST(CarWallCrash, EveryPackagedCarDentsAt50AndWrecksAt120) {
    for (const char* key : {"Monarch", "Kestrel", "Boreas"}) {
        // Each call starts from a new car, so the slow crash leaves no damage behind for the fast
        // one.
        const WallHit slow = HitTheWall(key, 50.0f);
        EXPECT_FALSE(slow.wrecked) << key << " at 50 km/h";
        EXPECT_GT(slow.dent, 0.005f) << key << " at 50 km/h";
        EXPECT_GE(slow.marks, 1) << key << " at 50 km/h";
        const WallHit fast = HitTheWall(key, 120.0f);
        EXPECT_FALSE(slow.smoking) << key << " at 50 km/h";
        EXPECT_TRUE(fast.wrecked) << key << " at 120 km/h";
        EXPECT_TRUE(fast.smoking) << key << " at 120 km/h";
        EXPECT_TRUE(fast.crashSounds) << key;
        EXPECT_GT(fast.dent, slow.dent) << key;
    }
}

}  // namespace
}  // namespace zephrin
