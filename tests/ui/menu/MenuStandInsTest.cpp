/*
 * Runs the menu data source against a test world: its start-up task must keep the catalogues it
 * was given and finish one frame later, and asking for a paid bonus must give an empty optional.
 */
#include "ui/menu/MenuDataSource.h"

#include "core/context/GameContext.h"
#include "data/gamedata/CarData.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace zephrin {
namespace {

class MenuDataSourceTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the world exists before the
    // capture and the context and outlives both.
    engine::TestWorld world;
    engine::LogCapture log;
    GameContext context;
};

TEST_F(MenuDataSourceTest, StartUpKeepsTheCataloguesAndEndsAFrameLater) {
    // The start-up task has to be started on a component, and the recorder serves as that
    // component here.
    engine::CallRecorder& host = engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
    MenuDataSource source;
    MenuCatalogues catalogues;
    catalogues.cars["Kestrel"] = std::make_shared<CarData>();

    engine::TaskHandle data = host.StartTask(source.Initialize(context, catalogues));
    EXPECT_TRUE(data.IsRunning());
    world.Frame();
    EXPECT_FALSE(data.IsRunning());
    EXPECT_EQ(source.Catalogues().cars.count("Kestrel"), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "MenuDataSource: stand-in, "));
}

TEST_F(MenuDataSourceTest, PaidRewardsAreNotOffered) {
    MenuDataSource source;
    IMenuDataSource& menu = source;
    EXPECT_FALSE(menu.CreateRewardedBonus(500, 2).has_value());
}

}  // namespace
}  // namespace zephrin
