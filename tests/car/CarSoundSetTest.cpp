// The packaged car sounds: every packaged car has its own engine loops and the shared clips.
#include "car/templates/CarSoundSet.h"

#include "car/CarController.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Resources.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

// The parameter is the car name handed to CarSoundSet::Load; the constructor sets the asset root
// first because Load reads the packaged files.
class CarSoundSetTest : public ::testing::TestWithParam<const char*> {
protected:
    CarSoundSetTest() { engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets"); }
};

TEST_P(CarSoundSetTest, PackagedCarHasEveryClip) {
    const std::optional<CarSoundSet> set = CarSoundSet::Load(GetParam());
    ASSERT_TRUE(set);
    // Each pointer gets a fatal check before its name and length are read. A clip added to
    // CarSoundSet must be added to this list by hand to be covered.
    for (const engine::AudioClipPtr& clip :
         {set->engineOn, set->engineOff, set->engineStart, set->transmissionWhine, set->wind, set->brake,
          set->skidAsphalt, set->skidGrass, set->skidSand, set->skidSnow, set->wheelHit, set->revLimiterClick,
          set->turbine, set->turbineBlowOff, set->turbineAntilag}) {
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->name.empty());
        EXPECT_GT(clip->length, 0.0f) << clip->name;
    }
    // Catches a set whose two engine loops were given the same clip.
    EXPECT_NE(set->engineOn->name, set->engineOff->name);
    EXPECT_FALSE(set->gearShift.empty());
    EXPECT_FALSE(set->backfire.empty());
    EXPECT_FALSE(set->crash.empty());
}

INSTANTIATE_TEST_SUITE_P(PackagedCars, CarSoundSetTest, ::testing::Values("Kestrel", "Boreas", "Monarch"));

// "Other" has no entry under "engines", so it gets the shared wind clip "w" but a null engineOn;
// Kestrel's loop "k" is not borrowed.
TEST(CarSoundSetParseTest, CarsWithoutLoopsGetTheSharedClipsAndBadTextIsRefused) {
    const auto set = CarSoundSet::Parse("Other", R"({"shared": {"wind": {"clip": "w", "length": 2}},
                                                     "engines": {"Kestrel": {"on": {"clip": "k", "length": 1}}}})");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->wind->name, "w");
    EXPECT_FALSE(set->engineOn);
    // Capturing starts after the first parse, so the single error counted comes from the unclosed
    // array alone.
    engine::LogCapture log;
    EXPECT_FALSE(CarSoundSet::Parse("Kestrel", "[1, 2"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST(CarSoundSetApplyTest, CarSourcesAreMadeWithTheSetsClips) {
    engine::TestWorld world;
    engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
    engine::GameObject& object = engine::GameObject::CreateTemplate("Car");
    CarController& settings = object.AddComponent<CarController>();
    CarSoundSet::Load("Monarch")->ApplyTo(settings);
    // The engine loop is the car's own, while the skid loop checked below carries no car name
    // because it is shared.
    EXPECT_EQ(settings.engineClipOn->name, "monarch_engine_on_loop");
    EXPECT_EQ(settings.crashClips.size(), 3u);
    EXPECT_EQ(settings.asphaltSkidClip->name, "car_skid_asphalt_loop");
}

}  // namespace
}  // namespace zephrin
