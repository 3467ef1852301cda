/*
 * Checks that the packaged race scene, the road asset behind it and the game catalogue agree with
 * each other. The fixture loads the catalogue before the scene, then looks up the level generator
 * and the environment manager, which the tests compare with the level records. One test also runs
 * the generator frame by frame and measures the road it builds. The last two tests leave the scene
 * out and feed malformed or damaged text to the road asset loader, which must log errors and still
 * give a level.
 */
#include "flow/scenes/GameScenes.h"

#include "car/wheels/MaterialsDetector.h"
#include "core/environment/EnvironmentManager.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/LevelRecords.h"
#include "data/settings/SettingsKeys.h"
#include "data/settings_records/StatesSettings.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "flow/scenes/RoadGeneratorAsset.h"
#include "flow/scenes/RoadsideDressing.h"
#include "race/scoring/FinishLine.h"
#include "tests/engine/storage/JsonDamage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

/// The packaged race scene, built alone, with the packaged catalogue loaded.
class RaceSceneContent : public ::testing::Test {
protected:
    // Gtest's ASSERT macros return from the function and cannot be used in a constructor, so
    // failures here are only recorded and the body runs on. Reset comes first so that Init does
    // not start from data an earlier test left in the static manager.
    RaceSceneContent() {
        GameDataManager::Reset();
        EXPECT_TRUE(GameDataManager::Init(SettingsKeys::GameDataAsset));
        GameScenes::Register();
        EXPECT_TRUE(engine::SceneManager::LoadSceneAdditive(GameScenes::kRaceScene));
        generator = engine::FindObjectOfType<engine::LevelGenerator>(true);
        environment = engine::FindObjectOfType<EnvironmentManager>(true);
    }
    ~RaceSceneContent() override { GameDataManager::Reset(); }

    /// Every road level record of the catalogue (the ones with their own lanes).
    template <typename Record>
    std::vector<std::shared_ptr<Record>> Levels() const {
        // Works in two steps: the schema gives the keys, then each key is looked up as a Record. A
        // key whose lookup fails is left out without a failure, so a caller that needs at least
        // one record has to check for an empty result itself.
        std::vector<std::string> keys;
        GameDataManager::GetAllKeysBySchema(Record::kSchema, keys);
        std::vector<std::shared_ptr<Record>> records;
        for (const std::string& key : keys) {
            std::shared_ptr<Record> record;
            if (GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, record)) {
                records.push_back(record);
            }
        }
        return records;
    }

    // Serves several record types, which need only share these field names. A failed ASSERT
    // returns from this helper alone, so the caller's loop still goes on to the next level.
    template <typename Record>
    void ExpectRoadLevelFits(const Record& level) const {
        // Both bounds must hold before the index is used on the sequences below.
        ASSERT_GE(level.GenerationLevelIndex, 0) << level.Key;
        ASSERT_LT(level.GenerationLevelIndex, static_cast<int32_t>(generator->sequences.size())) << level.Key;
        EXPECT_LT(level.EnvironmentConfigIndex, static_cast<int32_t>(environment->raceConfigs.size()))
            << level.Key;
        const engine::LevelSequence& sequence =
            generator->sequences[static_cast<std::size_t>(level.GenerationLevelIndex)];
        for (const engine::SegmentTemplate& segment : sequence.templates) {
            std::vector<float> passing;
            std::vector<float> oncoming;
            // The sign of the direction splits the lanes: above zero is passing, anything else is
            // oncoming. Each offset must also lie strictly inside half the width, so on a segment
            // 12 wide an offset of 5.9 passes and 6 fails.
            for (const engine::Lane& lane : segment.lanes) {
                (lane.direction > 0 ? passing : oncoming).push_back(lane.offset);
                EXPECT_LT(std::fabs(lane.offset), segment.width * 0.5f) << segment.name;
            }
            // Both sides of the comparison are sorted, so the catalogue and the road asset may
            // list their lanes in different orders.
            std::sort(passing.begin(), passing.end());
            std::sort(oncoming.begin(), oncoming.end());
            std::vector<float> levelPassing(level.PassingLanesOffsets.begin(),
                                            level.PassingLanesOffsets.end());
            std::vector<float> levelOncoming(level.OncomingLanesOffsets.begin(),
                                             level.OncomingLanesOffsets.end());
            std::sort(levelPassing.begin(), levelPassing.end());
            std::sort(levelOncoming.begin(), levelOncoming.end());
            // Compares floats exactly and by count: an offset changed slightly in one place, or a
            // lane listed twice there, fails. Each template of the sequence has to match, since
            // they all serve the same level.
            EXPECT_EQ(passing, levelPassing) << level.Key << " on " << segment.name;
            EXPECT_EQ(oncoming, levelOncoming) << level.Key << " on " << segment.name;
        }
    }

    // Declared ahead of the pointers and built before the constructor body loads the scene; it is
    // destroyed only after the destructor body has reset the game data.
    engine::TestWorld world;
    // Both pointers are looked up in the loaded scene and not owned here. The constructor cannot
    // stop on a missing object, so a test asserts the ones it uses.
    engine::LevelGenerator* generator = nullptr;
    EnvironmentManager* environment = nullptr;
};

