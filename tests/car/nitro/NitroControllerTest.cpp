/*
 * Runs the nitro through its cycle of charging, being ready, burning and charging again, and
 * checks what it does to the car, the sounds, the flames and the published messages. The
 * controller is static and is driven only by router messages and world frames, so the tests
 * publish the race states and button presses, set the car's gas and step time. The fixture resets
 * controller and router around each test. A race needs the player's car announced first, then the
 * intro, then play.
 */
#include "car/nitro/NitroController.h"

#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using State = NitroController::State;

/// Full at 10, usable from 4, burning 5 and charging 2 per second; two flames.
NitroSettings TestSettings() {
    // With frames of 0.1 s these rates give 0.2 charged or 0.5 burnt per frame, so filling takes
    // 50 frames and emptying 20. The frame counts in the tests rest on these numbers.
    NitroSettings settings;
    settings.amount = 10;
    settings.activationAmount = 4;
    settings.consumption = 5.0f;
    settings.restoration = 2.0f;
    settings.torqueKoeff = 1.5f;
    settings.cutKoeff = 1.2f;
    settings.gearSpeedKoef = 1.25f;
    settings.fovKoeff = 1.3f;
    settings.startAudio = "NitroStart";
    settings.activeAudio = "NitroLoop";
    settings.endAudio = "NitroEnd";
    settings.exhaustFlame = "ExhaustFlame";
    settings.flamesCount = 2;
    return settings;
}

engine::AudioSource* FindSource(const char* name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    return object != nullptr ? object->GetComponent<engine::AudioSource>() : nullptr;
}

/// The nitro of a player car with two exhaust points, driven by frames of 0.1 s; records what it
/// announces. The car component itself is switched off, so that the test alone writes its gas.
class NitroControllerTest : public ::testing::Test {
protected:
    // The order matters: both statics are cleared first, and the recorders subscribe before
    // Initialize so that they catch the registrations it publishes.
    NitroControllerTest() {
        DataRouter::ResetForTests();
        NitroController::ResetForTests();
        Record(DataType::Sound_Effect_Register, "register");
        Record(DataType::Race_NitroActivated, "activated");
        Record(DataType::Race_NitroDeactivated, "deactivated");
        DataRouter::Subscribe(DataType::Race_NitroAmountUpdate,
                              ObserverCallback::FromFunction(
                                  this,
                                  [this] {
                                      amounts.push_back(DataRouter::GetData<float>(DataType::Race_NitroAmountUpdate));
                                  },
                                  "amount"));
        // The activation message already has a recorder, so this second subscriber passes the
        // address of its own member as owner.
        DataRouter::Subscribe(DataType::Race_NitroActivated,
                              ObserverCallback::FromFunction(
                                  &fovLabel,
                                  [this] { fov = DataRouter::GetData<float>(DataType::Race_NitroActivated); }, "fov"));
        NitroController::Initialize(TestSettings(), engine::Ref<engine::Component>(host));
        // Counted before the car is created, while the nitro's own sources are the only ones
        // registered.
        nitroRegistrations = Count("register");  // the car registers its own sources too

        engine::GameObject& object = engine::GameObject::Create("PlayerCar");
        car = &object.AddComponent<CarController>();
        car->SetEnabled(false);
        // Three points against two flames, so that a test can show which points are left without
        // one.
        for (float x : {-0.4f, 0.4f, 0.0f}) {
            engine::GameObject& point = engine::GameObject::Create("Exhaust");
            point.transform().SetParent(&object.transform(), false);
            point.transform().SetLocalPosition({x, 0.3f, -2.1f});
            car->exhaustGas.push_back(engine::Ref<engine::ParticleSystem>(point.AddComponent<engine::ParticleSystem>()));
        }
        // The controller hands out no sources, so they are looked up by object name once
        // Initialize has made them.
        startSource = FindSource("NitroStartAudioSource");
        activeSource = FindSource("NitroActiveAudioSource");
        endSource = FindSource("NitroEndAudioSource");
    }
    ~NitroControllerTest() override {
        // The body runs before the members are destroyed, so the controller lets go of the car,
        // sounds and flames while their world still exists.
        NitroController::ResetForTests();
        DataRouter::ResetForTests();
    }

