/*
 * Rams an opponent car with bodies on various layers and checks what its PlayerCollisionDetector
 * publishes. The detector takes a layer name and a message name, resolves both in the first frame
 * after it is added, and from then on answers contact with that layer by publishing the car's root
 * transform. The fixture listens for the message and keeps each payload in published. Names must
 * therefore be set before the first frame runs.
 */
#include "ai/PlayerCollisionDetector.h"
#include "core/messages/DataRouter.h"
#include "core/messages/DataType.h"
#include "core/services/GameLayerNames.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

// The fixture subscribes a function that captures itself, so the hub has to be emptied before the
// next test publishes anything.
struct HubReset {
    HubReset() { DataRouter::ResetForTests(); }
    ~HubReset() { DataRouter::ResetForTests(); }
};

/// An opponent car body with the detector, as the factory sets it up, and a body that drives into it
/// on a layer of the test's choice. Whatever the detector publishes is kept.
class PlayerCollisionDetectorTest : public ::testing::Test {
protected:
    PlayerCollisionDetectorTest() {
        car = &Body("Opponent", {0, 0, 0}, GameLayerNames::NameToLayer("AiVehicle"));
        detector = &car->AddComponent<PlayerCollisionDetector>();
        detector->signalName = "RaceOpponentPlayerCollision";
        DataRouter::Subscribe(DataType::RaceOpponentPlayerCollision,
                              ObserverCallback::FromFunction(
                                  this,
                                  [this] {
                                      // The callback receives no argument; the payload is fetched
                                      // from the hub while the message is being delivered.
                                      published.push_back(DataRouter::GetData<engine::Ref<engine::Transform>>(
                                          DataType::RaceOpponentPlayerCollision));
                                  },
                                  "test"));
    }

    static engine::GameObject& Body(const std::string& name, Vector3 position, int layer) {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.SetLayer(layer);
        object.transform().SetPosition(position);
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetPosition(position);
        object.AddComponent<engine::BoxCollider>().SetSize({2, 1, 4});
        return object;
    }
    /// A body on that layer rolls into the car from 6 m ahead.
    void RamFrom(const std::string& layerName) {
        // Both boxes are 4 m long, so centres 6 m apart leave a 2 m gap. At 10 m/s that closes in
        // 0.2 s, well within the 40 frames.
        engine::GameObject& other = Body("Rammer", {0, 0, 6}, GameLayerNames::NameToLayer(layerName));
        other.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, -10});
        world.Frame(40);
        engine::Destroy(other);
        // The hit has pushed the car. Stopping it at the origin gives the next ram the same gap.
        auto* body = car->GetComponent<engine::Rigidbody>();
        body->SetVelocity(Vector3::zero);
        body->SetPosition(Vector3::zero);
        world.Frame();
    }

    HubReset hub;
    engine::TestWorld world;
    engine::GameObject* car = nullptr;
    PlayerCollisionDetector* detector = nullptr;
    std::vector<engine::Ref<engine::Transform>> published;
};

TEST_F(PlayerCollisionDetectorTest, ContactWithThePlayersLayerPublishesTheCarsRootTransform) {
    // The layer number is known only after the detector has woken, which takes a frame.
    world.Frame();
    // The fixture leaves playerLayerName alone, so this also pins its default.
    EXPECT_EQ(detector->playerLayer(), GameLayerNames::NameToLayer("Characters"));
    RamFrom("Characters");
    // Contact may publish more than once, so the count is left open, but an empty list would let
    // the loop below pass without checking anything.
    ASSERT_FALSE(published.empty());
    for (const auto& root : published) {
        EXPECT_EQ(root.Get(), &car->transform());
    }
}

TEST_F(PlayerCollisionDetectorTest, ContactOnAnyOtherLayerPublishesNothing) {
    // PlayerVehicle is among them: the detector goes by its configured layer, not by whatever else
    // belongs to the player.
    for (const char* layer : {"Traffic", "PlayerVehicle", "Default"}) {
        SCOPED_TRACE(layer);
        RamFrom(layer);
        EXPECT_TRUE(published.empty());
    }
}

struct BadName {
    const char* layerName;
    const char* signalName;
    const char* error;
};

TEST_F(PlayerCollisionDetectorTest, NamesThatDoNotResolveAreLoggedAndLeaveTheDetectorOff) {
    const BadName cases[] = {
        {"NoSuchLayer", "RaceOpponentPlayerCollision",
         "PlayerCollisionDetector.Awake: playerLayerName not parsed no physics layer is named 'NoSuchLayer'"},
        {"Characters", "RaceOpponentBump",
         "PlayerCollisionDetector.Awake: signalName not parsed RaceOpponentBump no hub message has that name"},
        {"Characters", "", "PlayerCollisionDetector.Awake: signalName not parsed  no hub message has that name"},
    };
    for (const BadName& c : cases) {
        SCOPED_TRACE(c.error);
        // Placed 40 m from the fixture's own car, whose detector works. The rammer drives away
        // from that one, so any message would have to come from the faulty detector.
        engine::GameObject& other = Body("Opponent", {0, 0, -40}, GameLayerNames::NameToLayer("AiVehicle"));
        auto& bad = other.AddComponent<PlayerCollisionDetector>();
        bad.playerLayerName = c.layerName;
        bad.signalName = c.signalName;
        // Capture begins before the frame in which the names are resolved. The fixture's detector
        // wakes in the first case's frame too, but its names resolve and add no line.
        engine::LogCapture log;
        world.Frame();
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, c.error));
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_FALSE(bad.enabled());
        engine::GameObject& rammer = Body("Rammer", {0, 0, -34}, GameLayerNames::NameToLayer("Characters"));
        rammer.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, -10});
        world.Frame(40);
        EXPECT_TRUE(published.empty()) << "the car drives on without collision messages";
        // Clears the spot, since the next case builds its car and rammer in the same places.
        engine::Destroy(rammer);
        engine::Destroy(other);
    }
}

}  // namespace
}  // namespace zephrin
