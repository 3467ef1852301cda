// AI cars touching other cars, ghost mode, the respawns behind the road start, teleports and
// floating-origin shifts, on real cars on the straight test road.
#include "ai/AICarController.h"

#include "engine/level/FloatingOrigin.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "tests/ai/AiDriverFixture.h"
#include "world/traffic/CopFastForward.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::Vector3;
using testing::AiDriverFixture;

/// Counts the messages of one hub key while it lives.
class MessageCounter {
public:
    explicit MessageCounter(DataType key) : key_(key) {
        // The callback is bound to this object's address, which is why the class cannot be copied.
        DataRouter::Subscribe(key_, ObserverCallback::Bind<&MessageCounter::Count>(this));
    }
    // Has to name the same key and binding as the constructor, or the hub would keep a callback to
    // a dead object.
    ~MessageCounter() { DataRouter::Unsubscribe(key_, ObserverCallback::Bind<&MessageCounter::Count>(this)); }
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;

    int count = 0;
    CopFastForwardRequest lastRequest;

private:
    void Count() {
        ++count;
        // Only this key is read as a CopFastForwardRequest; for other keys just the number of
        // messages counts.
        if (key_ == DataType::Race_Cop_FastForward) {
            lastRequest = DataRouter::GetData<CopFastForwardRequest>(key_);
        }
    }
    DataType key_;
};

// Adds a pair of cars and hand-made contacts to the driving fixture. Contacts are passed straight
// to the controllers' collision handlers, so a test decides exactly when a touch begins, how long
// it lasts and who feels it.
class AiContactsTest : public AiDriverFixture {
protected:
    /// Two AI cars that have left their start-up ghost period behind, standing where placed. Each
    /// one's navigator keeps it on the road lane it stands on (or nearest to it), so neither heads
    /// into the other's lane on its own.
    void SpawnPair(float metresA, float laneA, float metresB, float laneB) {
        a = &SpawnAiCar(metresA, laneA, 0, LanesStartingOn(laneA));
        b = &SpawnAiCar(metresB, laneB, 0, LanesStartingOn(laneB));
        for (AICarController* d : {a, b}) {
            d->car()->Rigid->gameObject().SetLayer(GameLayers::AiVehicle());  // as the race puts its AI cars
        }
        WaitOutGhost({a, b});
    }

    /// The start-up ghost period passes with the cars held still, then they may drive again.
    void WaitOutGhost(std::initializer_list<AICarController*> drivers) {
        for (AICarController* d : drivers) {
            // Without control the cars do not drive off while the time passes, so the distances
            // set at the spawn still hold afterwards.
            d->car()->canControl = false;
        }
        Seconds(4.2f);
        for (AICarController* d : drivers) {
            d->car()->canControl = true;
            EXPECT_FALSE(d->InGhost());
        }
    }

    /// The contact `self` feels from `other`: one point between their centres, the normal pointing
    /// from the other car to this one.
    static engine::Collision ContactBetween(const CarController& self, const CarController& other,
                                            Vector3 normal) {
        // Only `other` is named in the contact, so each car needs its own call with the arguments
        // swapped and the normal turned round.
        engine::Collision collision;
        collision.rigidbody = other.Rigid.Get();
        engine::ContactPoint point;
        point.point = (self.Rigid->worldCenterOfMass() + other.Rigid->worldCenterOfMass()) * 0.5f;
        point.normal = normal;
        point.separation = -0.01f;
        collision.contacts.push_back(point);
        return collision;
    }

    /// Both cars feel their side-by-side contact at every step for `seconds` (from the first step
    /// that sees it to the last).
    void Grind(float seconds, const std::function<void()>& beforeContact = {}) {
        // Counts steps at 50 per second, where adding 0.5 rounds to the nearest. The extra 1 is
        // needed because n steps span n - 1 intervals: 0.5 s gives 26 steps, with 25 intervals
        // from first to last.
        const int steps = static_cast<int>(seconds * 50.0f + 0.5f) + 1;
        for (int i = 0; i < steps; ++i) {
            Frames(1);
            // Runs after the frame and before the contact is built, so cars moved here are
            // measured where they were put.
            if (beforeContact) {
                beforeContact();
            }
            const Vector3 right = a->car()->Rigid->rotation() * Vector3::right;
            // Worked out anew at every step, as the cars move and turn between contacts.
            const bool bOnTheRight =
                Vector3::Dot(b->car()->Rigid->position() - a->car()->Rigid->position(), right) > 0.0f;
            // With b on the right, the normal that a feels points left, away from b; b gets the
            // opposite one.
            const Vector3 towardA = bOnTheRight ? -right : right;
            a->OnCollisionStay(ContactBetween(*a->car(), *b->car(), towardA));
            b->OnCollisionStay(ContactBetween(*b->car(), *a->car(), -towardA));
        }
    }

