/*
 * Checks how the race result records start, what Reset clears and what copies of them share. One
 * table-driven test runs a function per record kind: it fills the record, calls Reset and compares
 * what is left. The typed tests then run the same three checks on each free-ride kind, whose
 * overtaken opponents sit behind a shared pointer. Reset empties that collection in place, so a
 * copy kept from before the reset loses its entries too.
 */
#include "core/context/EnduranceResult.h"
#include "core/context/FreeRideGMResult.h"
#include "core/context/FreeRideNewResult.h"
#include "core/context/FreeRideResult.h"
#include "core/context/OpponentRaceResult.h"
#include "core/context/SinglePlayerResult.h"
#include "core/context/TandemResult.h"
#include "core/context/TimeRaceResult.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zephrin {
namespace {

const engine::Vector2Int kZero{0, 0};
// Both components are non-zero, so a reset that cleared only one of them would still differ from
// kZero.
const engine::Vector2Int kPaid{120, 3};

// Each case fills every field of a record with a non-default value, resets it and checks what
// the reset leaves behind; Result is set to Crashed to show whether the reset keeps it.
struct ResetCase {
    std::string name;
    std::function<void()> fillResetAndCheck;
};

// The initialiser fills the fields by position, so reordering the record's fields changes what
// these numbers mean.
void CheckSinglePlayer() {
    SinglePlayerResult r{RaceResult::Crashed, 900, 10, 2, 800, "rank2", 2, "rank1", 50, 5};
    r.Reset();
    EXPECT_EQ(r.Result, RaceResult::Crashed);
    // One sum covers four fields. The fill values are all positive (900 + 10 + 2 + 800 = 1712), so
    // any one of them left behind makes the sum non-zero.
    EXPECT_EQ(r.DriftPoints + r.RewardSilver + r.RewardGold + r.RankDriftPointsRequired, 0);
    EXPECT_EQ(r.RankIdx, 0);
    EXPECT_EQ(r.RankName, "");
    EXPECT_EQ(r.PreviousRankName, "");
    EXPECT_EQ(r.TotalRewardSilver + r.TotalRewardGold, 0);
}

// Differs from the single-player record in two ways: Reset also puts Result back, to NoTimeLeft,
// and the rank index becomes -1 instead of 0.
void CheckEndurance() {
    EnduranceResult r{RaceResult::Crashed, 4000, 10, 2, 3500, "rank3", 3, "rank2", 50, 5};
    r.Reset();
    EXPECT_EQ(r.Result, RaceResult::NoTimeLeft);
    EXPECT_EQ(r.Distance + r.RewardSilver + r.RewardGold + r.RankDistanceRequired, 0);
    EXPECT_EQ(r.RankIdx, -1);
    EXPECT_EQ(r.RankName, "");
    EXPECT_EQ(r.PreviousRankName, "");
    EXPECT_EQ(r.TotalRewardSilver + r.TotalRewardGold, 0);
}

void CheckOpponentRace() {
    OpponentRaceResult r{RaceResult::Crashed, 10, 2};
    r.Reset();
    EXPECT_EQ(r.Result, RaceResult::Crashed);
    EXPECT_EQ(r.RewardSilver + r.RewardGold, 0);
}

void CheckTandem() {
    TandemResult r{RaceResult::Crashed, 700, 10, 2, 650};
    r.Reset();
    EXPECT_EQ(r.Result, RaceResult::Crashed);
    EXPECT_EQ(r.DriftPoints + r.RewardSilver + r.RewardGold + r.DriftPointsRequired, 0);
}

void CheckTimeRace() {
    TimeRaceResult r{RaceResult::Crashed, 61.5f, 10, 2, 70.0f, "gold"};
    r.Reset();
    EXPECT_EQ(r.Result, RaceResult::Crashed);
    // Exact comparison of floats works here because a reset value is stored as zero and not
    // computed.
    EXPECT_EQ(r.Duration, 0.0f);
    EXPECT_EQ(r.RankTimeRequired, 0.0f);
    EXPECT_EQ(r.RewardSilver + r.RewardGold, 0);
    EXPECT_EQ(r.RankName, "");
}

// Relies only on field names that the three free-ride kinds have in common. The opponents are left
// to the caller, because FreeRideResult adds them with insert and the other two with push_back.
template <typename Record>
void FillFreeRideCounts(Record& r) {
    r.Distance = 1500;
    r.DriftPoints = 300;
    r.Risks = 4;
    r.Speeds = 5;
    r.Slipstreams = 6;
    r.RewardDistance = r.RewardDriftPoints = r.RewardRisks = r.RewardOpponentsOvertaken = kPaid;
    r.RewardSpeeds = r.RewardSlipstreams = r.RewardFinal = kPaid;
}

// Reads through OpponentsOvertaken, so the record must have a collection; a null pointer here
// would crash the test instead of failing it.
template <typename Record>
void ExpectFreeRideCleared(const Record& r) {
    EXPECT_EQ(r.Distance + r.DriftPoints + r.Risks + r.Speeds + r.Slipstreams, 0);
    EXPECT_TRUE(r.OpponentsOvertaken->empty());
    for (engine::Vector2Int reward : {r.RewardDistance, r.RewardDriftPoints, r.RewardRisks, r.RewardOpponentsOvertaken,
                                      r.RewardSpeeds, r.RewardSlipstreams, r.RewardFinal}) {
        EXPECT_EQ(reward, kZero);
    }
}

void CheckFreeRide() {
    FreeRideResult r;
    FillFreeRideCounts(r);
    r.OpponentsOvertaken->insert(2);
    r.Reset();
    ExpectFreeRideCleared(r);
}

void CheckFreeRideGM() {
    FreeRideGMResult r;
    FillFreeRideCounts(r);
    r.Result = RaceResult::Crashed;
    // The delivery reward and Result are set here because FillFreeRideCounts handles only the
    // fields shared by all three kinds.
    r.RewardDeliveryEvent = kPaid;
    r.OpponentsOvertaken->push_back(2);
    r.Reset();
    ExpectFreeRideCleared(r);
    EXPECT_EQ(r.RewardDeliveryEvent, kZero);
    EXPECT_EQ(r.Result, RaceResult::Crashed);
}

void CheckFreeRideNew() {
    FreeRideNewResult r;
    FillFreeRideCounts(r);
    r.OpponentsOvertaken->push_back(2);
    r.Reset();
    ExpectFreeRideCleared(r);
}

TEST(RaceResultRecords, ResetLeavesEachRecordReadyForTheNextRace) {
    const ResetCase cases[] = {
        {"SinglePlayerResult keeps Result, rank index 0", CheckSinglePlayer},
        {"EnduranceResult back to NoTimeLeft, rank index -1", CheckEndurance},
        {"OpponentRaceResult keeps Result", CheckOpponentRace},
        {"TandemResult keeps Result", CheckTandem},
        {"TimeRaceResult keeps Result", CheckTimeRace},
        {"FreeRideResult", CheckFreeRide},
        {"FreeRideGMResult keeps Result", CheckFreeRideGM},
        {"FreeRideNewResult", CheckFreeRideNew},
    };
    for (const ResetCase& c : cases) {
        // Adds the case name to any failure message, since the expectations sit in separate
        // functions. They do not abort, so the remaining cases still run.
        SCOPED_TRACE(c.name);
        c.fillResetAndCheck();
    }
}

// The starting Result depends on the kind: a free-ride GM record begins as NoTimeLeft, a
// single-player record as Ok.
TEST(RaceResultRecords, NewRecordsStartAsTheRacesExpect) {
    FreeRideGMResult gm;
    EXPECT_EQ(gm.Result, RaceResult::NoTimeLeft);
    EXPECT_EQ(SinglePlayerResult{}.Result, RaceResult::Ok);
    EXPECT_GE(FreeRideNewResult{}.OpponentsOvertaken->capacity(), 20u);
    ExpectFreeRideCleared(FreeRideResult{});
    ExpectFreeRideCleared(gm);
    EXPECT_EQ(gm.RewardDeliveryEvent, kZero);
}

// The overtaken-opponents collection of the free-ride kinds is shared by every copy.
template <typename Record>
class FreeRideCollection : public ::testing::Test {
protected:
    static void AddOpponent(Record& r, int32_t index) {
        // Chosen at compile time for each kind. A set accepts insert with a single value; a vector
        // has no such overload, so it takes the push_back branch, and the branch not taken is
        // never compiled for that type.
        if constexpr (requires { r.OpponentsOvertaken->insert(index); }) {
            r.OpponentsOvertaken->insert(index);
        } else {
            r.OpponentsOvertaken->push_back(index);
        }
    }
};
using FreeRideKinds = ::testing::Types<FreeRideResult, FreeRideGMResult, FreeRideNewResult>;
TYPED_TEST_SUITE(FreeRideCollection, FreeRideKinds);

// Copying a record copies the pointer, so opponent 7 added through the copy is counted in the
// original. A newly made record gets a collection of its own.
TYPED_TEST(FreeRideCollection, CopiesShareOneCollection) {
    TypeParam original;
    TypeParam copy = original;
    this->AddOpponent(copy, 7);
    EXPECT_EQ(original.OpponentsOvertaken.get(), copy.OpponentsOvertaken.get());
    EXPECT_EQ(original.OpponentsOvertaken->size(), 1u);
    EXPECT_NE(TypeParam{}.OpponentsOvertaken.get(), original.OpponentsOvertaken.get());
}

// Shows why a plain copy does not preserve a result across Reset: kept sees opponents 1 and 3,
// then none after the reset, then the one entry 5 that live adds later.
TYPED_TEST(FreeRideCollection, ResetEmptiesTheSameCollectionAKeptCopySees) {
    TypeParam live;
    this->AddOpponent(live, 1);
    this->AddOpponent(live, 3);
    const TypeParam kept = live;
    const auto* before = live.OpponentsOvertaken.get();

    live.Reset();
    EXPECT_EQ(live.OpponentsOvertaken.get(), before);
    EXPECT_TRUE(kept.OpponentsOvertaken->empty());

    this->AddOpponent(live, 5);
    EXPECT_EQ(kept.OpponentsOvertaken->size(), 1u);
}

// Reset must cope with a null collection by creating one, because it cannot empty what is not
// there.
TYPED_TEST(FreeRideCollection, ResetOfARecordWithoutCollectionGivesAnEmptyOne) {
    TypeParam r;
    r.OpponentsOvertaken.reset();
    r.Reset();
    ASSERT_NE(r.OpponentsOvertaken, nullptr);
    EXPECT_TRUE(r.OpponentsOvertaken->empty());
}

}  // namespace
}  // namespace zephrin
