#include "core/messages/DataRouter.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

struct Horn : engine::Component {};
struct Siren : engine::Component {};

// Scene components travel on the hub as Ref handles; a handle whose target is gone must read as an
// empty handle of any component type, as a null pointer does.
TEST(DataRouterRef, ComponentHandlesTravelAndEmptyOnesReadAsAnyHandle) {
    engine::TestWorld world;
    DataRouter::ResetForTests();
    engine::LogCapture log;
    engine::GameObject& object = engine::GameObject::Create("Car");
    engine::Ref<Horn> horn(&object.AddComponent<Horn>());
    engine::Ref<Horn> gone;

    std::vector<std::string> seen;
    auto callback = DataRouter::ObserverCallback::FromFunction(&seen, [&seen] {
        seen.push_back(DataRouter::GetData<engine::Ref<Horn>>(DataType::RaceSpeed) ? "horn" : "no horn");
        seen.push_back(DataRouter::GetData<engine::Ref<Siren>>(DataType::RaceSpeed) ? "siren" : "no siren");
    }, "Listener");
    DataRouter::Subscribe(DataType::RaceSpeed, callback);
    DataRouter::Publish(DataType::RaceSpeed, horn);
    DataRouter::Publish(DataType::RaceSpeed, gone);

    EXPECT_EQ((std::vector<std::string>{"horn", "no siren", "no horn", "no siren"}), seen);
    // Only the live horn read as a siren is a type failure.
    EXPECT_EQ(1u, log.Count(engine::LogLevel::Error));
    DataRouter::ResetForTests();
}

}  // namespace
}  // namespace zephrin