    static double Now() { return engine::Time::fixedTimeAsDouble(); }

    // Null until a test sets them; SpawnPair fills both, while tests with a single pair member or
    // none use only what they spawn.
    AICarController* a = nullptr;
    AICarController* b = nullptr;
};

// ==== Side by side ==============================================================================

TEST_F(AiContactsTest, GrindingSideBySideMakesTheCarBehindLiftFor2Point5Seconds) {
    SpawnPair(40.0f, 1.8f, 38.0f, 5.4f);  // b is two metres behind a
    // Half a second of contact is just enough to trigger the yield; the short-touch test below
    // stops at 0.4 s.
    Grind(0.5f);
    const double yieldStart = Now();
    // Measured from the last contact step, where the grinding ended.
    EXPECT_NEAR(b->contactState().yieldUntil, yieldStart + 2.5, 0.05) << "the car behind yields";
    EXPECT_LE(b->car()->gasInput, 0.7f + 1e-5f);
    // A time below 0 is how these tests recognise a car that has not been told to yield.
    EXPECT_LT(a->contactState().yieldUntil, 0.0) << "the car ahead keeps its gas";
    EXPECT_TRUE(a->contactState().resolved);
    EXPECT_TRUE(b->contactState().resolved);
    // Each side marks where the other car rubs: b is on a's right.
    EXPECT_NEAR(a->avoidanceState().rightContactUntil, yieldStart + 0.2, 1e-4);
    EXPECT_LT(a->avoidanceState().leftContactUntil, yieldStart);
    EXPECT_NEAR(b->avoidanceState().leftContactUntil, yieldStart + 0.2, 1e-4);
    EXPECT_LT(b->avoidanceState().rightContactUntil, yieldStart);

    // Apart again: the cap holds for its 2.5 s and is lifted after.
    Frames(1);
    EXPECT_FLOAT_EQ(b->contactState().yieldGasCap, 0.7f);
    EXPECT_FLOAT_EQ(a->contactState().yieldGasCap, 1.0f);
    // One frame and 2.2 s lie inside the 2.5 s; the further 0.4 s below bring the total to about
    // 2.6 s, past the end.
    Seconds(2.2f);
    EXPECT_FLOAT_EQ(b->contactState().yieldGasCap, 0.7f);
    EXPECT_LE(b->car()->gasInput, 0.7f + 1e-5f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(b->contactState().yieldGasCap, 1.0f);
    EXPECT_EQ(b->contactState().partnerBody, nullptr) << "the contact record was dropped";
}

TEST_F(AiContactsTest, TwoCarsDeadLevelLeaveTheYieldToTheHigherInstanceId) {
    // Equal distances along the road, so neither car is behind and position cannot decide who
    // yields.
    SpawnPair(40.0f, 1.8f, 40.0f, 5.4f);
    // Held exactly level at every contact.
    Grind(0.5f, [this] {
        // Placed again at every step, because after a frame of driving one car could be slightly
        // ahead.
        PlaceCar(*a->car(), 40.0f, 1.8f, 30.0f);
        PlaceCar(*b->car(), 40.0f, 5.4f, 30.0f);
    });
    // The ids are compared at run time, so the test does not depend on which car was created
    // first.
    AICarController* higher = a->GetInstanceID() > b->GetInstanceID() ? a : b;
    AICarController* lower = higher == a ? b : a;
    EXPECT_GT(higher->contactState().yieldUntil, Now());
    EXPECT_LT(lower->contactState().yieldUntil, 0.0);
}

TEST_F(AiContactsTest, AShortTouchOrACarInGhostMakesNoOneYield) {
    SpawnPair(40.0f, 1.8f, 38.0f, 5.4f);
    // One tenth of a second short of the contact that makes a car yield.
    Grind(0.4f);
    EXPECT_LT(a->contactState().yieldUntil, 0.0);
    EXPECT_LT(b->contactState().yieldUntil, 0.0);
    EXPECT_GT(b->contactState().contactStart, 0.0) << "the touch is recorded";

    Seconds(0.2f);  // apart long enough: the next touch starts afresh
    a->TeleportTo(a->car()->Rigid->position(), a->car()->Rigid->rotation());  // a respawn: ghost for 4 s
    ASSERT_TRUE(a->InGhost());
    // Twice the time that normally leads to a yield, so only the ghost state can explain that none
    // follows.
    Grind(1.0f);
    EXPECT_LT(a->contactState().yieldUntil, 0.0);
    EXPECT_LT(b->contactState().yieldUntil, 0.0);
}

// ==== Push from behind ==========================================================================

TEST_F(AiContactsTest, PushingAnOpponentFromBehindCutsTheGasFor0Point2Seconds) {
    SpawnPair(48.0f, 1.8f, 40.0f, 1.3f);  // b behind a, half a metre to its side
    const int steps = 26;                 // half a second from the first touch to the last
    for (int i = 0; i < steps; ++i) {
        Frames(1);
        // The normal runs from the car in front back to b, which is what marks the touch as a push
        // by b.
        const Vector3 back = -(b->car()->Rigid->rotation() * Vector3::forward);
        b->OnCollisionStay(ContactBetween(*b->car(), *a->car(), back));
        // The last step is left out: only step 25 lies 25 intervals, or half a second, after the
        // first touch.
        if (i < steps - 1) {
            EXPECT_LT(b->contactState().noGasUntil, 0.0) << "not before half a second, step " << i;
        }
    }
    EXPECT_NEAR(b->contactState().noGasUntil, Now() + 0.2, 1e-4);
    EXPECT_FLOAT_EQ(b->car()->gasInput, 0.0f);
    EXPECT_EQ(b->contactState().pushBody, a->car()->Rigid.Get());
}

TEST_F(AiContactsTest, PushingThePlayerNeverCutsTheGas) {
    CarController& player = SpawnPlayer(48.0f, 1.8f);
    b = &SpawnAiCar(40.0f, 2.3f, 0);
    // WaitOutGhost only holds AI drivers, so the player's car is held still here to keep the gap.
    player.canControl = false;
    WaitOutGhost({b});
    player.canControl = true;
    // 50 steps span 0.98 s, well beyond the half second after which pushing an opponent cuts the
    // gas.
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        const Vector3 back = -(b->car()->Rigid->rotation() * Vector3::forward);
        b->OnCollisionStay(ContactBetween(*b->car(), player, back));
    }
    EXPECT_LT(b->contactState().noGasUntil, 0.0);
    // The player is not even recorded as the pushed body, so no push time can build up.
    EXPECT_EQ(b->contactState().pushBody, nullptr);
}

