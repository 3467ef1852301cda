// Police pursuit: roles, the flank and cut-off manoeuvres, the chase of another opponent and the
// messages the police sounds hear, on real cars on the straight test road.
#include "ai/AICarController.h"

#include "ai/IOpponentProximity.h"
#include "core/services/GameLayers.h"
#include "engine/physics/Collider.h"
#include "tests/ai/AiDriverFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;
using testing::AiDriverFixture;

TEST(PursuitBlocksTest, ACopBlocksOnlyFarEnoughAheadForTheTargetsSpeedAndInItsLane) {
    struct Case {
        float gap, lead, lateral;
        bool blocks;
    };
    for (const Case c :
         {Case{10.0f, 0.0f, 0.0f, true}, Case{4.0f, -2.0f, 0.0f, true}, Case{26.0f, 0.0f, 2.1f, true},
          Case{3.9f, -5.0f, 0.0f, false}, Case{26.1f, 0.0f, 0.0f, false}, Case{10.0f, 4.1f, 0.0f, false},
          Case{10.0f, 4.0f, 0.0f, true}, Case{10.0f, 0.0f, 2.2f, false}}) {
        EXPECT_EQ(AICarController::PursuitBlocks(c.gap, c.lead, c.lateral), c.blocks)
            << "gap " << c.gap << " lead " << c.lead << " lateral " << c.lateral;
    }
}

TEST(PursuitSpeedGoalTest, BehindItsTargetAndInLineACopHoldsATailGapInsteadOfRammingIt) {
    struct Case {
        float gap, lead, lateral;
        bool extraBraking;
        float goal;  // m/s, the target driving at 20 m/s and the role's gap 18 m
    };
    for (const Case c : {
             // In line behind: closes from far back, eases in toward 12 m and drops back inside it.
             Case{-30.0f, 0.0f, 0.0f, false, 20.0f + 0.65f * 18.0f},
             Case{-12.0f, 0.0f, 1.0f, false, 20.0f},
             Case{-5.0f, 0.0f, 2.1f, false, 20.0f - 0.65f * 7.0f},
             Case{-5.0f, 2.0f, 0.0f, false, 20.0f - 0.65f * 5.0f},
             // Out of line it passes beside the target toward its role's gap, at most 12 m/s faster.
             Case{-5.0f, 0.0f, 2.2f, false, 32.0f},
             Case{-1.0f, 0.0f, 3.0f, false, 32.0f},
             // Ahead of the target the role's gap rules, in line or not.
             Case{10.0f, 0.0f, 0.0f, false, 20.0f + 0.65f * 8.0f},
             Case{30.0f, 0.0f, 0.0f, false, 20.0f - 0.65f * 12.0f},
             Case{-5.0f, 0.0f, 0.0f, true, 13.0f},
         }) {
        EXPECT_NEAR(AICarController::PursuitSpeedGoal(20.0f, c.gap, c.lead, 18.0f, c.lateral, c.extraBraking),
                    c.goal, 1e-4f)
            << "gap " << c.gap << " lead " << c.lead << " lateral " << c.lateral << " braking "
            << c.extraBraking;
    }
    // It never asks for a speed below standstill.
    EXPECT_EQ(AICarController::PursuitSpeedGoal(2.0f, -4.0f, 0.0f, 18.0f, 0.0f, false), 0.0f);
}

/// Lists the given drivers as the race's AI cars.
class ListedOpponents final : public IOpponentProximity {
public:
    std::vector<engine::Ref<AICarController>> list;
    const std::vector<engine::Ref<AICarController>>& Opponents() const override { return list; }
    bool TryGetClosing(const engine::Transform&, const engine::Transform&, float& distance,
                       float& factor) const override {
        distance = 0.0f;
        factor = 0.0f;
        return false;
    }
};

/// Counts the messages of one hub key while it lives.
class MessageCounter {
public:
    explicit MessageCounter(DataType key) : key_(key) {
        DataRouter::Subscribe(key_, ObserverCallback::Bind<&MessageCounter::Count>(this));
    }
    ~MessageCounter() { DataRouter::Unsubscribe(key_, ObserverCallback::Bind<&MessageCounter::Count>(this)); }
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;
    int count = 0;

private:
    void Count() { ++count; }
    DataType key_;
};

