/*
 * Spawns a real car on flat ground and checks how collisions become paint marks on its body
 * panels. A hit reaches the surface either directly through AddMark or as an engine collision
 * through OnCollisionEnter, and the tests then read the result from the per-panel entries, the
 * renderers' property blocks and the change counter. They cover the limits on speed, merging and
 * replacement, and the replay snapshots. The fixture runs one frame before it picks up the surface
 * component, and the tests build their car-local points from the car's current transform.
 */
#include "car/CarController.h"
#include "car/CarSurfaceDamage.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "core/messages/DataRouter.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;
using engine::Vector4;

/// A packaged car whose five body panels carry the paint marks.
class CarSurfaceDamageTest : public ::testing::Test {
protected:
    // The members, world and counter included, are initialised before this body runs, so the
    // ground and the car are created in a live world. The listener is attached last, so the
    // counter sees only what the tests themselves cause.
    CarSurfaceDamageTest() {
        DataRouter::ResetForTests();
        engine::Time::SetFixedDeltaTime(0.02f);
        FlatTestGround::Create();
        carTemplate = &CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Monarch").value_or(CarTemplate{}));
        car = &CarTemplateBuilder::Spawn(*carTemplate, {0.0f, 0.2f, 0.0f});
        world.Frame();
        surface = car->surfaceDamage.Get();
        surface->MarksChanged.Add([this] { ++changes; });
    }
    // Clears the static router, so that subscriptions made by this test's car do not reach the
    // next test.
    ~CarSurfaceDamageTest() override { DataRouter::ResetForTests(); }

    /// A hit on the left side at car-local height y and length z.
    void SideHit(float z, float speed, float y = 0.9f) {
        // The normal points out of the left side, and the velocity runs along the body. That
        // sliding part gives the mark a direction; the head-on case without one has its own test
        // below.
        surface->AddMark(car->transform().TransformPoint({-0.95f, y, z}), -car->transform().right(),
                         car->transform().forward() * 3.0f, speed);
    }
    // The strength is the w of a mark's centre. This reads the first panel's copy, and slots are
    // numbered from 0 in the order the marks were made.
    float Strength(int slot) const { return surface->Entries()[0].centers[static_cast<std::size_t>(slot)].w; }
    /// Impact speed that makes a mark of that strength.
    float SpeedFor(float strength) const { return 3.0f + (strength - 0.3f) / 0.7f * 15.0f; }

    engine::TestWorld world{0.02};
    engine::GameObject* carTemplate = nullptr;
    CarController* car = nullptr;
    CarSurfaceDamage* surface = nullptr;
    int changes = 0;
};

TEST_F(CarSurfaceDamageTest, TheBodyPanelsShowTheMarksThroughTheirOwnMaterials) {
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->isActiveAndEnabled());
    ASSERT_EQ(surface->Entries().size(), 5u);
    for (const auto& entry : surface->Entries()) {
        ASSERT_NE(entry.material, nullptr);
        EXPECT_TRUE(entry.material->IsKeywordEnabled(CarSurfaceDamage::KeywordName));
        EXPECT_EQ(entry.renderer->sharedMaterial(), entry.material);
        // The entry must own the material it shows: switching the keyword on in a shared one would
        // change every car using that template.
        EXPECT_EQ(entry.ownedMaterial, entry.material) << "the template's material stays untouched";
    }
    SideHit(0.5f, 10.0f);
    engine::MaterialPropertyBlock block;
    surface->Entries()[1].renderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetFloat("_SurfaceDamageCount"), 1.0f);
    // The array has room for six marks however many are set; the count beside it tells how many of
    // them are in use.
    EXPECT_EQ(block.GetVectorArray("_SurfaceDamageCenters").size(), 6u);
    EXPECT_EQ(block.GetTexture("_SurfaceDamageNormal"), "bump") << "the flat normal map without a dent map";

    car->useSurfaceDamage = false;
    // The switch on the car is only a flag. It takes a frame before the component is disabled, the
    // published count returns to zero and the keyword goes off.
    world.Frame();
    EXPECT_FALSE(surface->isActiveAndEnabled());
    surface->Entries()[1].renderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetFloat("_SurfaceDamageCount"), 0.0f);
    EXPECT_FALSE(surface->Entries()[1].material->IsKeywordEnabled(CarSurfaceDamage::KeywordName));
}