// ==== Ghost mode ================================================================================

TEST_F(AiContactsTest, ACarFarAheadOfThePlayerDrivesThroughVehiclesUntilItIsCloser) {
    CarController& player = SpawnPlayer(10.0f, 1.8f);
    // The player stays near 10 m, which the distances of 165 m and 110 m below rely on.
    player.canControl = false;
    AICarController& ai = SpawnAiCar(175.0f, 1.8f, 0);
    Seconds(4.2f);  // past the start-up ghost period; it drives on, away from the player
    EXPECT_TRUE(ai.InGhost()) << "165 m ahead";
    // With no colliders the loops below would pass without checking anything.
    ASSERT_FALSE(aiCar->allColliders.empty());
    const int32_t ghostLayers = engine::LayerMask::GetMask("Traffic", "AiVehicle");
    // A mask of 0 would make both layer comparisons true whatever the colliders exclude.
    ASSERT_NE(ghostLayers, 0);
    for (const auto& collider : aiCar->allColliders) {
        EXPECT_EQ(collider->excludeLayers().value & ghostLayers, ghostLayers);
    }

    // 120 m less the player's 10 m gives the 110 m at which the ghost state has to end.
    PlaceCar(*aiCar, 120.0f, 1.8f);
    Frames(2);
    EXPECT_FALSE(ai.InGhost()) << "110 m ahead";
    for (const auto& collider : aiCar->allColliders) {
        EXPECT_EQ(collider->excludeLayers().value & ghostLayers, 0) << "the saved layers are back";
    }

    // The AI car is now about 80 m behind.
    PlaceCar(player, 200.0f, 1.8f);  // the player passes it: far behind is not ghost
    Frames(2);
    EXPECT_FALSE(ai.InGhost());
}