TEST_F(RaceSceneContent, EveryRoadLevelFindsItsGeneratorLevelSceneryAndLanes) {
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(environment, nullptr);
    for (const auto& level : Levels<FreeRideGMData>()) ExpectRoadLevelFits(*level);
    for (const auto& level : Levels<FreeRideData>()) ExpectRoadLevelFits(*level);
    for (const auto& level : Levels<FreeRideNewData>()) ExpectRoadLevelFits(*level);
    for (const auto& level : Levels<TimeRaceData>()) ExpectRoadLevelFits(*level);
}

// Race records that borrow the road level's values point at a road level that exists.
TEST_F(RaceSceneContent, RaceLevelsOfEveryKindHaveARoadLevel) {
    std::size_t races = 0;
    // A generic lambda, because each call passes a vector of another record type. The empty check
    // matters: without it a kind with no records would pass by looping over nothing.
    const auto check = [&races](const auto& levels, const char* kind) {
        EXPECT_FALSE(levels.empty()) << kind;
        for (const auto& level : levels) {
            ++races;
            EXPECT_TRUE(level->FreeRideGM) << level->Key;
            // The failure above does not stop the loop, so this guard keeps a record without a
            // road level from being dereferenced and the rest still get checked.
            if (level->FreeRideGM) {
                EXPECT_GE(level->FreeRideGM->GenerationLevelIndex, 0) << level->Key;
            }
        }
    };
    check(Levels<SinglePlayerData>(), "single player");
    check(Levels<OpponentRaceData>(), "opponent race");
    check(Levels<TandemData>(), "tandem");
    check(Levels<EnduranceData>(), "endurance");
    EXPECT_GE(races, 4u);
}

TEST_F(RaceSceneContent, EveryTemplateCanEndARaceAndCarriesWallTriggers) {
    ASSERT_NE(generator, nullptr);
    for (const engine::LevelSequence& sequence : generator->sequences) {
        ASSERT_FALSE(sequence.templates.empty()) << sequence.name;
        for (const engine::SegmentTemplate& segment : sequence.templates) {
            ASSERT_TRUE(segment.prefab) << segment.name;
            const engine::Transform* finish = segment.prefab->transform().Find("Finish");
            ASSERT_NE(finish, nullptr) << segment.name;
            // The finish box has to be inactive in the template, though it must already carry its
            // trigger and its FinishLine.
            EXPECT_FALSE(finish->gameObject().activeSelf()) << segment.name;
            const auto* trigger = finish->gameObject().GetComponent<engine::BoxCollider>();
            ASSERT_NE(trigger, nullptr) << segment.name;
            EXPECT_TRUE(trigger->isTrigger());
            EXPECT_NE(finish->gameObject().GetComponent<FinishLine>(), nullptr)
                << segment.name << ": the opponent race's finish crossing listens to this box";
            int walls = 0;
            // Walls are recognised by their tag, not by name or place in the hierarchy. A tagged
            // object without a trigger box fails by name, and the count catches a template with no
            // tagged object.
            segment.prefab->ForEachInHierarchy(true, [&walls](engine::GameObject& object) {
                if (object.CompareTag(RoadGeneratorAsset::kWallTag)) {
                    ++walls;
                    const auto* box = object.GetComponent<engine::BoxCollider>();
                    EXPECT_TRUE(box != nullptr && box->isTrigger()) << object.name();
                }
                return true;
            });
            EXPECT_GT(walls, 0) << segment.name;
        }
    }
}

TEST_F(RaceSceneContent, MenuAndTutorialRoadLevelsExist) {
    const StatesSettings settings = StatesSettings::Load();
    // The type of this pointer decides which kind of record the lookups ask for. Only their
    // results are tested, so one pointer serves both.
    std::shared_ptr<FreeRideGMData> level;
    EXPECT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(),
                                                     settings.MenuSettings->LevelName, level));
    EXPECT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(),
                                                     settings.TutorialSettings->freeRideGM, level));
}

