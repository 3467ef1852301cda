/*
 * Dents a car's body panels with hand-made contacts and measures how far the vertices move from
 * their rest positions. Hit turns a car-local point and direction into a world-space contact for
 * DeformMeshes, which changes the panel meshes; the helpers then compare those meshes with the
 * rest vertices kept in the car's records. Filters and records are read with the same panel index,
 * and vertex j means the same vertex in both. The repair test instead sets a flag and lets the
 * world's frames do the work.
 */
#include "car/CarController.h"
#include "car/damage/SharedVertexGroups.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "core/messages/DataRouter.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

/// A packaged car on a flat road with its body panels ready to dent.
class CarDeformationTest : public ::testing::Test {
protected:
    CarDeformationTest() {
        DataRouter::ResetForTests();
        engine::Time::SetFixedDeltaTime(0.02f);
        FlatTestGround::Create();
        carTemplate = &CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Monarch").value_or(CarTemplate{}));
        car = &CarTemplateBuilder::Spawn(*carTemplate, {0.0f, 0.2f, 0.0f});
        world.Frame();
        // The bounds checked below have no term for this value, so it has to be 0 for them to
        // hold.
        car->randomizeVertices = 0.0f;
    }
    ~CarDeformationTest() override { DataRouter::ResetForTests(); }