// ==== Behind the road start =====================================================================

TEST_F(AiContactsTest, EveryFastForwardPlacesTheNextCarTenPercentFurtherUpToTheSegmentEnd) {
    SpawnPlayer(150.0f, 1.8f);
    AICarController& ai = SpawnAiCar(300.0f, 1.8f, 0);
    const engine::SplineSample start = RoadAt(0.0f);
    const Vector3 behindStart = start.position - start.forward * 30.0f;
    struct Case {
        int32_t countBefore;
        float metres;
    };
    // The expected place is 50 m plus 10 m per earlier fast-forward, held at 99 m: a count of 4
    // gives 90, while 5 would give 100 and is cut to 99.
    for (const Case c : {Case{0, 50.0f}, Case{1, 60.0f}, Case{4, 90.0f}, Case{5, 99.0f}, Case{9, 99.0f}}) {
        // The count is a static shared by all cars, so it is set before each case.
        AICarController::fastForwardCount = c.countBefore;
        ai.TeleportTo(behindStart, start.rotation());
        EXPECT_NEAR(MetresAt(aiCar->Rigid->position()), c.metres, 0.5f) << "after " << c.countBefore;
        EXPECT_EQ(AICarController::fastForwardCount, c.countBefore + 1);
        EXPECT_GE(Vector3::Dot(aiCar->Rigid->velocity(), start.forward), 0.0f) << "sent off along the road";
    }
    // Put back to 0, since a static would carry over into the next test.
    AICarController::fastForwardCount = 0;
}

TEST_F(AiContactsTest, ACopBehindTheRoadStartAsksThePoliceOnlyWhenItIsBehindThePlayer) {
    const engine::SplineSample start = RoadAt(0.0f);
    struct Case {
        const char* name;
        float playerMetres;
        bool asks;
    };
    // The cop is put 20 m behind the start: behind a player at 60 m, but ahead of one at -60 m.
    for (const Case c :
         {Case{"player on the road", 60.0f, true}, Case{"player further back", -60.0f, false}}) {
        SCOPED_TRACE(c.name);
        // The first case spawns the cars and the second reuses them.
        if (player == nullptr) {
            SpawnPlayer(60.0f, 1.8f);
            SpawnAiCar(200.0f, 1.8f, 0);
        }
        // The transform, the body and the road projection are all updated before the teleport, so
        // that it judges by the player's new place and not the old one.
        player->transform().SetPosition(start.position + start.forward * c.playerMetres);
        player->Rigid->SetPosition(player->transform().position());
        playerProjection->ForceProject();
        driver->cop = true;
        // Created per case, so each count starts at 0 and the subscription ends with the case.
        MessageCounter asked(DataType::Race_Cop_FastForward);
        const Vector3 behindStart = start.position - start.forward * 20.0f;
        driver->TeleportTo(behindStart, start.rotation());
        EXPECT_EQ(asked.count, c.asks ? 1 : 0);
        EXPECT_NEAR(MetresAt(aiCar->Rigid->position()), -20.0f, 0.5f)
            << "a cop is never fast-forwarded by itself";
        if (c.asks) {
            EXPECT_EQ(asked.lastRequest.ai.Get(), driver);
            // Asserted and not just expected, because an empty function is about to be called.
            ASSERT_TRUE(asked.lastRequest.respawnAhead);
            // With the count at 0 the jump has to land at 50 m, the first place of the
            // fast-forward rule.
            AICarController::fastForwardCount = 0;
            asked.lastRequest.respawnAhead();  // the police controller lets it jump ahead
            EXPECT_NEAR(MetresAt(aiCar->Rigid->position()), 50.0f, 0.5f);
            AICarController::fastForwardCount = 0;
        }
    }
}

TEST_F(AiContactsTest, WithoutAPlayerCarACarBehindTheRoadStartIsLeftWhereItIs) {
    // No player is spawned in this test, so there is nobody to bring the car nearer to.
    AICarController& ai = SpawnAiCar(100.0f, 1.8f, 0);
    const engine::SplineSample start = RoadAt(0.0f);
    const Vector3 behindStart = start.position - start.forward * 20.0f;
    ai.TeleportTo(behindStart, start.rotation());
    EXPECT_NEAR(MetresAt(aiCar->Rigid->position()), -20.0f, 0.5f);
    // The count also shows that no fast-forward took place.
    EXPECT_EQ(AICarController::fastForwardCount, 0);
}