    // The owner passed on is the address of the map entry for that key. Entries of a std::map do
    // not move when others are added, so each address stays valid and distinct.
    void Record(DataType key, std::string label) {
        DataRouter::Subscribe(key, ObserverCallback::FromFunction(
                                       &labels[key], [this, label] { events.push_back(label); }, label));
    }

    void StartRace() {
        // The car has to be known before the intro, which attaches the sounds to it and announces
        // the amount. Charging starts only with play.
        DataRouter::Publish(DataType::RacePlayerInstantiated, engine::Ref<CarController>(*car));
        DataRouter::Publish(DataType::StateRaceIntro_Activated, int32_t{0});
        DataRouter::Publish(DataType::StateRacePlay_Activated, int32_t{0});
    }

    /// Frames until the state is reached (at most `limit`); the number of frames it took.
    int FramesUntil(State state, int limit = 200) {
        // The limit ends the loop if the state never comes; the caller then gets the limit back
        // and has to notice it by a check of its own.
        int frames = 0;
        while (NitroController::CurrentState() != state && frames < limit) {
            world.Frame();
            ++frames;
        }
        return frames;
    }

    void Press() { DataRouter::Publish(DataType::UI_Race_Nitro, int32_t{0}); }

    int Count(const std::string& label) const {
        int n = 0;
        for (const auto& e : events) {
            n += e == label ? 1 : 0;
        }
        return n;
    }

    std::vector<engine::ParticleSystem*> Flames() const {
        std::vector<engine::ParticleSystem*> flames;
        for (const engine::Ref<engine::ParticleSystem>& flame : NitroController::Flames()) {
            flames.push_back(flame.Get());
        }
        return flames;
    }

    engine::TestWorld world{0.1};
    engine::Component& host =
        engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
    // Only the addresses of the entries are used, as owners of the recorders; the char values are
    // never read.
    std::map<DataType, char> labels;
    char fovLabel = 0;
    std::vector<std::string> events;
    std::vector<float> amounts;
    float fov = 0.0f;
    int nitroRegistrations = 0;
    CarController* car = nullptr;
    engine::AudioSource* startSource = nullptr;
    engine::AudioSource* activeSource = nullptr;
    engine::AudioSource* endSource = nullptr;
};

TEST_F(NitroControllerTest, StartUpMakesThreeRegisteredSoundsAndTheFlames) {
    ASSERT_NE(startSource, nullptr);
    ASSERT_NE(activeSource, nullptr);
    ASSERT_NE(endSource, nullptr);
    EXPECT_EQ(nitroRegistrations, 3);
    for (engine::AudioSource* source : {startSource, activeSource, endSource}) {
        EXPECT_EQ(source->priority, 10);
        EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
        EXPECT_FLOAT_EQ(source->minDistance, 8.0f);
        EXPECT_FLOAT_EQ(source->maxDistance, 250.0f);
        EXPECT_FALSE(source->isPlaying());
        // Only the burning sound loops; the start and end sounds play once.
        EXPECT_EQ(source->loop, source == activeSource);
    }
    EXPECT_EQ(activeSource->clip->name, "NitroLoop");
    EXPECT_EQ(Flames().size(), 2u);
}

TEST_F(NitroControllerTest, ChargesFromEmptyToReadyAnnouncingTheAmountEveryFifthOfASecond) {
    StartRace();
    ASSERT_EQ(amounts.size(), 1u) << "the intro announces the empty amount";
    EXPECT_FLOAT_EQ(amounts[0], 0.0f);
    EXPECT_EQ(activeSource->transform().parent(), &car->transform()) << "the sounds ride on the player's car";

    world.Frame(10);
    // Ten frames are one second, so the charge is 2. The six announcements are the one from the
    // intro and five from these frames.
    EXPECT_NEAR(NitroController::Amount(), 2.0f, 1e-4f);
    EXPECT_EQ(amounts.size(), 6u) << "one announcement per two frames";
    const int frames = FramesUntil(State::Ready);
    // The missing 8 units take 40 frames at 0.2 each. The state changes in the frame after that,
    // and the tolerance of one allows for rounding in the sums.
    EXPECT_NEAR(frames, 41, 1) << "40 frames to fill, one more to find it full";
    // The charge must stop at the full amount exactly, without overshooting in the last frame.
    EXPECT_FLOAT_EQ(NitroController::Amount(), 10.0f);
    EXPECT_FLOAT_EQ(amounts.back(), 10.0f);
    world.Frame(5);
    EXPECT_EQ(NitroController::CurrentState(), State::Ready);
}

