/*
 * Instantiates a template carrying a GuiLoader, then follows its one log message and its panel
 * loading task through a single world frame.
 */
#include "ui/common/GuiLoader.h"
#include "ui/menu/MenuDataSource.h"

#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

TEST(GuiLoaderTest, TheInstantiatedTemplateSaysItIsAStandInAndLoadsInAFrame) {
    engine::TestWorld world;
    engine::GameObject& templateObject = engine::GameObject::CreateTemplate("GuiLoader");
    templateObject.AddComponent<GuiLoader>();
    engine::LogCapture log;
    engine::GameObject& instance = engine::Instantiate(templateObject);
    GuiLoader* loader = instance.GetComponent<GuiLoader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u) << "the template itself never wakes";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "GuiLoader: stand-in, "));

    MenuDataSource source;
    // The source is a local that stays alive past the frame that finishes the task. The first
    // check rules out a load that completes inside StartTask, the second one that needs more than
    // a frame.
    engine::TaskHandle panels = loader->StartTask(loader->LoadPanels(source));
    EXPECT_TRUE(panels.IsRunning());
    world.Frame();
    EXPECT_FALSE(panels.IsRunning());
}

}  // namespace
}  // namespace zephrin
