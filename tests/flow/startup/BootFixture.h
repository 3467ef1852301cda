/*
 * Launches the whole game inside a test and records what the launch did. A derived test sets the
 * options (dropShaderVariants, realExits, configure, afterReset), calls Boot, then reads the
 * recorded fields. Boot clears the static state, builds a new world, hooks the start scene's
 * builder so that it can reach the StartManager, and runs frames until the boot finishes, fails or
 * runs out of frames. The preferences and the game services fake belong to the fixture and not to
 * the world, so a second Boot in the same test behaves as the next launch of the same
 * installation.
 */
#pragma once

#include "StartupPrefs.h"
#include "ai/OpponentCarFactory.h"
#include "car/customization/CustomizationPlates.h"
#include "car/tires/TiresManager.h"
#include "core/messages/DataRouter.h"
#include "data/cloud/CloudSaveCoordinator.h"
#include "data/cloud/GameServicesCloudSaveProvider.h"
#include "data/gamedata/GameDataManager.h"
#include "data/settings/SettingsController.h"
#include "engine/platform/GameServicesFake.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "engine/storage/DataFolder.h"
#include "engine/time/Time.h"
#include "flow/menu/StateMenu.h"
#include "flow/race/StateRace.h"
#include "flow/scenes/GameScenes.h"
#include "flow/startup/StartManager.h"
#include "flow/startup/Tutorial.h"
#include "race/economy/CurrencyPurchaseService.h"
#include "race/events/EventsController.h"
#include "race/globalmap/GlobalMapController.h"
#include "race/globalmap/GlobalMapDeliveryController.h"
#include "race/scoring/MileageTracker.h"
#include "race/scoring/RewardCalculator.h"
#include "race/scoring/SlipstreamRegistry.h"
#include "race/scoring/SlowMotionController.h"
#include "race/scoring/TimeScaleControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {

/// Boots the packaged game (its three scenes and its catalogue) in a fresh test world, on fresh
/// preferences kept across the boots of one test, and records the steps and the first-state choice.
class BootFixture : public ::testing::Test {
protected:
    // Upper limit on the frames of one boot. A boot that neither finishes nor fails ends here, and
    // Boot returns false instead of hanging the test run.
    static constexpr int kMaxFrames = 600;

    // The override must be in place before the first Boot, because the launch count and other
    // preferences are read from this folder.
    void SetUp() override { engine::DataFolder::SetOverride(prefs.folder()); }

    void TearDown() override {
        // Same order as in Boot: the statics let go of the world's objects before the world is
        // destroyed.
        ResetStatics();
        world.reset();
        engine::DataFolder::SetOverride({});
    }

    /// One launch; true when it reached StartManager_Finished.
    bool Boot() {
        // The machines forget the last boot's context while it still exists.
        ResetStatics();
        // The old world is destroyed before the new one is constructed. Assigning make_unique
        // alone would build the second world while the first still exists.
        world.reset();
        world = std::make_unique<engine::TestWorld>();
        steps.clear();
        stepFrames.clear();
        manager = nullptr;
        finished = false;
        // Each boot makes a new provider, but all of them share the one services object, so what
        // it holds carries over from one launch to the next.
        CloudSaveCoordinator::SetProviderFactory([this](std::string name) {
            return std::make_unique<GameServicesCloudSaveProvider>(services, std::move(name));
        });
        if (!realExits) {
            Tutorial::SetExits({[this] { exits.push_back("race"); }, [this] { exits.push_back("menu"); }});
        }
        // Runs after the recording exits are set, so a test can replace them here with its own,
        // and before the subscription and the scene load below.
        if (afterReset) {
            afterReset();
        }
        // Subscribed again on each boot because ResetStatics has reset the router, and before the
        // scene loads so that the message cannot be missed.
        DataRouter::Subscribe(
            DataType::StartManager_Finished,
            ObserverCallback::FromFunction(
                this,
                [this] {
                    finished = true;
                    finishedFrame = engine::Time::frameCount();
                    finishedCounts.push_back(DataRouter::GetData<int32_t>(DataType::StartManager_Finished));
                },
                "BootFixture.Finished"));
        GameScenes::Register();
        // Registered after GameScenes::Register and under the same scene name, so this builder
        // takes the place of the packaged one. It still calls the packaged builder first and then
        // adjusts the result.
        engine::SceneManager::RegisterSceneBuilder(
            std::string(GameScenes::kStartScene), [this](engine::Scene& scene) {
                GameScenes::BuildStartScene(scene);
                manager = engine::FindObjectOfType<StartManager>(true);
                // Counted before the collection may be dropped, so the field holds the packaged
                // number even when dropShaderVariants is set.
                variantCount =
                    manager->startupShaderVariants ? manager->startupShaderVariants->variantCount() : 0;
                if (dropShaderVariants) {
                    manager->startupShaderVariants = nullptr;
                }
                if (configure) {
                    configure(*manager);
                }
                // A clock that stands still makes the warm-up's time budget last for ever, so the
                // frame counts do not depend on the speed of the machine. It is set after
                // configure and therefore replaces a clock set there.
                manager->realtimeClock = [] { return 0.0; };
                // Both lists grow together: stepFrames[i] is the frame in which steps[i] started.
                manager->stepStarted = [this](int32_t step) {
                    steps.push_back(step);
                    stepFrames.push_back(engine::Time::frameCount());
                };
            });
        engine::SceneManager::LoadSceneAdditive(GameScenes::kStartScene);
        // The manager is null until the scene builder has run, hence the check before failed().
        for (int frame = 0; frame < kMaxFrames && !finished && !(manager && manager->failed()); ++frame) {
            world->Frame();
        }
        return finished;
    }

    static void ResetStatics() {
        DataRouter::ResetForTests();
        Tutorial::ResetForTests();
        StateMenu::ResetForTests();
        StateRace::ResetForTests();
        CloudSaveCoordinator::ResetForTests();
        SettingsController::ResetForTests();
        CustomizationPlates::ResetForTests();
        OpponentCarFactory::ResetForTests();
        TiresManager::ResetForTests();
        CurrencyPurchaseService::ResetForTests();
        EventsController::ResetForTests();
        GlobalMapController::ResetForTests();
        GlobalMapDeliveryController::ResetForTests();
        RewardCalculator::ResetForTests();
        MileageTracker::ResetForTests();
        SlipstreamRegistry::ResetForTests();
        SlowMotionController::ResetForTests();
        TimeScaleControl::ResetForTests();
        GameDataManager::Reset();
    }

    StartupPrefs prefs;
    std::shared_ptr<engine::GameServicesFake> services = std::make_shared<engine::GameServicesFake>();
    std::unique_ptr<engine::TestWorld> world;
    bool dropShaderVariants = false;
    /// The first state really starts (the race or the menu machine) instead of being recorded.
    bool realExits = false;
    /// Changes the start scene's manager before it wakes.
    std::function<void(StartManager&)> configure;
    /// Runs after the statics are reset, before the start scene loads.
    std::function<void()> afterReset;
    // Not owned. After a successful boot the start scene goes away and takes this object with it,
    // so read it only after a boot that stopped early.
    StartManager* manager = nullptr;
    std::size_t variantCount = 0;
    std::vector<int32_t> steps;
    std::vector<int64_t> stepFrames;
    bool finished = false;
    int64_t finishedFrame = -1;
    // Unlike steps and stepFrames, finishedCounts and exits are not cleared by Boot; two launches
    // leave two entries each.
    std::vector<int32_t> finishedCounts;
    std::vector<std::string> exits;
};

}  // namespace zephrin::testing