TEST_F(NitroControllerTest, APressWhileChargingWithTheGasReleasedOnlyPlaysTheEndSound) {
    StartRace();
    // Thirty frames charge 6, more than the 4 needed, so the released gas is the only reason for
    // the refusal.
    world.Frame(30);
    car->gasInput = 0.0f;
    const int endPlays = endSource->playCount();
    Press();
    EXPECT_EQ(NitroController::CurrentState(), State::Charging);
    EXPECT_EQ(endSource->playCount(), endPlays + 1);
    EXPECT_EQ(Count("activated"), 0);
    EXPECT_FALSE(car->nitroActive);

    car->gasInput = 1.0f;
    // A fresh start brings the amount back to zero. The fixture's source pointers were looked up
    // for the first Initialize, and this half reads none of them.
    NitroController::ResetForTests();
    NitroController::Initialize(TestSettings(), engine::Ref<engine::Component>(host));
    StartRace();
    // Five frames charge only 1. With the gas held, the amount alone now prevents firing.
    world.Frame(5);
    Press();
    EXPECT_EQ(NitroController::CurrentState(), State::Charging) << "below the activation amount";
}

TEST_F(NitroControllerTest, FiringBoostsTheCarLightsTheFlamesAndPlaysTheSounds) {
    StartRace();
    // Charges 5, half of the full amount: firing needs the activation amount, not the ready state.
    world.Frame(25);
    car->gasInput = 1.0f;
    Press();
    ASSERT_EQ(NitroController::CurrentState(), State::Active);
    EXPECT_TRUE(car->nitroActive);
    EXPECT_FLOAT_EQ(car->nitroTorqueFactor, 1.5f);
    EXPECT_FLOAT_EQ(car->nitroCutFactor, 1.2f);
    EXPECT_FLOAT_EQ(car->nitroGearSpeedFactor, 1.25f);
    EXPECT_EQ(Count("activated"), 1);
    // The field of view factor travels as the payload of the activation message.
    EXPECT_FLOAT_EQ(fov, 1.3f);
    EXPECT_TRUE(startSource->isPlaying());
    EXPECT_TRUE(activeSource->isPlaying());
    // Two flames for three exhaust points: the first two points burn.
    const std::vector<engine::ParticleSystem*> flames = Flames();
    ASSERT_EQ(flames.size(), 2u);
    for (std::size_t index = 0; index < flames.size(); ++index) {
        EXPECT_EQ(flames[index]->transform().parent(), &car->transform());
        EXPECT_TRUE(flames[index]->isPlaying());
        // Compared in world space: the flames hang on the car itself, not on the exhaust points,
        // and must still sit at their places.
        const engine::Vector3 point = car->exhaustGas[index]->transform().position();
        EXPECT_NEAR((flames[index]->transform().position() - point).magnitude(), 0.0f, 1e-5f);
    }

    world.Frame();
    EXPECT_NEAR(NitroController::Amount(), 5.0f - 0.5f, 1e-4f) << "5 charged, burning 5 per second";
    Press();
    EXPECT_EQ(NitroController::CurrentState(), State::Active) << "a press while burning does nothing";
}

TEST_F(NitroControllerTest, ReleasingTheGasPutsTheNitroOutAtTheNextFrame) {
    StartRace();
    world.Frame(25);
    car->gasInput = 1.0f;
    Press();
    // Two burning frames bring the amount from 5 to 4 before the gas is released.
    world.Frame(2);
    const int endPlays = endSource->playCount();
    // Cleared so that the first entry is the one announced as the nitro goes out.
    amounts.clear();
    car->gasInput = 0.0f;
    world.Frame();
    EXPECT_EQ(NitroController::CurrentState(), State::Charging);
    EXPECT_FALSE(car->nitroActive);
    EXPECT_FLOAT_EQ(car->nitroTorqueFactor, 1.0f);
    EXPECT_EQ(Count("deactivated"), 1);
    ASSERT_FALSE(amounts.empty());
    // The frame that notices the release still burns its 0.5, so three frames are paid for: 5 -
    // 1.5 = 3.5.
    EXPECT_NEAR(amounts.front(), 5.0f - 1.5f, 1e-4f);
    EXPECT_FALSE(activeSource->isPlaying());
    EXPECT_EQ(endSource->playCount(), endPlays + 1);
    for (engine::ParticleSystem* flame : Flames()) {
        EXPECT_FALSE(flame->isPlaying());
        // The flames are taken off the car again, not just stopped.
        EXPECT_EQ(flame->transform().parent(), nullptr);
    }
    world.Frame(5);
    EXPECT_EQ(Count("deactivated"), 1) << "once";
}