// The road streams: segments get a surface for the wheels, and the wall triggers stand beside
// the road's edges.
TEST_F(RaceSceneContent, GeneratedRoadIsDressedWithSurfaceAndRoadsideWalls) {
    ASSERT_NE(generator, nullptr);
    generator->StartGeneration();
    // Starting does not finish the road at once, so the world is stepped until the generator is
    // ready, for 60 frames at most. The ASSERT after the loop tells success from running out of
    // frames.
    for (int frame = 0; frame < 60 && !generator->ready(); ++frame) {
        world.Frame();
    }
    ASSERT_TRUE(generator->ready());
    ASSERT_NE(generator->GetComponent<engine::FloatingOrigin>(), nullptr);
    for (const engine::LevelSegment* segment : generator->segments()) {
        EXPECT_NE(segment->gameObject().GetComponentInChildren<MaterialsDetector>(true), nullptr);
        const engine::Transform* walls = segment->transform().Find("Walls");
        ASSERT_NE(walls, nullptr);
        for (std::size_t index = 0; index < walls->childCount(); ++index) {
            const engine::Transform& piece = walls->GetChild(index);
            engine::SplineSample nearest = segment->Project(piece.position());
            const float away = (piece.position() - nearest.position).magnitude();
            // Measured from the nearest point of the road's spline. For a width of 12 the wall is
            // expected 6.75 away, give or take 0.5, so even the closest one allowed, at 6.25,
            // stands outside the edge at 6.
            EXPECT_NEAR(away, segment->segmentTemplate().width * 0.5f + 0.75f, 0.5f)
                << piece.gameObject().name();
            const auto* box = piece.gameObject().GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            // Half of the pieces stand on each side, and those of one side laid end to end must
            // cover the segment. With 20 pieces on a 100 m segment, each box has to be 10 m long.
            EXPECT_NEAR(box->size().z * static_cast<float>(walls->childCount() / 2),
                        static_cast<float>(segment->length()), 0.01f)
                << piece.gameObject().name();
        }
    }
}

TEST(RoadGeneratorAsset, MalformedMembersKeepTheirDefaults) {
    LogCapture log;
    // Each bad member is handled alone: the text for the seed and the negative length fall back to
    // 1801 and 100, while the direction -3 is kept as its sign, -1. The level and template around
    // them survive.
    const RoadGeneratorAsset asset = RoadGeneratorAsset::FromText(
        R"({"seed": "many", "levels": [{"name": "A", "templates": [{"name": "T", "length": -5,
            "lanes": [{"offset": 2, "direction": -3}]}]}]})",
        "test");
    EXPECT_EQ(asset.seed, 1801);
    ASSERT_EQ(asset.levels.size(), 1u);
    ASSERT_EQ(asset.levels[0].templates.size(), 1u);
    EXPECT_EQ(asset.levels[0].templates[0].length, 100.0f);
    EXPECT_EQ(asset.levels[0].templates[0].lanes[0].direction, -1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "seed of test has the wrong form"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "length of test has the wrong form"));
    const RoadGeneratorAsset empty = RoadGeneratorAsset::FromText("[", "broken");
    EXPECT_EQ(empty.levels.size(), 1u);
}

/// The packaged road asset, damaged every way a file can be: no crash, always a logged error, and
/// the defaults (one plain level) from one that cannot be read or is over the size limit.
TEST(RoadGeneratorAsset, EveryDamageOfThePackagedAssetIsLoggedAndLeavesARoad) {
    engine::testing::ForEachDamagedResource(
        "Road/RoadGenerator",
        [](const engine::testing::JsonDamage& damage, engine::testing::DamageScope scope) {
            SCOPED_TRACE(damage.name);
            // Made anew for each damage, so an error logged for one cannot satisfy the check for
            // another.
            LogCapture log;
            const RoadGeneratorAsset asset = RoadGeneratorAsset::Load("Road/RoadGenerator");
            EXPECT_GE(log.Count(LogLevel::Error), 1u);
            EXPECT_FALSE(asset.levels.empty()) << "there is always a level to drive";
            // Only an unreadable asset must fall back to the defaults completely. Other damage may
            // leave some of the packaged levels in place, so for it the checks ask just for an
            // error and at least one level.
            if (scope.unreadable) {
                EXPECT_EQ(asset.seed, RoadGeneratorAsset().seed);
                EXPECT_EQ(asset.levels.size(), 1u);
            }
            if (scope.huge) {
                // The sizes are 50 MiB against a limit of 32 MiB.
                EXPECT_TRUE(
                    log.Contains(LogLevel::Error, "is 52428800 bytes, more than the limit of 33554432"));
                EXPECT_FALSE(log.Contains(LogLevel::Error, "not found")) << "it is there, only too large";
            }
        });
}

}  // namespace
}  // namespace zephrin
