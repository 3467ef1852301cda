/*
 * Checks the packaged catalogue's opponent pools against the cars they name. The fixture loads the
 * real assets, builds the dictionaries, and gathers every pool that races or police set-ups use,
 * merging its users into one entry per pool. The first test then decodes each tuning and paint of
 * those pools and compares them with the parts and customization items of the car; the second
 * takes the remaining pools and checks cars and paints only. Set-up order matters, since the
 * gathering reads both the loaded catalogue and the tables built from it.
 */
#include "GameDataTestSupport.h"

#include "data/gamedata/CarData.h"
#include "data/gamedata/CustomizationRecords.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataDictionaries.h"
#include "data/gamedata/GameDataListCodec.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/OpponentRecords.h"
#include "data/gamedata/PartRecords.h"
#include "engine/storage/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zephrin {
namespace {

/// The fixed 168-byte opponent tuning record: 42 little-endian fields, six of them swap indexes.
struct OpponentTuningFields {
    // A turbine index of -1 stands for no turbine; the other five must name a real part.
    int32_t engine = 0, turbine = -1, body = 0, transmission = 0, suspension = 0, wheel = 0;
    /// The 36 floats in stored order.
    std::vector<float> values;
};

// Field positions of the swap indexes; every other field is a float.
constexpr int kEngine = 0, kTurbine = 5, kBody = 10, kTransmission = 14, kSuspension = 17, kWheel = 28;
// At four bytes each, 42 fields fill the 168 bytes exactly.
constexpr int kFieldCount = 42;

// The smallest value each float field accepts, by field position (-inf: any finite value).
float MinimumOf(int field) {
    constexpr float kAny = -INFINITY;
    // Positions count all 42 fields from zero, swap indexes included, so they differ from
    // positions in the values list. The mass is field 11 here but values[8], because fields 0, 5
    // and 10 are swap indexes.
    switch (field) {
        case 1: case 11: case 33: case 34: case 35: case 36: case 37: case 38:
            return 0.0001f;  // cut, mass, wheel depth, diameter and multiplier
        case 18: case 22: case 23: case 24: case 25: case 26: case 27:
            return 0.0f;  // brake torque, suspension distances, springs and dampers
        default:
            return kAny;
    }
}

// Stops at the first problem and puts the reason in why, which is left untouched on success. Swap
// indexes are passed on unchecked, because their range depends on the car; CheckTuning tests them.
std::optional<OpponentTuningFields> ReadFixedTuning(const std::string& text, std::string& why) {
    const auto bytes = GameDataListCodec::Base64Decode(text);
    if (!bytes) {
        why = "not Base64";
        return std::nullopt;
    }
    // The loop below relies on this length: its last field, 41, reads bytes 164 to 167.
    if (bytes->size() != 168) {
        why = "length " + std::to_string(bytes->size()) + ", not the fixed 168 bytes";
        return std::nullopt;
    }
    OpponentTuningFields fields;
    for (int i = 0; i < kFieldCount; ++i) {
        const uint8_t* at = bytes->data() + 4 * i;
        // The word is put together byte by byte, so the stored little-endian order is read the
        // same on any host. Widening to unsigned before the shift keeps the top byte out of a sign
        // bit.
        const uint32_t word = uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
        int32_t asInt = 0;
        float asFloat = 0.0f;
        // The same four bytes are viewed both as an integer and as a float; copying them is the
        // defined way to do so, and the switch picks the view that applies.
        std::memcpy(&asInt, &word, 4);
        std::memcpy(&asFloat, &word, 4);
        switch (i) {
            case kEngine: fields.engine = asInt; break;
            case kTurbine: fields.turbine = asInt; break;
            case kBody: fields.body = asInt; break;
            case kTransmission: fields.transmission = asInt; break;
            case kSuspension: fields.suspension = asInt; break;
            case kWheel: fields.wheel = asInt; break;
            default:
                // The finite test is needed besides the minimum, because every comparison with NaN
                // is false and NaN would slip past the second half.
                if (!std::isfinite(asFloat) || asFloat < MinimumOf(i)) {
                    // The message counts fields from one, so a bad engine cut at position 1 is
                    // reported as field 2.
                    why = "field " + std::to_string(i + 1) + " is " + std::to_string(asFloat);
                    return std::nullopt;
                }
                fields.values.push_back(asFloat);
        }
    }
    return fields;
}

// A paint is a count word followed by that many item indexes. Returns the indexes without the
// count, or nothing when the text does not have that shape.
std::optional<std::vector<int32_t>> ReadPaint(const std::string& text) {
    const auto bytes = GameDataListCodec::Base64Decode(text);
    // At least one whole word is required, so reading words[0] below is always valid.
    if (!bytes || bytes->size() < 4 || bytes->size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<int32_t> words(bytes->size() / 4);
    std::memcpy(words.data(), bytes->data(), bytes->size());
    // The count leaves itself out: 12 bytes make three words, and the first must then be 2. A lone
    // zero word is accepted as an empty list.
    if (words[0] != static_cast<int32_t>(words.size()) - 1) {
        return std::nullopt;
    }
    return std::vector<int32_t>(words.begin() + 1, words.end());
}

// A tuned value stays within its part's bounds.
void ExpectWithin(const std::shared_ptr<TuningParameterData>& parameter, float value, const char* name) {
    // A missing parameter ends the check here, since its bounds are read next.
    ASSERT_TRUE(parameter) << name;
    // The slack is absolute, so a maximum of 1.2 lets through values up to about 1.201.
    EXPECT_GE(value, parameter->Min - 1e-3f) << name;
    EXPECT_LE(value, parameter->Max + 1e-3f) << name;
}

// Tells whether an index picks an element of a list of that size: with three parts, 2 fits while 3
// and -1 do not. An empty list accepts no index.
bool SwapAt(int32_t index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

/// Every pool of the catalogue that puts AI cars on the road, by the records that use it, and
/// whether any of them draws paints at random (then every paint must fit every car).
struct PoolUse {
    std::shared_ptr<OpponentsPoolData> pool;
    std::vector<std::string> users;
    bool randomPaint = false;
};

class PackagedOpponentPoolsTest : public testing::GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // The asset root has to be set before Init, which looks the catalogue up by name.
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        // A fatal failure during set-up makes GoogleTest skip the test body, so no test runs on a
        // half-loaded catalogue.
        ASSERT_TRUE(GameDataManager::Init("qvx_data_enc"));
        tables = GameDataDictionaries::Load();
        CollectUses();
    }
    void TearDown() override {
        // The root is global state, so it is put back for the tests that follow.
        engine::Resources::SetRoot({});
        GameDataTest::TearDown();
    }

    void CollectUses() {
        for (const auto& [key, level] : tables.freeRides) Use(key, level->OpponentsPool, level->randomPaint);
        for (const auto& [key, level] : tables.freeRidesGM) Use(key, level->OpponentsPool, false);
        for (const auto& [key, level] : tables.freeRidesNew) Use(key, level->OpponentsPool, false);
        for (const auto& [key, level] : tables.opponentRaces) Use(key, level->OpponentsPool, false);
        // Endurance repaints its returning cars with any paint of the pool.
        for (const auto& [key, level] : tables.endurances) Use(key, level->OpponentsPool, true);
        // Police set-ups are found by walking the raw catalogue and picking items by schema,
        // unlike the race kinds above, which come from the tables.
        for (const auto& [key, item] : GameDataManager::Data().items()) {
            std::shared_ptr<CopsData> cops;
            if (item.is_object() && item.value("_qvxSchema", "") == "Cops" &&
                GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, cops)) {
                Use(key, cops->Pool, false);
            }
        }
    }

