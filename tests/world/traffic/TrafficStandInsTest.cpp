/*
 * Runs the police loading routines and the traffic queries with no police configuration and no
 * traffic loaded, and checks that they finish at once, report zero speed and return empty lists.
 */
#include "world/traffic/CopsController.h"
#include "world/traffic/TrafficCollisionSparks.h"
#include "world/traffic/TrafficController.h"
#include "world/traffic/TrafficLaneRunner.h"

#include "core/context/GameContext.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace zephrin {
namespace {

class TrafficStandInsTest : public ::testing::Test {
protected:
    // The controller's state is static and outlives each fixture, so it is wiped on both sides of
    // a test.
    TrafficStandInsTest() { TrafficController::ResetForTests(); }
    ~TrafficStandInsTest() override { TrafficController::ResetForTests(); }

    engine::TestWorld world;
    engine::LogCapture log;
    GameContext context;
    engine::CallRecorder& host = engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
};

TEST_F(TrafficStandInsTest, RaceLoadingFindsNoTrafficAndNoPolice) {
    bool done = false;
    // The lambda captures nothing: the flag comes in as a parameter and lives in the test body,
    // which outlasts the task.
    auto loading = [](bool& finished) -> engine::Task {
        CopsController::PrepareRace();
        co_await CopsController::PreloadSoundsRoutine();
        co_await CopsController::PrepareCopsRoutine();
        finished = true;
    };
    host.StartTask(loading(done));
    // No frame runs between the start and this check, so a single real wait in either routine
    // would leave the flag false.
    EXPECT_TRUE(done) << "without a police configuration the police routines end at once";
    EXPECT_FLOAT_EQ(TrafficController::GetTrafficSpeed(), 0.0f);
    EXPECT_FALSE(TrafficController::TrafficActive());

    auto& runner = engine::GameObject::Create("Van").AddComponent<TrafficLaneRunner>();
    // The list starts with a live runner in it, since an empty one would pass even if the call
    // left it untouched.
    std::vector<engine::Ref<TrafficLaneRunner>> runners{engine::Ref<TrafficLaneRunner>(&runner)};
    TrafficController::GetActiveRunners(runners);
    EXPECT_TRUE(runners.empty()) << "the caller's list is cleared";
    runners.emplace_back(&runner);
    TrafficController::GetAllActiveRunners(runners);
    EXPECT_TRUE(runners.empty());
}

}  // namespace
}  // namespace zephrin
