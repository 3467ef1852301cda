/*
 * Checks the layer indices and bit masks that GameLayers::Init resolves from layer names and keeps
 * in static state. The accessors read what the last Init stored, so each test of them calls it
 * first. The tests compare masks with bits built from the indices, look at the physics layer names
 * that Init registers, and pass a custom lookup to see how unknown layers behave.
 */
#include "core/services/GameLayers.h"

#include "core/services/GameLayerNames.h"
#include "engine/physics/LayerMask.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zephrin {
namespace {

TEST(GameLayers, ResolvesTheProjectLayersToDistinctIndicesAndBits) {
    GameLayers::Init();
    std::vector<int32_t> layers = {GameLayers::AiVehicle(), GameLayers::PlayerVehicle(), GameLayers::AiWallCollider(),
                                   GameLayers::Vehicles(),  GameLayers::Road(),          GameLayers::Playercar(),
                                   GameLayers::GlobalMap(), GameLayers::LightBlock()};
    for (int32_t layer : layers) {
        // A mask is 32 bits wide, so an index has to lie in 0 to 31 to own a bit.
        EXPECT_GE(layer, 0);
        EXPECT_LT(layer, 32);
    }
    // Sorting brings equal indices together, so one pass over neighbours finds any duplicate.
    std::sort(layers.begin(), layers.end());
    EXPECT_EQ(std::adjacent_find(layers.begin(), layers.end()), layers.end());
    EXPECT_EQ(GameLayers::AiVehicleMask(), 1 << GameLayers::AiVehicle());
    EXPECT_EQ(GameLayers::RoadMask(), 1 << GameLayers::Road());
    EXPECT_EQ(GameLayerNames::LayerToName(GameLayers::AiWallCollider()), "Ai wall collider");
}

TEST(GameLayers, NamesThePhysicsLayersSoQueriesUseTheSameBits) {
    engine::LayerMask::ResetNames();
    GameLayers::Init();
    EXPECT_EQ(engine::LayerMask::NameToLayer("Road"), GameLayers::Road());
    EXPECT_EQ(engine::LayerMask::GetMask("Road", "playercar"), GameLayers::RoadMask() | GameLayers::PlayercarMask());
    EXPECT_EQ(engine::LayerMask::LayerToName(GameLayers::PlayerVehicle()), "PlayerVehicle");
    engine::LayerMask::ResetNames();
}

TEST(GameLayers, TheObstacleMaskHoldsExactlyItsFiveLayers) {
    GameLayers::Init();
    int32_t expected = 0;
    for (const char* name : {"Traffic", "AiVehicle", "Characters", "PlayerVehicle", "WheelCollider"}) {
        // Stops before the shift below, which is undefined for a negative index.
        ASSERT_GE(GameLayerNames::NameToLayer(name), 0) << name;
        expected |= 1 << GameLayerNames::NameToLayer(name);
    }
    EXPECT_EQ(GameLayers::VehicleObstacleMask(), expected);
}

TEST(GameLayers, AnUnknownLayerIsMinusOneAndItsMaskIsBit31) {
    std::map<std::string, int32_t, std::less<>> table = {{"AiVehicle", 3}, {"Traffic", 4}};
    GameLayers::Init([&](std::string_view name) {
        auto it = table.find(name);
        return it == table.end() ? -1 : it->second;
    });
    EXPECT_EQ(GameLayers::AiVehicle(), 3);
    EXPECT_EQ(GameLayers::PlayerVehicle(), -1);
    // The low five bits of -1 are 31, so the mask is the top bit alone.
    EXPECT_EQ(GameLayers::PlayerVehicleMask(), static_cast<int32_t>(0x80000000u));
    // 8 | 16 = 24: the three obstacle layers missing from the table add nothing, not even bit 31.
    EXPECT_EQ(GameLayers::VehicleObstacleMask(), (1 << 3) | (1 << 4));
    // Puts the project's layers back, as the indices from this lookup would otherwise carry over
    // to later tests.
    GameLayers::Init();
}

struct NameCase {
    const char* name;
    bool known;
};

class GameLayerNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(GameLayerNamesTest, LooksNamesUpExactly) {
    int32_t layer = GameLayerNames::NameToLayer(GetParam().name);
    EXPECT_EQ(layer >= 0, GetParam().known);
    if (layer >= 0) {
        EXPECT_EQ(GameLayerNames::LayerToName(layer), GetParam().name);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GameLayerNamesTest,
                         ::testing::Values(NameCase{"Default", true}, NameCase{"playercar", true},
                                           NameCase{"PlayerCar", false}, NameCase{"Ai wall collider", true},
                                           NameCase{"ai wall collider", false}, NameCase{"", false},
                                           NameCase{"Nowhere", false}));

}  // namespace
}  // namespace zephrin