TEST_F(CarSurfaceDamageTest, StrengthGrowsWithTheImpactSpeedBetweenItsTwoLimits) {
    // Strength rises linearly from 0.3 at 3 m/s to 1 at 18 m/s: 10.5 is halfway, so 0.3 + 0.7 *
    // 7.5 / 15 = 0.65. Above 18 it stays at 1, and below 3 there is no mark, which the table
    // writes as -1.
    const struct {
        float speed;
        float strength;
    } cases[] = {{2.99f, -1.0f}, {3.0f, 0.3f}, {10.5f, 0.65f}, {18.0f, 1.0f}, {40.0f, 1.0f}};
    float z = -1.8f;
    for (const auto& c : cases) {
        // Starting empty puts each hit in slot 0 and keeps it from merging with the previous one.
        surface->ClearMarks();
        SideHit(z += 0.6f, c.speed);
        if (c.strength < 0.0f) {
            EXPECT_EQ(surface->MarkCount(), 0) << c.speed;
            continue;
        }
        ASSERT_EQ(surface->MarkCount(), 1) << c.speed;
        EXPECT_NEAR(Strength(0), c.strength, 1e-5f) << c.speed;
    }
}

TEST_F(CarSurfaceDamageTest, AStrongerHitOnAMarkOnlyStrengthensItAWeakerOneChangesNothing) {
    // SpeedFor inverts the linear strength rule: 0.6 needs 3 + 0.3 / 0.7 * 15, about 9.43 m/s.
    SideHit(0.5f, SpeedFor(0.6f));
    ASSERT_EQ(changes, 1);
    const auto axesBefore = surface->Entries()[0].uAxes[0];
    const auto centreBefore = surface->Entries()[0].centers[0];
    const uint32_t revision = surface->Revision();

    // Five centimetres from the first hit is close enough to count as the same mark, so neither an
    // equal nor a weaker strength may touch the revision.
    SideHit(0.55f, SpeedFor(0.6f));
    SideHit(0.55f, SpeedFor(0.4f));
    EXPECT_EQ(surface->MarkCount(), 1);
    EXPECT_EQ(surface->Revision(), revision);
    EXPECT_EQ(changes, 1) << "an equal or weaker hit raises nothing";

    SideHit(0.6f, SpeedFor(0.9f));
    EXPECT_EQ(surface->MarkCount(), 1);
    EXPECT_NEAR(Strength(0), 0.9f, 1e-5f);
    // Only w may change. The new hit landed at z 0.6, yet the centre and axes stay those of the
    // first hit at 0.5.
    EXPECT_EQ(surface->Entries()[0].uAxes[0], axesBefore);
    EXPECT_EQ(Vector3(surface->Entries()[0].centers[0].x, surface->Entries()[0].centers[0].y,
                      surface->Entries()[0].centers[0].z),
              Vector3(centreBefore.x, centreBefore.y, centreBefore.z))
        << "the mark keeps its place";
    EXPECT_EQ(changes, 2);
}

// Six marks along the side, the weakest 0.5 in slot 2 (or all 0.9 for the last case).
TEST_F(CarSurfaceDamageTest, TheSeventhMarkReplacesTheWeakestUnlessItIsWeaker) {
    // The field six is the strength of slot 2 alone; the other five marks are always 0.9. A tie is
    // settled by how strong the mark is: at 0.5 the newcomer wins, at 0.9 the old mark stays.
    const struct {
        float six;
        float seventh;
        int expectedSlot;
        const char* why;
    } cases[] = {
        {0.5f, 0.7f, 2, "stronger than the weakest: it gives way"},
        {0.5f, 0.4f, -1, "weaker than every mark: nothing"},
        {0.5f, 0.5f, 2, "equal to a weak one: it gives way"},
        {0.9f, 0.9f, -1, "equal to a strong one: nothing"},
    };
    for (const auto& c : cases) {
        surface->ClearMarks();
        // The hits run from z -2.0 to 1.5 in steps of 0.7, far enough apart to remain six separate
        // marks.
        for (int k = 0; k < 6; ++k) {
            SideHit(-2.0f + 0.7f * static_cast<float>(k), SpeedFor(k == 2 ? c.six : 0.9f));
        }
        ASSERT_EQ(surface->MarkCount(), 6) << c.why;
        // Taken after the filling, so that only the seventh hit is counted.
        const int before = changes;
        // The roof is far from the side marks, so this hit cannot merge with one of them. Its
        // upward normal also identifies it afterwards.
        surface->AddMark(car->transform().TransformPoint({0.0f, 1.605f, 0.0f}), car->transform().up(), Vector3::zero,
                         SpeedFor(c.seventh));
        EXPECT_EQ(surface->MarkCount(), 6) << c.why;
        if (c.expectedSlot < 0) {
            EXPECT_EQ(changes, before) << c.why;
        } else {
            EXPECT_EQ(changes, before + 1) << c.why;
            EXPECT_NEAR(Strength(c.expectedSlot), c.seventh, 1e-5f) << c.why;
            const Vector4 n = surface->Entries()[0].nAxes[static_cast<std::size_t>(c.expectedSlot)];
            EXPECT_GT(n.y, 0.0f) << "the roof mark took the slot: " << c.why;
        }
    }
}