/// A police car and the player, both held still: the test places the cop by teleport (which runs
/// the road update: gap, leader choice, role cycle) and asks for its offset as the navigator does.
class PursuitTest : public AiDriverFixture {
protected:
    void SetUpCop(std::vector<float> copLanes = {1.8f, 5.4f}, float playerMetres = 100.0f,
                  float playerLateral = 1.8f) {
        SpawnPlayer(playerMetres, playerLateral);
        player->canControl = false;
        cop = &SpawnAiCar(playerMetres - 30.0f, 1.8f, 0);
        cop->cop = true;
        AiDriverSetup setup = AiDriverSetup::Shared(context, copLanes);
        setup.proximity = &opponents;
        cop->Configure(setup);
        aiCar->canControl = false;
        copCar = aiCar;
        playerAt = playerMetres;
        playerLateral_ = playerLateral;
    }

    /// The cop `gap` road metres ahead of the player (behind when negative), `lateral` m right of
    /// the road centre. The player is put back on its spot first (a parked car creeps).
    void PlaceCop(float gap, float lateral) {
        PlaceCar(*player, playerAt, playerLateral_);
        playerProjection->ForceProject();
        const engine::SplineSample at = RoadAt(playerAt + gap, lateral);
        cop->TeleportTo(at.position + Vector3::up * 0.2f, at.rotation());
    }

    float Offset(bool& active) { return cop->GetPursuitOffset(active); }
    float Offset() {
        bool active = false;
        return Offset(active);
    }

    /// Lets the role cycle run (the cop out of manoeuvre range) until it reaches that role.
    void CycleToRole(int32_t role) {
        for (int i = 0; i < 40 && cop->pursuitState().role != role; ++i) {
            Seconds(0.5f);
            PlaceCop(-20.0f, 1.8f);
        }
        ASSERT_EQ(cop->pursuitState().role, role);
    }

    ListedOpponents opponents;
    AICarController* cop = nullptr;
    CarController* copCar = nullptr;
    float playerAt = 0.0f;

private:
    float playerLateral_ = 0.0f;
};

TEST_F(PursuitTest, ACop41MetresFromItsTargetDropsTheManoeuvreAndGoesBackToRoleZero) {
    SetUpCop();
    for (const float far : {41.0f, -41.0f}) {
        SCOPED_TRACE(far);
        CycleToRole(1);
        Seconds(1.3f);  // past the pause after the last manoeuvre
        PlaceCop(10.0f, 1.8f);
        bool active = false;
        Offset(active);
        ASSERT_TRUE(active);
        ASSERT_TRUE(cop->pursuitState().cutOff);
        PlaceCop(far, 1.8f);
        EXPECT_FALSE(cop->pursuitState().offsetActive);
        EXPECT_FALSE(cop->pursuitState().cutOff);
        EXPECT_EQ(cop->pursuitState().role, 0);
        EXPECT_NEAR(cop->pursuitState().pursuitGap, far, 0.5f);
    }
}

TEST_F(PursuitTest, RightBehindATargetLeftOfCentreTheCopFirstPassesOnTheWiderRight) {
    SetUpCop({-3.5f, 3.5f}, 100.0f, -0.3f);
    Seconds(0.6f);
    PlaceCop(-10.0f, -0.3f);
    bool active = false;
    const float offset = Offset(active);
    EXPECT_TRUE(active);
    EXPECT_EQ(cop->pursuitState().side, 1);
    EXPECT_FALSE(cop->pursuitState().cutOff) << "behind the target: flank, no cut-off";
    EXPECT_NEAR(offset, 2.7f, 0.1f) << "3 m to the target's right";
}

TEST_F(PursuitTest, AFlankWithNoRoomOnItsSideSwitchesToTheOtherSide) {
    SetUpCop({-3.5f, 3.5f}, 100.0f, 2.0f);
    Seconds(0.6f);
    PlaceCop(-10.0f, 2.0f);  // right behind: the wider side is the left
    EXPECT_NEAR(Offset(), -1.0f, 0.1f);
    EXPECT_EQ(cop->pursuitState().side, -1);
    Seconds(1.3f);
    PlaceCop(-45.0f, 1.8f);  // out of range: the manoeuvre ends
    Seconds(1.3f);
    PlaceCop(-10.0f, 3.2f);  // to the target's right, but only 1.5 m of road there
    EXPECT_NEAR(Offset(), -1.0f, 0.1f);
    EXPECT_EQ(cop->pursuitState().side, -1);
}