    // Records one user of a pool. A user without a pool is a failure, but not a fatal one, so the
    // remaining users are still gathered. A record whose key is the text "null" counts as no pool.
    void Use(const std::string& user, const std::shared_ptr<OpponentsPoolData>& pool, bool randomPaint) {
        if (!pool || pool->Key == "null") {
            ADD_FAILURE() << user << " races with opponents but has no pool";
            return;
        }
        // The first use creates the entry and later ones add to it, so a pool shared by several
        // races is checked once.
        PoolUse& use = uses[pool->Key];
        use.pool = pool;
        use.users.push_back(user);
        // Once set, the flag stays set: a single user drawing paints at random, or the pool's own
        // flag, imposes the stricter paint check for all of them.
        use.randomPaint = use.randomPaint || randomPaint || pool->randomPaint;
    }

    // Decodes one tuning and holds it against the parts it selects. A fatal failure leaves only
    // this function, so the caller still goes on to the paint.
    void CheckTuning(const CarData& car, const std::string& text) {
        std::string why;
        const auto tuning = ReadFixedTuning(text, why);
        ASSERT_TRUE(tuning) << why;
        // The index checks come before any part is taken from its list, because the code below
        // indexes those lists without further tests.
        ASSERT_TRUE(SwapAt(tuning->engine, car.EngineSwaps.size()));
        ASSERT_TRUE(SwapAt(tuning->body, car.BodySwaps.size()));
        ASSERT_TRUE(SwapAt(tuning->transmission, car.TransmissionSwaps.size()));
        ASSERT_TRUE(SwapAt(tuning->suspension, car.SuspensionSwaps.size()));
        ASSERT_TRUE(SwapAt(tuning->wheel, car.WheelSwaps.size()));
        const EngineData& engine = *car.EngineSwaps[static_cast<std::size_t>(tuning->engine)];
        ASSERT_TRUE(tuning->turbine == -1 || SwapAt(tuning->turbine, engine.TurbineSwaps.size()))
            << "turbine " << tuning->turbine << " of engine " << engine.Key;
        // To get from a field position to an index here, subtract the swap indexes that come
        // before it: the brake torque is field 18, five of them precede it, so it is v[13].
        const std::vector<float>& v = tuning->values;  // stored order, swap indexes left out
        ExpectWithin(engine.Cut, v[0], "engine cut");
        ExpectWithin(engine.TorqueLow, v[1], "low torque");
        ExpectWithin(engine.TorqueMedium, v[2], "medium torque");
        ExpectWithin(engine.TorqueHigh, v[3], "high torque");
        // Without a turbine there is no part to supply bounds, so v[4] and v[5] have only passed
        // the reader's own test.
        if (tuning->turbine >= 0) {
            const TurbineData& turbine = *engine.TurbineSwaps[static_cast<std::size_t>(tuning->turbine)];
            ExpectWithin(turbine.MaxPressure, v[4], "turbine pressure");
            ExpectWithin(turbine.MaxVelocity, v[5], "turbine velocity");
        }
        const BodyData& body = *car.BodySwaps[static_cast<std::size_t>(tuning->body)];
        ExpectWithin(body.Mass, v[8], "body mass");
        // Later fields do not follow the grouping by part: the rear down force is the very last
        // float, and the front brake share sits just before it.
        ExpectWithin(body.DownForceRear, v[35], "rear down force");
        const TransmissionData& gearbox = *car.TransmissionSwaps[static_cast<std::size_t>(tuning->transmission)];
        ExpectWithin(gearbox.DifferentialRatio, v[11], "differential ratio");
        ExpectWithin(gearbox.MaximumBrakeTorque, v[13], "brake torque");
        ExpectWithin(gearbox.BrakeTorqueFrontPercent, v[34], "front brake share");
        const SuspensionData& suspension = *car.SuspensionSwaps[static_cast<std::size_t>(tuning->suspension)];
        ExpectWithin(suspension.SpringsFront, v[19], "front springs");
        ExpectWithin(suspension.DampingBack, v[22], "rear damping");
        const WheelData& wheels = *car.WheelSwaps[static_cast<std::size_t>(tuning->wheel)];
        ExpectWithin(wheels.DiameterFront, v[29], "front diameter");
        ExpectWithin(wheels.AckermannFront, v[33], "ackermann");
    }

