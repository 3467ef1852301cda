/*
 * Tests the boot sequence of StartManager at two levels. The warm-up tests run its shader task
 * alone on a switched-off object with a scripted clock, and count the variants frame by frame. The
 * boot tests use the fixture to run the complete sequence and check the step order, the frames
 * each step takes, the objects left behind and the first exit. The failure tests break one input
 * each and check that the boot stops at the step that needs it, with its message.
 */
#include "flow/startup/StartManager.h"

#include "BootFixture.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "flow/startup/EmptyComponent.h"
#include "flow/startup/ProcessServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// ---- shader warm-up ------------------------------------------------------------------------------

struct WarmUpCase {
    std::size_t variants;
    /// Real time that passes with each clock reading, s.
    double secondsPerReading;
    /// Warmed-up count after each frame, starting right after the task started.
    std::vector<std::size_t> perFrame;
};

class WarmUpTest : public ::testing::TestWithParam<WarmUpCase> {};

// With five variants and 1 ms per reading the counts are 0 at the start, 0 after the first frame,
// then 2, 4 and 5, and a last 5 in the frame that ends the task. The first frames are the task's
// initial wait, so warming begins in the second frame.
TEST_P(WarmUpTest, TwoVariantsAFrameTheSecondOnlyInsideTheBudget) {
    const WarmUpCase param = GetParam();
    engine::TestWorld world;
    engine::GameObject& holder = engine::GameObject::Create("Start");
    holder.SetActive(false);  // the warm-up alone, without the boot
    auto& manager = holder.AddComponent<StartManager>();
    // The names may all be equal, since the collection counts its entries and not distinct names.
    std::vector<std::string> names(param.variants, "Variant");
    manager.startupShaderVariants = std::make_shared<engine::ShaderVariantCollection>(names);
    double now = 100.0;
    // Time moves only when the task reads the clock. How many readings fit into the budget is
    // therefore fixed by the case and not by the machine.
    manager.realtimeClock = [&now, &param] { return now += param.secondsPerReading; };
    // The task runs on a second object that is active, because the manager's own object is
    // switched off.
    auto& host = engine::GameObject::Create("Host").AddComponent<EmptyComponent>();

    const engine::TaskHandle handle = host.StartTask(manager.WarmUpShaders());
    // Read before any frame has run, so counts[n] is the state after n frames.
    std::vector<std::size_t> counts{manager.startupShaderVariants->warmedUpVariantCount()};
    // The limit of 40 entries stops a task that would never end; the comparison below then fails.
    while (handle.IsRunning() && counts.size() < 40) {
        world.Frame();
        counts.push_back(manager.startupShaderVariants->warmedUpVariantCount());
    }
    EXPECT_EQ(counts, param.perFrame);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_FALSE(manager.failed());
}

// An empty collection still passes through the initial wait: its three zeros are the start and two
// frames, and the task ends without a warming frame.
INSTANTIATE_TEST_SUITE_P(Budgets, WarmUpTest,
                         ::testing::Values(
                             // 1 ms between readings: the second variant fits the 4 ms budget.
                             WarmUpCase{5, 0.001, {0, 0, 2, 4, 5, 5}},
                             // The last call of a frame finishes the collection: it ends on the next frame.
                             WarmUpCase{4, 0.001, {0, 0, 2, 4, 4}},
                             // 5 ms per reading: the budget is spent after one variant.
                             WarmUpCase{3, 0.005, {0, 0, 1, 2, 3, 3}},
                             // Just over 4 ms is outside the budget.
                             WarmUpCase{2, 0.0041, {0, 0, 1, 2, 2}}, WarmUpCase{0, 0.001, {0, 0, 0}}));

// No frame is run here. The task starts executing inside StartTask and fails before its first
// wait, so the result can be read straight away.
TEST(WarmUpShaders, MissingCollectionFailsWithTheGameMessage) {
    engine::TestWorld world;
    engine::GameObject& holder = engine::GameObject::Create("Start");
    holder.SetActive(false);
    auto& manager = holder.AddComponent<StartManager>();
    auto& host = engine::GameObject::Create("Host").AddComponent<EmptyComponent>();
    LogCapture log;
    const engine::TaskHandle handle = host.StartTask(manager.WarmUpShaders());
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(manager.failed());
    EXPECT_EQ(manager.failureMessage(), "StartManager requires startupShaderVariants for mobile startup.");
    EXPECT_TRUE(log.Has(LogLevel::Error, "StartManager requires startupShaderVariants for mobile startup."));
}

// ---- the whole boot -------------------------------------------------------------------------------

using BootTest = testing::BootFixture;

TEST_F(BootTest, StepsRunInOrderWithTheirFrameWaits) {
    ASSERT_TRUE(Boot());
    // With one or two variants a single frame would warm them all, and the length of step 2 could
    // not show the pace of two a frame.
    ASSERT_GT(variantCount, 2u) << "the packaged collection exercises the two-a-frame warm-up";
    // Has to be a fatal check, because the lengths below index stepFrames up to entry 15.
    ASSERT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // Frames from the start of one step to the start of the next; valid for steps 0 to 14, as step
    // 15 has no successor.
    const auto length = [this](int32_t step) { return stepFrames[step + 1] - stepFrames[step]; };
    EXPECT_EQ(length(0), 1) << "panel loader, then one frame";
    // Five variants, for example, give 2 + (5 + 1) / 2 = 5 frames; adding one before halving
    // rounds an odd count up. This holds because the fixture's clock stands still, so the second
    // variant always fits the budget.
    EXPECT_EQ(length(2), 2 + (variantCount + 1) / 2) << "two frames, then two variants a frame";
    EXPECT_EQ(length(4), 2)
        << "a frame after the data tables, one at the end; no loop reaches its wait index";
    EXPECT_EQ(length(5), 0) << "scenes load at once";
    EXPECT_GE(length(6), 1) << "the economy step ends with a frame";
    EXPECT_EQ(length(14), 1) << "one frame after the hotkeys object";
    // Steps may share a frame, but none may start in an earlier frame than the one before it.
    for (int32_t step = 0; step + 1 < static_cast<int32_t>(stepFrames.size()); ++step) {
        EXPECT_GE(length(step), 0) << step;
    }
    EXPECT_EQ(finishedFrame, stepFrames[15]) << "Finish runs in the frame step 14 ends";
}