TEST_F(PursuitTest, RoleTwoNeverCutsOffRolesZeroAndOneDoAtFiveMetresAhead) {
    SetUpCop();
    struct Case {
        int32_t role;
        float gap;
        bool cutOff;
    };
    for (const Case c : {Case{1, 5.3f, true}, Case{2, 5.3f, false}, Case{2, 20.0f, false},
                         Case{0, 5.3f, true}, Case{0, 4.7f, false}}) {
        SCOPED_TRACE(::testing::Message() << "role " << c.role << " gap " << c.gap);
        CycleToRole(c.role);
        Seconds(1.3f);
        PlaceCop(c.gap, 5.4f);
        bool active = false;
        const float offset = Offset(active);
        ASSERT_TRUE(active);
        EXPECT_EQ(cop->pursuitState().cutOff, c.cutOff);
        if (c.cutOff) {
            EXPECT_NEAR(offset, 1.8f, 0.1f) << "straight in front of the target";
        }
        // Beside the target now: only roles 0 and 1 go on to cut in.
        PlaceCop(c.gap, offset);
        Offset();
        Offset();
        EXPECT_EQ(cop->pursuitState().cutOff, c.cutOff);
        PlaceCop(-20.0f, 1.8f);
        PlaceCop(-41.0f, 1.8f);  // ends the manoeuvre for the next case
    }
}

TEST_F(PursuitTest, AManoeuvreThatNeverGetsBesideHoldsTheRoleCycleOnlyForAWhile) {
    // Role 2 sets off for the target's flank from straight in front of it; held there (boxed in by
    // the traffic around), the cop never gets beside. Its role slows it for the target, so a hold for
    // good would keep both standing.
    SetUpCop();
    CycleToRole(2);
    Seconds(1.3f);
    PlaceCop(4.5f, 1.8f);
    bool active = false;
    Offset(active);
    ASSERT_TRUE(active);
    ASSERT_FALSE(cop->pursuitState().beside);
    struct Case {
        float heldSeconds;
        bool stillRoleTwo;
    };
    float held = 0.0f;
    for (const Case c : {Case{1.0f, true}, Case{3.5f, true}, Case{4.5f, false}}) {
        SCOPED_TRACE(::testing::Message() << "held " << c.heldSeconds << " s");
        for (; held < c.heldSeconds - 0.01f; held += 0.25f) {
            Seconds(0.25f);
            PlaceCop(4.5f, 1.8f);
            Offset();
        }
        EXPECT_EQ(cop->pursuitState().role == 2, c.stillRoleTwo);
        EXPECT_EQ(cop->pursuitState().offsetActive, c.stillRoleTwo) << "the role change ends the manoeuvre";
    }
}

TEST_F(PursuitTest, TheCutOffIsAnnouncedOncePerManoeuvre) {
    SetUpCop();
    MessageCounter cutOffs(DataType::Race_Cop_CutOff);
    Seconds(0.6f);
    PlaceCop(10.0f, 1.8f);
    for (int i = 0; i < 5; ++i) {
        Offset();
        Frames(1);
    }
    EXPECT_EQ(cutOffs.count, 1);

    PlaceCop(45.0f, 1.8f);  // too far: the manoeuvre ends
    Seconds(1.3f);
    PlaceCop(10.0f, 1.8f);
    Offset();
    Offset();
    EXPECT_EQ(cutOffs.count, 2) << "the next manoeuvre is announced again";

    // A flank that is no cut-off says nothing.
    PlaceCop(45.0f, 1.8f);
    Seconds(1.3f);
    PlaceCop(-10.0f, 1.8f);
    Offset();
    EXPECT_TRUE(cop->pursuitState().offsetActive);
    EXPECT_EQ(cutOffs.count, 2);
}

TEST_F(PursuitTest, ACopInFrontOfThePlayerBrakesHardAndSaysSo) {
    SetUpCop();
    MessageCounter braking(DataType::Race_Cop_AdditionalBraking);
    Seconds(0.6f);
    PlaceCop(10.0f, 1.8f);
    Offset();
    ASSERT_TRUE(cop->pursuitState().beside);
    copCar->canControl = true;
    Frames(1);
    EXPECT_TRUE(cop->pursuitState().extraBraking);
    EXPECT_EQ(braking.count, 1);
}