TEST_F(AiContactsTest, AtTheEndOfTheRoadACarGoesBackToTheLastSegmentsStart) {
    SpawnPlayer(100.0f, 1.8f);
    AICarController& ai = SpawnAiCar(300.0f, 1.8f, 0);
    const int32_t last = generator->segmentCount() - 1;
    // Segment indices start at 0, so the road ends at (last + 1) lengths. With three segments that
    // is 3 lengths, and the car is expected 1 m past the start of the third, at 2 lengths + 1 m.
    const float end = AiDriverWorld::kSegmentLength * static_cast<float>(last + 1);
    const engine::SplineSample near = RoadAt(end - 2.0f);
    ai.TeleportTo(near.position + Vector3::up * 0.2f, near.rotation());
    EXPECT_NEAR(MetresAt(aiCar->Rigid->position()), end - AiDriverWorld::kSegmentLength + 1.0f, 0.5f);
    EXPECT_TRUE(ai.InGhost());
}

// ==== Teleport ==================================================================================

TEST_F(AiContactsTest, ATeleportPutsTheCarOnThePoseInGhostWithItsRoadPositionAndKeepsItsSpeedBelowTheCap) {
    AICarController& ai = SpawnAiCar(40.0f, 1.8f);
    // The start-up ghost period has to be over first, otherwise the ghost check below would not
    // prove that the teleport caused it.
    WaitOutGhost({&ai});
    const engine::SplineSample at = RoadAt(250.0f, 5.4f);
    aiCar->Rigid->SetVelocity(at.forward * 10.0f);
    ai.TeleportTo(at.position + Vector3::up * 0.2f, at.rotation());
    EXPECT_NEAR((aiCar->Rigid->position() - (at.position + Vector3::up * 0.2f)).magnitude(), 0.0f, 1e-3f);
    // Checked with no frame in between: the transform and the body must agree as soon as
    // TeleportTo returns.
    EXPECT_NEAR((aiCar->transform().position() - aiCar->Rigid->position()).magnitude(), 0.0f, 1e-3f);
    EXPECT_TRUE(ai.InGhost()) << "a moved car passes through others for a while";
    engine::SplineSample expected;
    // The expected road position comes from projecting the target directly, independent of the
    // driver's own tracking.
    ASSERT_TRUE(generator->Project(at.position, expected));
    EXPECT_NEAR(ai.RoadPercent(), expected.percent, 1e-4) << "the road position follows at once";
    EXPECT_LE(aiCar->Rigid->velocity().magnitude(), 10.0f + 1e-3f);
    Seconds(4.1f);
    EXPECT_FALSE(ai.InGhost());
}

// ==== Floating origin ===========================================================================

TEST_F(AiContactsTest, AfterAnOriginShiftTheNextStepLeavesTheInputsAlone) {
    auto& origin = engine::GameObject::Create("Origin").AddComponent<engine::FloatingOrigin>();
    // Automatic shifts are off, so the explicit Shift below is the only one.
    origin.shiftingEnabled = false;
    context.FloatingOrigin = engine::Ref<engine::FloatingOrigin>(origin);
    generator->SetFloatingOrigin(&origin);
    AICarController& ai = SpawnAiCar(40.0f, 1.8f);
    ASSERT_TRUE(aiCar->FollowsOriginShifts()) << "the car moves itself with the origin";
    Seconds(1.0f);

    const double before = ai.RoadPercent();
    origin.Shift(Vector3{0.0f, 0.0f, 30.0f});
    // Marker values that driving is unlikely to produce by chance; finding them unchanged shows
    // that the step wrote no inputs.
    aiCar->gasInput = 0.123f;
    aiCar->steerInput = 0.321f;
    Frames(1);
    EXPECT_FLOAT_EQ(aiCar->gasInput, 0.123f) << "the step after the shift does nothing";
    EXPECT_FLOAT_EQ(aiCar->steerInput, 0.321f);
    EXPECT_NEAR(ai.RoadPercent(), before, 1e-4) << "the road and the car moved together";
    Frames(1);
    // One changed input is enough, since the driver may happen to leave the other as it was.
    EXPECT_FALSE(aiCar->gasInput == 0.123f && aiCar->steerInput == 0.321f) << "the one after drives again";
}

}  // namespace
}  // namespace zephrin