    static void CheckPaint(const CarData& car, const std::string& text) {
        const auto indexes = ReadPaint(text);
        ASSERT_TRUE(indexes) << "not a customization list: '" << text << "'";
        ASSERT_TRUE(car.Customization);
        const auto& categories = car.Customization->Categories;
        // Item i belongs to category i, so the sizes must agree before the loop indexes both lists
        // together.
        ASSERT_EQ(indexes->size(), categories.size()) << "one item per category of " << car.Key;
        for (std::size_t i = 0; i < categories.size(); ++i) {
            ASSERT_TRUE(categories[i] && categories[i]->Items);
            EXPECT_TRUE(SwapAt((*indexes)[i], categories[i]->Items->List.size()))
                << car.Key << " category " << i << " has no item " << (*indexes)[i];
        }
    }

    GameDataDictionaries tables;
    // Keyed by pool key. The first test walks these entries, and the second uses the keys to skip
    // pools already covered.
    std::map<std::string, PoolUse> uses;
};

// Every race kind that drives against AI cars (free rides, map roads and the tutorial on them, new
// free rides, opponent races, endurance races) and every police set-up has a pool whose cars exist,
// whose tunings read as opponent tuning records of those cars' parts, and whose paints pick items
// the cars have.
TEST_F(PackagedOpponentPoolsTest, EveryPoolThatPutsCarsOnTheRoadNamesRealCarsTuningsAndPaints) {
    // With empty tables the loop below would have little or nothing to check and could pass
    // without proving anything.
    ASSERT_FALSE(tables.freeRides.empty());
    ASSERT_FALSE(tables.freeRidesGM.empty());
    ASSERT_FALSE(tables.opponentRaces.empty());
    ASSERT_FALSE(tables.endurances.empty());

    for (const auto& [key, use] : uses) {
        SCOPED_TRACE(key);
        const OpponentsPoolData& pool = *use.pool;
        ASSERT_FALSE(pool.OpponentsCarId.empty());
        EXPECT_FALSE(pool.OpponentDistance.empty());
        // Tunings run parallel to the car ids: entry i of one belongs to entry i of the other, and
        // the loop indexes both with i.
        ASSERT_EQ(pool.OpponentTuning.size(), pool.OpponentsCarId.size());
        ASSERT_FALSE(pool.OpponentPaint.empty());
        // Without random paint, paint i is for car i, so the sizes must match. With it, the list
        // may have any length above zero.
        if (!use.randomPaint) {
            ASSERT_EQ(pool.OpponentPaint.size(), pool.OpponentsCarId.size());
        }
        for (std::size_t i = 0; i < pool.OpponentsCarId.size(); ++i) {
            SCOPED_TRACE(pool.OpponentsCarId[i]);
            const auto car = tables.cars.find(pool.OpponentsCarId[i]);
            ASSERT_NE(car, tables.cars.end()) << "no such car";
            CheckTuning(*car->second, pool.OpponentTuning[i]);
            // Any car may receive any paint, so every pair is tried: three cars and four paints
            // give twelve checks.
            if (use.randomPaint) {
                for (const std::string& paint : pool.OpponentPaint) CheckPaint(*car->second, paint);
            } else {
                CheckPaint(*car->second, pool.OpponentPaint[i]);
            }
        }
    }
}

// The other pools name special cars for events: their cars exist and their paints fit them.
TEST_F(PackagedOpponentPoolsTest, SpecialCarPoolsNameRealCarsAndFittingPaints) {
    for (const auto& [key, item] : GameDataManager::Data().items()) {
        std::shared_ptr<OpponentsPoolData> pool;
        // Skips items that are not pools, pools that the first test covers, and pools that did not
        // load as records.
        if (!item.is_object() || item.value("_qvxSchema", "") != "OpponentsPool" || uses.contains(key) ||
            !GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, pool)) {
            continue;
        }
        SCOPED_TRACE(key);
        for (std::size_t i = 0; i < pool->OpponentsCarId.size(); ++i) {
            const auto car = tables.cars.find(pool->OpponentsCarId[i]);
            ASSERT_NE(car, tables.cars.end()) << pool->OpponentsCarId[i];
            // Paints are optional in these pools: the list may be shorter than the cars, and an
            // empty text means there is nothing to check.
            if (i < pool->OpponentPaint.size() && !pool->OpponentPaint[i].empty()) {
                CheckPaint(*car->second, pool->OpponentPaint[i]);
            }
        }
    }
}

}  // namespace
}  // namespace zephrin
