/*
 * Checks components that turn hub messages into sounds or object switching, and one that turns a
 * trigger contact into an event. Most tests fill in a component on an inactive object and activate
 * it, so that Awake resolves the signal names and subscribes; then they publish a key and look at
 * the speaker, the recorded calls or the log. The single source player subscribes in Start
 * instead, so it needs a world frame before it can hear anything.
 */
#include "core/components/AudioSourceSignals.h"
#include "core/components/GoEnableSignals.h"
#include "core/components/SingleAudioSourcePlayer.h"
#include "core/components/TriggerActor.h"
#include "tests/core/components/ComponentsFixture.h"

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"

#include <optional>
#include <string>
#include <vector>

namespace zephrin::testing {
namespace {

using engine::AudioSource;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Ref;

/// A speaker with a clip that does not start by itself.
AudioSource& MakeSpeaker(const char* name = "Speaker") {
    auto& source = GameObject::Create(name).AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = engine::AudioClip::Create("click", 0.5f);
    return source;
}

/// Builds the component on an inactive object so that its fields are set before Awake, as scene data is.
template <class T>
T& MakeInactive(const char* name) {
    auto& object = GameObject::Create(name);
    object.SetActive(false);
    return object.AddComponent<T>();
}

class AudioSourceSignalsTest : public ComponentsTest {
protected:
    AudioSourceSignals& Make(std::vector<std::string> names, AudioSourceSignals::OutputType type = {}) {
        auto& signals = MakeInactive<AudioSourceSignals>("Signals");
        signals.audioSource = speaker;
        signals.signals = std::move(names);
        signals.outputType = type;
        // Activation runs Awake inside this call, so a log capture or a listener for the
        // registration has to exist before Make is called.
        signals.gameObject().SetActive(true);
        return signals;
    }

    // Initialised after the base class, so the world already exists when the speaker is created.
    AudioSource& speaker = MakeSpeaker();
};

TEST_F(AudioSourceSignalsTest, MisspeltNameLogsOneLineAndTheOtherNamesStillPlay) {
    LogCapture log;
    auto& signals = Make({"UI_RaceBoost", "UI_RaceBost", "UI_RacePause"});
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Error, "AudioSourceSignals.Awake: UI_RaceBost"));
    EXPECT_EQ(signals.subscribedKeys(), (std::vector<DataType>{DataType::UI_RaceBoost, DataType::UI_RacePause}));

    DataRouter::Publish(DataType::UI_RacePause, int32_t{0});
    EXPECT_TRUE(speaker.isPlaying());
}

TEST_F(AudioSourceSignalsTest, NameMatchingIsCaseSensitive) {
    LogCapture log;
    Make({"ui_raceboost"});
    EXPECT_TRUE(log.Has(LogLevel::Error, "AudioSourceSignals.Awake: ui_raceboost"));
    // False means that nobody received the key, so the lower-case name was not matched to
    // UI_RaceBoost.
    EXPECT_FALSE(DataRouter::Publish(DataType::UI_RaceBoost, int32_t{0}));
}