TEST_F(CarSurfaceDamageTest, MarksNeedThePaintNearbyAndAHeadOnHitStillGetsItsAxes) {
    // The speed would be enough for a mark, so the distance to the paint is the only reason for
    // refusing it.
    surface->AddMark(car->transform().TransformPoint({-3.0f, 0.9f, 0.0f}), -car->transform().right(), Vector3::zero, 15.0f);
    EXPECT_EQ(surface->MarkCount(), 0) << "two metres off the body";
    const Vector3 n = -car->transform().right();
    // The velocity lies entirely along the normal and leaves nothing in the surface plane to take
    // a direction from, so the axes need a fallback.
    surface->AddMark(car->transform().TransformPoint({-0.95f, 0.9f, 0.0f}), n, -n * 15.0f, 15.0f);
    ASSERT_EQ(surface->MarkCount(), 1);
    for (const auto& entry : surface->Entries()) {
        const Vector4 u = entry.uAxes[0];
        const Vector4 v = entry.vAxes[0];
        // An axis is as long as the reciprocal of the mark's reach along it: 1 / 0.5 = 2 for u and
        // 1 / 0.325, about 3.08, for v. A zero or unnormalised direction would fail here.
        EXPECT_NEAR(std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z), 1.0f / 0.5f, 1e-4f);
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0f / (0.65f * 0.5f), 1e-4f);
    }
}

TEST_F(CarSurfaceDamageTest, ContactsMarkTheHardestPointAndOnlyAboveTheMinimumSpeed) {
    engine::Collision hit;
    // At 2.5 m/s the hit stays under the 3 m/s minimum; the 12 m/s one below uses the same
    // contact.
    hit.relativeVelocity = car->transform().right() * 2.5f;
    hit.contacts = {{car->transform().TransformPoint({-0.95f, 0.9f, 0.0f}), car->transform().right(), 0.0f}};
    surface->OnCollisionEnter(hit);
    EXPECT_EQ(surface->MarkCount(), 0);
    hit.relativeVelocity = car->transform().right() * 12.0f;
    surface->OnCollisionEnter(hit);
    ASSERT_EQ(surface->MarkCount(), 1);
    // The contact normal points into the car, so the mark must carry the opposite direction.
    const Vector4 n = surface->Entries()[1].nAxes[0];
    EXPECT_LT(n.x, 0.0f) << "the mark faces out of the left side";
}

TEST_F(CarSurfaceDamageTest, SnapshotsPlayBackOnTheSameLayoutWithoutAnnouncingThem) {
    SideHit(0.0f, 10.0f);
    SideHit(1.2f, 14.0f);
    const std::optional<CarSurfaceDamage::MarksSnapshot> snapshot = surface->CaptureState();
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->markCount, 2);
    EXPECT_EQ(snapshot->rendererCount, 5);
    // Each mark stores four vectors per renderer, its centre and three axes: 2 marks * 5 renderers
    // * 4 = 40.
    EXPECT_EQ(snapshot->vectors.size(), 40u);
    surface->ClearMarks();
    // Without marks there is no snapshot at all, rather than one with a count of zero.
    EXPECT_FALSE(surface->CaptureState().has_value());
    const int before = changes;

    // Applying a snapshot also starts the replay, which lasts until StopReplay.
    surface->ApplyState(snapshot);
    EXPECT_EQ(surface->MarkCount(), 2);
    EXPECT_EQ(surface->CaptureState()->vectors, snapshot->vectors);
    EXPECT_EQ(changes, before);
    engine::Collision live;
    live.relativeVelocity = car->transform().right() * 16.0f;
    // At z -1.5 this hit is well away from both replayed marks and fast enough to add a third, so
    // only the replay can hold it back.
    live.contacts = {{car->transform().TransformPoint({-0.95f, 0.9f, -1.5f}), car->transform().right(), 0.0f}};
    surface->OnCollisionEnter(live);
    EXPECT_EQ(surface->MarkCount(), 2) << "live hits are ignored while a replay drives the marks";

    // The capture has to exist before the mismatching snapshot is applied, or the warning would go
    // unrecorded.
    engine::LogCapture log;
    CarSurfaceDamage::MarksSnapshot other = *snapshot;
    other.rendererCount = 3;
    surface->ApplyState(other);
    EXPECT_EQ(surface->MarkCount(), 0);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Surface damage replay renderer layout does not match this car."));
    CarSurfaceDamage::MarksSnapshot truncated = *snapshot;
    // The counts still say 2 marks and 5 renderers, so the layout check passes and the length has
    // to be checked against the 40 vectors they call for.
    truncated.vectors.resize(10);
    surface->ApplyState(truncated);
    EXPECT_EQ(surface->MarkCount(), 0) << "a snapshot shorter than its counts shows nothing";

    surface->StopReplay();
    EXPECT_FALSE(surface->IsReplaying());
    // The same collision that was ignored during the replay now makes a mark, the only one on the
    // car.
    surface->OnCollisionEnter(live);
    EXPECT_EQ(surface->MarkCount(), 1);
}

}  // namespace
}  // namespace zephrin