    engine::Mesh& PanelMesh(int index) const { return *car->deformableMeshFilters[static_cast<std::size_t>(index)]->sharedMesh; }
    const std::vector<Vector3>& Rest(int index) const {
        return *car->deformableMeshRecords[static_cast<std::size_t>(index)].meshVerts;
    }
    // Gives -1 when no panel has the name. PanelMesh and Rest cast their index to an unsigned size
    // without checking it, so -1 must not reach them.
    int PanelIndex(const char* name) const {
        for (std::size_t i = 0; i < car->deformableMeshFilters.size(); ++i) {
            if (car->deformableMeshFilters[i]->gameObject().name() == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    /// A hit at a car-local point, pushing the body along `into` (car-local) at `speed` m/s.
    void Hit(Vector3 localPoint, Vector3 into, float speed) {
        // One direction serves as contact normal and as direction of the push, so a unit `into`
        // makes the hit fully head-on at the given speed. Diagonal directions are therefore
        // normalised by the callers.
        const Vector3 normal = car->transform().TransformDirection(into);
        engine::ContactPoint contact{car->transform().TransformPoint(localPoint), normal, 0.0f};
        car->DeformMeshes({contact}, normal * speed);
    }
    // Measured in the mesh's own space, so the car moving or turning does not count as a dent.
    float LargestDisplacement(int index) const {
        float largest = 0.0f;
        const std::vector<Vector3>& now = PanelMesh(index).vertices();
        for (std::size_t j = 0; j < now.size(); ++j) {
            largest = std::max(largest, (now[j] - Rest(index)[j]).magnitude());
        }
        return largest;
    }

    engine::TestWorld world{0.02};
    engine::GameObject* carTemplate = nullptr;
    CarController* car = nullptr;
};

TEST_F(CarDeformationTest, ADentFallsOffWithDistanceAndNeverGoesPastTheMaximum) {
    const int left = PanelIndex("Left");
    ASSERT_GE(left, 0);
    ASSERT_EQ(car->deformableMeshRecords.size(), 5u);
    EXPECT_FLOAT_EQ(car->damageRadius, 0.35f);
    const Vector3 at(-0.95f, 0.9f, 0.3f);
    Hit(at, Vector3::right, 12.0f);
    const std::vector<Vector3>& now = PanelMesh(left).vertices();
    // Stays -1 if no vertex lies within the radius, which makes the check after the loop fail
    // instead of passing unnoticed.
    float nearMove = -1.0f;
    float nearDistance = 10.0f;
    for (std::size_t j = 0; j < now.size(); ++j) {
        const float d = (Rest(left)[j] - at).magnitude();
        const float moved = (now[j] - Rest(left)[j]).magnitude();
        if (d > car->damageRadius) {
            EXPECT_EQ(moved, 0.0f) << "vertex " << j << " lies out of reach";
            continue;
        }
        // For 12 m/s this is 0.024 times the damage multiplier, the most a vertex at the contact
        // itself may move. At d = 0.175, half the radius, the limit is half of that.
        const float full = 12.0f * 0.1f * car->damageMultiplier / 50.0f;
        EXPECT_LE(moved, full * (1.0f - d / car->damageRadius) + 1e-5f) << "falloff 1 - d / radius";
        // The left side lies at negative x, so inwards means a growing x.
        EXPECT_GE(now[j].x, Rest(left)[j].x) << "pushed inwards, never out";
        if (d < nearDistance) {
            nearDistance = d;
            nearMove = moved;
        }
    }
    EXPECT_GT(nearMove, 0.0f) << "the vertex nearest the contact moves";

    // Many hard hits within 0.04 of each other, so that the dents add up towards the cap.
    for (int hit = 0; hit < 60; ++hit) {
        Hit(at + Vector3(0, 0, 0.01f * static_cast<float>(hit % 5)), Vector3::right, 40.0f);
    }
    for (int index = 0; index < 5; ++index) {
        EXPECT_LE(LargestDisplacement(index), car->maximumDamage + 1e-5f) << "panel " << index;
    }
    // The cap check alone would also pass with shallow dents; this shows that the hits came near
    // it.
    EXPECT_GT(LargestDisplacement(left), car->maximumDamage * 0.5f);
    EXPECT_FALSE(car->sleep) << "a dent wakes the repair";
}

TEST_F(CarDeformationTest, GlancingOrSlowContactsLeaveTheBodyAlone) {
    const int left = PanelIndex("Left");
    // A copy, since a reference would follow the mesh and compare it with itself.
    const std::vector<Vector3> before = PanelMesh(left).vertices();
    // Along the panel: |n . m| * 0.1 is 0.
    const Vector3 normal = car->transform().TransformDirection(Vector3::right);
    engine::ContactPoint contact{car->transform().TransformPoint({-0.95f, 0.9f, 0.3f}), normal, 0.0f};
    car->DeformMeshes({contact}, car->transform().TransformDirection(Vector3::forward) * 30.0f);
    EXPECT_EQ(PanelMesh(left).vertices(), before);

    engine::Collision slow;
    // Just under the limit of 6; the later 8 is above it. Only the speed changes between the two
    // calls, so it alone explains the different result.
    slow.relativeVelocity = normal * 5.9f;
    slow.contacts = {contact};
    car->DentAtContact(slow);
    EXPECT_EQ(PanelMesh(left).vertices(), before) << "below 6 m/s nothing dents";
    slow.relativeVelocity = normal * 8.0f;
    car->DentAtContact(slow);
    EXPECT_NE(PanelMesh(left).vertices(), before);
}

TEST_F(CarDeformationTest, PanelsMeetingAtASeamMoveTogether) {
    const SharedVertexGroups& groups = *car->sharedVertexGroups;
    ASSERT_GT(groups.GroupCount(), 0) << "the panels share their borders";
    // Hits on the edge between the left side and the roof, and on the corner of the nose.
    for (int hit = 0; hit < 20; ++hit) {
        Hit({-0.95f, 1.6f, 0.2f + 0.05f * static_cast<float>(hit % 4)}, Vector3(1, -1, 0).normalized(), 30.0f);
        Hit({-0.9f, 1.0f, 2.35f}, Vector3(0.5f, 0, -1).normalized(), 30.0f);
    }
    bool seamMoved = false;
    for (int32_t g = 0; g < groups.GroupCount(); ++g) {
        const SharedVertexGroups::Member* first = groups.GroupBegin(g);
        // The members of a group can belong to different panels, each with its own local space, so
        // they are compared in world space. Inside this loop the lambda's name hides the fixture's
        // `world`.
        const auto world = [this](const SharedVertexGroups::Member& member) {
            const engine::MeshFilter& filter = *car->deformableMeshFilters[static_cast<std::size_t>(member.meshIndex)];
            return filter.transform().TransformPoint(
                filter.sharedMesh->vertices()[static_cast<std::size_t>(member.vertexIndex)]);
        };
        // Each member is held against the first, so no two of a group can end up more than 2e-4
        // apart.
        for (const auto* member = first; member != groups.GroupEnd(g); ++member) {
            EXPECT_LT((world(*member) - world(*first)).magnitude(), 1e-4f) << "group " << g << " opened";
        }
        const Vector3 rest = Rest(first->meshIndex)[static_cast<std::size_t>(first->vertexIndex)];
        const Vector3 now = PanelMesh(first->meshIndex).vertices()[static_cast<std::size_t>(first->vertexIndex)];
        // Without this, seams that never moved would pass the test as closed.
        seamMoved = seamMoved || (now - rest).magnitude() > 1e-3f;
    }
    EXPECT_TRUE(seamMoved) << "the seams dent too";
}

TEST_F(CarDeformationTest, RepairEasesEveryVertexBackAndSettles) {
    for (int hit = 0; hit < 10; ++hit) {
        Hit({-0.95f, 0.9f, 0.3f}, Vector3::right, 40.0f);
        Hit({0.0f, 1.605f, -1.0f}, Vector3::down, 40.0f);
    }
    car->repairNow = true;
    int frames = 0;
    // The limit turns a repair that never ends into a failed check below instead of a hanging
    // test.
    while (car->repairNow && frames < 2000) {
        world.Frame();
        ++frames;
    }
    EXPECT_FALSE(car->repairNow) << "the repair ends once the body has settled";
    EXPECT_TRUE(car->sleep);
    // More than one frame shows that the body eases back rather than snapping to rest.
    EXPECT_GT(frames, 1);
    for (int index = 0; index < 5; ++index) {
        // The repair may stop a little short of the rest shape, so the settle distance is the
        // limit, not zero.
        EXPECT_LE(LargestDisplacement(index), car->repairSettleDistance) << "panel " << index;
    }
    const std::vector<Vector3> settled = PanelMesh(0).vertices();
    world.Frame();
    EXPECT_EQ(PanelMesh(0).vertices(), settled) << "a settled body is left alone";
}

TEST_F(CarDeformationTest, EachCarDentsItsOwnBody) {
    CarController& other = CarTemplateBuilder::Spawn(*carTemplate, {5.0f, 0.2f, 0.0f});
    world.Frame();
    // Copied before the first car is hit. If both cars drew one mesh from their common template,
    // the hits would show up here too.
    const std::vector<Vector3> before = other.deformableMeshFilters[0]->sharedMesh->vertices();
    for (int hit = 0; hit < 5; ++hit) {
        Hit({0.0f, 1.605f, 0.0f}, Vector3::down, 40.0f);
    }
    // Confirms that the hits did dent the first car; otherwise the unchanged second car would
    // prove nothing.
    EXPECT_GT(LargestDisplacement(0), 0.0f);
    EXPECT_EQ(other.deformableMeshFilters[0]->sharedMesh->vertices(), before);
}

}  // namespace
}  // namespace zephrin