TEST_F(NitroControllerTest, HoldingTheGasBurnsTheWholeAmountThenCharges) {
    StartRace();
    FramesUntil(State::Ready);
    car->gasInput = 1.0f;
    Press();
    ASSERT_EQ(NitroController::CurrentState(), State::Active);
    // Emptying ends in the very frame that reaches zero, 10 / 0.5 = 20, with no extra frame as
    // there is when filling.
    const int frames = FramesUntil(State::Charging);
    EXPECT_EQ(frames, 20) << "10 burnt at 5 per second";
    EXPECT_FLOAT_EQ(NitroController::Amount(), 0.0f);
    EXPECT_FALSE(car->nitroActive);
    EXPECT_EQ(Count("deactivated"), 1);
    world.Frame(5);
    // Charging starts again by itself although the gas is still held: five frames bring back 1.
    EXPECT_NEAR(NitroController::Amount(), 1.0f, 1e-4f);
}

// The three ways out must do the same. Each round can start a new race on the same car because the
// previous one left the nitro empty and without a car.
TEST_F(NitroControllerTest, LeavingTheRaceWhileBurningPutsEverythingOut) {
    for (const DataType leave : {DataType::StateRaceRestart_Activated, DataType::StateRaceEnd_Activated,
                                 DataType::StateRaceExiting_Activated}) {
        SCOPED_TRACE(static_cast<int>(leave));
        // Drops the events of the round before, so that the count below starts from zero.
        events.clear();
        StartRace();
        FramesUntil(State::Ready);
        car->gasInput = 1.0f;
        Press();
        ASSERT_TRUE(car->nitroActive);
        // Play ends first and the next state follows. The nitro is announced as out once over the
        // two messages together.
        DataRouter::Publish(DataType::StateRacePlay_Deactivated, int32_t{0});
        DataRouter::Publish(leave, int32_t{0});
        EXPECT_FALSE(car->nitroActive);
        EXPECT_EQ(Count("deactivated"), 1);
        EXPECT_FALSE(startSource->isPlaying());
        EXPECT_FALSE(activeSource->isPlaying());
        // Unlike a release of the gas, leaving the race cuts the end sound as well.
        EXPECT_FALSE(endSource->isPlaying());
        for (engine::ParticleSystem* flame : Flames()) {
            EXPECT_FALSE(flame->isPlaying());
        }
        EXPECT_EQ(NitroController::Car(), nullptr);
        EXPECT_FLOAT_EQ(NitroController::Amount(), 0.0f);
        // The sounds come off the car, so they no longer depend on its object.
        EXPECT_EQ(activeSource->transform().parent(), nullptr);
    }
}

TEST_F(NitroControllerTest, LeavingTheRaceWhileChargingAnnouncesNothing) {
    StartRace();
    world.Frame(10);
    DataRouter::Publish(DataType::StateRaceEnd_Activated, int32_t{0});
    // The announcement belongs to the end of a burn. Here nothing burnt, yet the amount and the
    // car are still dropped.
    EXPECT_EQ(Count("deactivated"), 0);
    EXPECT_FLOAT_EQ(NitroController::Amount(), 0.0f);
    EXPECT_EQ(NitroController::Car(), nullptr);
}

TEST_F(NitroControllerTest, OutsidePlayTheNitroNeitherChargesNorListensToTheButton) {
    StartRace();
    // Charges 6, enough to fire, so the ignored press below can only come from play being over.
    world.Frame(30);
    DataRouter::Publish(DataType::StateRacePlay_Deactivated, int32_t{0});
    const float amount = NitroController::Amount();
    world.Frame(10);
    // Ending play alone freezes the charge at its value; it is leaving the race that empties it.
    EXPECT_FLOAT_EQ(NitroController::Amount(), amount);
    EXPECT_FALSE(NitroController::IsRunning());
    car->gasInput = 1.0f;
    Press();
    EXPECT_EQ(NitroController::CurrentState(), State::Charging);
}

}  // namespace
}  // namespace zephrin