TEST_F(BootTest, FirstBootCountsTheLaunchPinsTheSceneObjectsAndRemovesTheStartScene) {
    ASSERT_TRUE(Boot());
    // The finish message carries the launch count, and the same number must have been stored in
    // the preferences.
    EXPECT_EQ(finishedCounts, std::vector<int32_t>{1});
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("launchCountKey", 0), 1);
    EXPECT_EQ(exits, std::vector<std::string>{"race"});
    // Boot returns in the frame of the finish message; the start scene is expected to be gone one
    // frame later. From here on the fixture's manager pointer must not be used.
    world->Frame();
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Start"), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<StartManager>(true), nullptr);

    engine::GameObject* operational = engine::GameObject::Find("Operational");
    ASSERT_NE(operational, nullptr);
    // Being in the persistent scene is what lets this object outlive the start scene.
    EXPECT_EQ(operational->scene(), &engine::SceneManager::persistentScene());
    auto* services = operational->GetComponent<ProcessServices>();
    ASSERT_NE(services, nullptr);
    ASSERT_NE(services->context, nullptr);
    const GameContext& context = *services->context;
    EXPECT_EQ(context.TaskHost.Get(), operational->GetComponent<EmptyComponent>());
    ASSERT_TRUE(context.LevelGenerator);
    // After the boot the level generator is kept but switched off.
    EXPECT_FALSE(context.LevelGenerator->gameObject().activeSelf());
    EXPECT_EQ(context.LevelGenerator->gameObject().scene(), &engine::SceneManager::persistentScene());
    EXPECT_TRUE(context.FloatingOrigin);
    EXPECT_TRUE(context.DayCycle);
    EXPECT_TRUE(context.CamManager);
    EXPECT_TRUE(context.Skidmarks);
    EXPECT_NE(context.Environment, nullptr);
    EXPECT_NE(context.OpponentProximity, nullptr);
    EXPECT_TRUE(context.GlobalMapContainer);
    EXPECT_EQ(context.CarTemplates.size(), 3u);
    // The map's key has to equal the name of the template object it leads to.
    for (const auto& [name, carTemplate] : context.CarTemplates) {
        ASSERT_TRUE(carTemplate) << name;
        EXPECT_TRUE(carTemplate->gameObject().isTemplate()) << name;
        EXPECT_EQ(carTemplate->gameObject().name(), name);
    }
    EXPECT_TRUE(context.FreeRideGMDataByKey.contains("GM 1.11"));
    EXPECT_NE(engine::GameObject::Find("HotkeysManager"), nullptr);
}

// The second Boot sees the preferences of the first, so the count goes from 1 to 2 and the exit
// changes from the race to the menu.
TEST_F(BootTest, SecondBootOpensTheMenu) {
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(Boot());
    EXPECT_EQ(finishedCounts, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(exits, (std::vector<std::string>{"race", "menu"}));
}

TEST_F(BootTest, WithoutShaderVariantsTheBootStopsAtTheWarmUp) {
    dropShaderVariants = true;
    LogCapture log;
    EXPECT_FALSE(Boot());
    // Step 2 is recorded although it fails, because a step is reported when it starts. The last
    // entry is thus the step that stopped the boot.
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2}));
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->failed());
    EXPECT_EQ(manager->failureMessage(), "StartManager requires startupShaderVariants for mobile startup.");
    // A boot that stops early must not count as a launch, or the next one would skip the
    // first-launch exit.
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("launchCountKey", 0), 0);
}

// A scene that cannot load would leave the boot waiting for ever; it stops the boot instead.
TEST_F(BootTest, AMenuSceneThatCannotLoadStopsTheBootAtTheSceneStep) {
    // The name is changed while the start scene is being built, before the manager wakes and reads
    // it.
    configure = [](StartManager& start) { start.menuSceneName = "Garage"; };
    LogCapture log;
    EXPECT_FALSE(Boot());
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_NE(manager, nullptr);
    // The exact message shows that the boot failed by itself and did not just use up the fixture's
    // frame limit.
    EXPECT_EQ(manager->failureMessage(), "StartManager.LoadScenes: scene Garage could not be loaded.");
    EXPECT_TRUE(log.Has(LogLevel::Error, "StartManager.LoadScenes: scene Garage could not be loaded."));
}

TEST_F(BootTest, GameDataWithoutThePlayerRecordStopsTheBootAtTheDataStep) {
    // The data must be loaded at this point, since Boot resets GameDataManager first and would
    // discard anything loaded earlier. The catalogue holds one tire and no player record.
    afterReset = [] {
        // A failed assertion leaves only this lambda; Boot still goes on.
        ASSERT_TRUE(GameDataManager::LoadFromText(R"({"TireStreet": {"_qvxSchema": "Tire"}})"));
    };
    LogCapture log;
    EXPECT_FALSE(Boot());
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->failureMessage(),
              "StartManager.InitializeGameData: the player record PlayerDefault could not be set up.");
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("launchCountKey", 0), 0);
}

}  // namespace
}  // namespace zephrin
