#include "ui/common/GuiLoader.h"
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

class MenuStandInsTest : public ::testing::Test {
protected:
    engine::TestWorld world;
    engine::LogCapture log;
    GameContext context;
};

TEST_F(MenuStandInsTest, StartUpLoadsTheDataSourceThenThePanelsEachAFrameLater) {
    GuiLoader& loader = engine::GameObject::Create("GuiLoader").AddComponent<GuiLoader>();
    MenuDataSource source;
    MenuCatalogues catalogues;
    catalogues.cars["Kestrel"] = std::make_shared<CarData>();

    engine::TaskHandle data = loader.StartTask(source.Initialize(context, catalogues));
    EXPECT_TRUE(data.IsRunning());
    world.Frame();
    EXPECT_FALSE(data.IsRunning());
    EXPECT_EQ(source.Catalogues().cars.count("Kestrel"), 1u);

    engine::TaskHandle panels = loader.StartTask(loader.LoadPanels(source));
    EXPECT_TRUE(panels.IsRunning());
    world.Frame();
    EXPECT_FALSE(panels.IsRunning());

    EXPECT_EQ(log.Count(engine::LogLevel::Info), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "GuiLoader: stand-in, "));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "MenuDataSource: stand-in, "));
}

TEST_F(MenuStandInsTest, PaidRewardsAreNotOffered) {
    MenuDataSource source;
    IMenuDataSource& menu = source;
    EXPECT_FALSE(menu.CreateRewardedBonus(500, 2).has_value());
}

}  // namespace
}  // namespace zephrin