TEST_F(AudioSourceSignalsTest, RegistersItsSourceByOutputTypeEvenWithoutAValidName) {
    struct Case {
        AudioSourceSignals::OutputType type;
        DataType expectedKey;
    };
    for (const Case& c : {Case{AudioSourceSignals::OutputType::Effect, DataType::Sound_Effect_Register},
                          Case{AudioSourceSignals::OutputType::UI, DataType::Sound_UI_Register}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        std::optional<DataType> registeredWith;
        Ref<AudioSource> registered;
        // Both keys are watched, so a registration under the wrong one is recorded and fails the
        // comparison. Each callback stores the key it was made for.
        for (DataType key : {DataType::Sound_Effect_Register, DataType::Sound_UI_Register}) {
            DataRouter::Subscribe(key, DataRouter::ObserverCallback::FromFunction(
                                           &registered,
                                           [&registered, &registeredWith, key] {
                                               registered = DataRouter::GetData<Ref<AudioSource>>(key);
                                               registeredWith = key;
                                           },
                                           "register"));
        }
        LogCapture log;
        // The only name is unknown, so the source is registered although the component has nothing
        // to listen to.
        Make({"NoSuchKey"}, c.type);
        EXPECT_EQ(registeredWith, c.expectedKey);
        EXPECT_EQ(registered.Get(), &speaker);
        // Drops the callbacks before the locals they capture by reference go out of scope, and
        // keeps this round's listeners out of the next.
        DataRouter::ResetForTests();
    }
}

TEST_F(AudioSourceSignalsTest, SoundOffSilencesItButNotTheSingleSourcePlayer) {
    Make({"UI_RacePause"});
    AudioSource& other = MakeSpeaker("Other");
    auto& player = MakeInactive<SingleAudioSourcePlayer>("Player");
    player.audioSource = other;
    player.signal = DataType::UI_RacePause;
    player.gameObject().SetActive(true);
    world.Frame();  // Start subscribes
    SwitchSoundOff();

    // One publish reaches both components, so the different outcome comes from how they treat the
    // sound setting: the signals component stays silent, the player ignores it.
    DataRouter::Publish(DataType::UI_RacePause, int32_t{0});
    EXPECT_FALSE(speaker.isPlaying());
    EXPECT_TRUE(other.isPlaying());
}

TEST_F(AudioSourceSignalsTest, DestroyedComponentsLeaveNoSubscriptionBehind) {
    auto& signals = Make({"UI_RacePause"});
    auto& player = GameObject::Create("Player").AddComponent<SingleAudioSourcePlayer>();
    player.audioSource = speaker;
    player.signal = DataType::UI_RaceBoost;
    // Start runs in this frame and subscribes the player; without it the last check would pass for
    // a component that had never subscribed.
    world.Frame();
    engine::Destroy(signals.gameObject());
    engine::Destroy(player.gameObject());
    // The frame carries out the requested destruction before the hub is asked for receivers.
    world.Frame();
    EXPECT_FALSE(DataRouter::Publish(DataType::UI_RacePause, int32_t{0}));
    EXPECT_FALSE(DataRouter::Publish(DataType::UI_RaceBoost, int32_t{0}));
}

TEST_F(AudioSourceSignalsTest, SingleSourcePlayerSubscribesOnlyBeforeItsFirstFrame) {
    // This object is active from the start; its fields can still be set after AddComponent because
    // the player subscribes with them only in Start.
    auto& player = GameObject::Create("Player").AddComponent<SingleAudioSourcePlayer>();
    player.audioSource = speaker;
    player.signal = DataType::UI_RaceBoost;
    EXPECT_FALSE(DataRouter::Publish(DataType::UI_RaceBoost, int32_t{0}));
    world.Frame();
    EXPECT_TRUE(DataRouter::Publish(DataType::UI_RaceBoost, int32_t{0}));
    EXPECT_TRUE(speaker.isPlaying());
}

class GoEnableSignalsTest : public ComponentsTest {
protected:
    GoEnableSignalsTest() {
        for (const char* label : {"a", "b", "c"}) {
            auto& object = GameObject::Create(label);
            object.AddComponent<engine::CallRecorder>(label, false);
            objects.emplace_back(object);
        }
        // Forgets the calls recorded while the objects were being created, so later comparisons
        // hold only what a signal caused.
        engine::TestWorld::ClearCalls();
    }

    GoEnableSignals& Make(std::vector<std::string> enable, std::vector<std::string> disable) {
        auto& signals = MakeInactive<GoEnableSignals>("Switch");
        signals.gos = objects;
        signals.signalsEnable = std::move(enable);
        signals.signalsDisable = std::move(disable);
        signals.gameObject().SetActive(true);
        return signals;
    }

    std::vector<Ref<GameObject>> objects;
};

TEST_F(GoEnableSignalsTest, SwitchesEveryObjectInArrayOrder) {
    Make({"StateRacePlay_Activated"}, {"StateRacePlay_Deactivated", "StateRaceEnd_Activated"});
    // The objects start out active, so disabling comes first to give the enable signal something
    // to change.
    DataRouter::Publish(DataType::StateRacePlay_Deactivated, int32_t{0});
    EXPECT_EQ(engine::TestWorld::Joined(), "a.OnDisable b.OnDisable c.OnDisable");
    engine::TestWorld::ClearCalls();
    DataRouter::Publish(DataType::StateRacePlay_Activated, int32_t{0});
    EXPECT_EQ(engine::TestWorld::Joined(), "a.OnEnable b.OnEnable c.OnEnable");
    DataRouter::Publish(DataType::StateRaceEnd_Activated, int32_t{0});
    EXPECT_FALSE(objects[2]->activeSelf());
}

TEST_F(GoEnableSignalsTest, SkipsDestroyedObjectsAndBadNames) {
    LogCapture log;
    Make({"Nope"}, {"StateRaceEnd_Activated", "Nada"});
    EXPECT_TRUE(log.Has(LogLevel::Error, "GoEnableSignals.Awake: Nope"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "GoEnableSignals.Awake: Nada"));
    // The middle object is destroyed while its reference stays in the list, so the component has
    // to step over it and still reach the third.
    engine::DestroyImmediate(*objects[1]);
    DataRouter::Publish(DataType::StateRaceEnd_Activated, int32_t{0});
    EXPECT_FALSE(objects[0]->activeSelf());
    EXPECT_FALSE(objects[2]->activeSelf());
}

TEST_F(ComponentsTest, TriggerActorRaisesItsEventOnlyForItsNonEmptyTag) {
    struct Case {
        const char* actorTag;
        const char* enteringTag;
        int expectedEvents;
    };
    // Equal tags are not enough: an actor with an empty tag stays quiet even when the entering
    // object's tag is empty as well.
    const Case cases[] = {{"Player", "Player", 1}, {"Player", "Traffic", 0}, {"", "", 0}, {"", "Untagged", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.actorTag) + " / " + c.enteringTag);
        auto& actor = GameObject::Create("Gate").AddComponent<TriggerActor>();
        int events = 0;
        actor.tag = c.actorTag;
        actor.event = [&events] { ++events; };
        auto& entering = GameObject::Create("Car");
        entering.SetTag(c.enteringTag);
        // Calls the handler directly, so no physics step or overlap is needed.
        actor.OnTriggerEnter(entering.AddComponent<engine::BoxCollider>());
        EXPECT_EQ(events, c.expectedEvents);
    }
}

}  // namespace
}  // namespace zephrin::testing