TEST_F(PursuitTest, FollowingAnotherOpponentTheCopNeitherBrakesNorCutsOffAloud) {
    SetUpCop();
    AICarController& other = SpawnAiCar(playerAt - 40.0f, 5.4f, 0);  // it drives: only a live car leads
    opponents.list = {engine::Ref<AICarController>(other), engine::Ref<AICarController>(*cop)};
    MessageCounter cutOffs(DataType::Race_Cop_CutOff);
    MessageCounter braking(DataType::Race_Cop_AdditionalBraking);
    // The cop meets the opponent nearer than the player until the coin falls its way.
    for (int i = 0; i < 50 && cop->pursuitState().leaderRef.Get() != &other; ++i) {
        PlaceCop(-45.0f, 5.4f);
        if (cop->pursuitState().leaderRef.Get() != &other) {
            PlaceCop(20.0f, 1.8f);  // the player is nearer: the next meeting draws again
        }
    }
    ASSERT_EQ(cop->pursuitState().leaderRef.Get(), &other);
    EXPECT_GT(cop->pursuitState().leaderUntil, engine::Time::time() + 9.9);

    // Far ahead first (the flank begun on meeting it ends), then 10 m ahead of the opponent it
    // follows, in its lane: a cut-off that ends in hard braking.
    const auto aheadOfLeader = [&](float metres) {
        const engine::SplineSample at = RoadAt(MetresAt(other.car()->Rigid->position()) + metres, 5.4f);
        cop->TeleportTo(at.position + Vector3::up * 0.2f, at.rotation());
    };
    aheadOfLeader(45.0f);
    EXPECT_FALSE(cop->pursuitState().offsetActive);
    Seconds(1.1f);
    aheadOfLeader(10.0f);
    EXPECT_NEAR(cop->pursuitState().pursuitGap, 10.0f, 0.5f);
    Offset();
    EXPECT_TRUE(cop->pursuitState().cutOff);
    EXPECT_TRUE(cop->pursuitState().beside);
    copCar->canControl = true;
    Frames(1);
    EXPECT_TRUE(cop->pursuitState().extraBraking);
    EXPECT_EQ(cutOffs.count, 0);
    EXPECT_EQ(braking.count, 0);
}

TEST_F(PursuitTest, WithoutAPlayerCarTheCopHasNoManoeuvre) {
    SetUpCop();
    Seconds(0.6f);
    PlaceCop(10.0f, 1.8f);
    engine::Destroy(player->gameObject());
    Frames(1);
    bool active = true;
    Offset(active);
    EXPECT_FALSE(active);
    copCar->canControl = true;
    Frames(3);
    EXPECT_FLOAT_EQ(cop->pursuitState().copBrake, 0.0f);
}

// The pursued car's side: a police car cutting in from the road's inner side with its rear quarter at
// the car's nose shoves it toward the edge, where no steer turns it back in; the car brakes to drop in
// behind it. From the outer lane's centre (5.4 m) outward, moving out at 1 m/s or more, the brake is
// full; a car riding on beside a police car in its line is left alone. A car already in its lane's
// outer half is still held while the police car is up to 6.5 m ahead.
TEST(PoliceCutInBrakeTest, BrakesWhileAPoliceCarOnItsInnerFrontCornerShovesItTowardTheEdge) {
    struct Case {
        const char* name;
        float lateral, lateralSpeed, policeLateral, ahead, brake;
    };
    constexpr float kOuterLane = 5.4f;
    for (const Case c : {Case{"OnTheOuterLane", 5.4f, 1.0f, 4.0f, 3.5f, 1.0f},
                         Case{"NearTheEdge", 6.8f, 2.0f, 5.2f, 4.5f, 1.0f},
                         Case{"TouchingAtTheCorner", 6.0f, 1.5f, 5.7f, 0.6f, 1.0f},
                         Case{"HalfwayIntoTheBand", 5.15f, 1.0f, 3.6f, 3.5f, 0.5f},
                         Case{"DriftingOutSlowly", 5.4f, 0.65f, 4.0f, 3.5f, 0.5f},
                         Case{"OnTheLeftEdge", -6.0f, -1.5f, -4.5f, 3.5f, 1.0f},
                         Case{"HoldingItsLine", 5.8f, 0.2f, 4.2f, 3.5f, 0.0f},
                         Case{"MovingBackIn", 5.8f, -1.0f, 4.2f, 3.5f, 0.0f},
                         Case{"OnTheLeftMovingRight", -6.0f, 1.5f, -4.5f, 3.5f, 0.0f},
                         Case{"InTheInnerLane", 1.8f, 1.5f, 0.3f, 3.5f, 0.0f},
                         Case{"PoliceOnTheOuterSide", 5.4f, 1.5f, 6.9f, 3.5f, 0.0f},
                         Case{"PoliceLevel", 5.4f, 1.5f, 4.0f, 0.4f, 0.0f},
                         Case{"PoliceClearAhead", 5.4f, 1.5f, 4.0f, 5.1f, 0.0f},
                         Case{"PoliceALaneIn", 5.4f, 1.5f, 2.9f, 3.5f, 0.0f},
                         Case{"PoliceStraightAhead", 5.4f, 1.5f, 5.3f, 3.5f, 0.0f},
                         Case{"CaughtLateNearTheEdge", 6.8f, 1.5f, 5.2f, 6.0f, 1.0f},
                         Case{"CaughtLateOnTheLeft", -6.2f, -1.5f, -4.6f, 6.4f, 1.0f},
                         Case{"LateButStillInItsLine", 5.6f, 1.5f, 4.0f, 6.0f, 0.0f},
                         Case{"LateAndClearAhead", 6.8f, 1.5f, 5.2f, 6.6f, 0.0f}}) {
        EXPECT_NEAR(AICarController::PoliceCutInBrake(c.lateral, c.lateralSpeed, c.policeLateral, c.ahead,
                                                      kOuterLane),
                    c.brake, 1e-4f)
            << c.name;
    }
}

struct CutInCase {
    const char* name;
    bool police;
    /// m right of the road's centre line; m/s to the right.
    float ownLateral, otherLateral, ownLateralSpeed;
    bool brakes;
};

std::ostream& operator<<(std::ostream& out, const CutInCase& c) {
    return out << c.name;
}

class PoliceCutInDriveTest : public AiDriverFixture, public ::testing::WithParamInterface<CutInCase> {};

// Both cars at 60 km/h, the other one 3.5 m ahead (centre to centre), so that no ray brake closes on
// it; the pursued car is on the outer lane (the test road's edge is 7 m out). It brakes fully only for
// a police car on its inner side while it moves out toward the edge; otherwise no more than its own
// drift toward that near edge asks for.
TEST_P(PoliceCutInDriveTest, OnlyAPoliceCarCuttingInFromTheInnerSideMakesTheCarBrake) {
    const CutInCase& c = GetParam();
    constexpr float kMetres = 80.0f;
    constexpr float kAhead = 3.5f;
    constexpr float kSpeedKmh = 60.0f;
    AICarController& other = SpawnAiCar(kMetres + kAhead, c.otherLateral, 0, LanesStartingOn(c.otherLateral));
    CarController& otherCar = *aiCar;
    other.cop = c.police;
    otherCar.canControl = false;  // it only rolls on where it is put
    for (const engine::Ref<engine::Collider>& collider : otherCar.allColliders) {
        if (collider) {
            collider->gameObject().SetLayer(GameLayers::AiVehicle());  // as the race puts its AI cars
        }
    }
    otherCar.Rigid->gameObject().SetLayer(GameLayers::AiVehicle());
    SpawnAiCar(kMetres, c.ownLateral, 50, LanesStartingOn(c.ownLateral));
    PlaceCar(*aiCar, kMetres, c.ownLateral, kSpeedKmh);
    aiCar->Rigid->SetVelocity(aiCar->Rigid->velocity() + RoadAt(kMetres).right() * c.ownLateralSpeed);
    PlaceCar(otherCar, kMetres + kAhead, c.otherLateral, kSpeedKmh);
    Frames(2);
    if (c.brakes) {
        EXPECT_GE(aiCar->brakeInput, 0.99f);
        EXPECT_FLOAT_EQ(aiCar->gasInput, 0.0f);
    } else {
        const float drift = AICarController::EdgeDriftBrake(
            AICarController::EdgeDriftWeight(c.ownLateral, c.ownLateralSpeed, 7.0f));
        EXPECT_NEAR(aiCar->brakeInput, drift, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Neighbours, PoliceCutInDriveTest,
    ::testing::Values(CutInCase{"PoliceShovingItOut", true, 5.6f, 4.1f, 1.5f, true},
                      CutInCase{"AnAiCarThatIsNoPoliceCar", false, 5.6f, 4.1f, 1.5f, false},
                      CutInCase{"PoliceOnTheOuterSide", true, 5.4f, 6.9f, 1.5f, false},
                      CutInCase{"HoldingItsLine", true, 5.6f, 4.1f, 0.0f, false}),
    [](const ::testing::TestParamInfo<CutInCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace zephrin
