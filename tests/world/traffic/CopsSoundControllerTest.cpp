#include "world/traffic/CopsSoundController.h"

#include "core/messages/DataRouter.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using Sound = CopsSoundController::Sound;

CopSounds TestSounds() {
    CopSounds sounds;
    sounds.clipSpawn = {"CopSiren1", "CopSiren2"};
    sounds.clipDespawn = {"CopLost", ""};
    // CopSiren1 is also a spawn clip, so the distinct list has to drop this second mention.
    sounds.clipBrake = {"CopBrake", "CopSiren1"};
    sounds.clipCutOff = {};
    // The waits all differ, so using another sound's wait fails the timing test: a despawn with
    // the 3 s brake wait would already replay at 3.5 s, and with the 5 s spawn wait would still be
    // blocked at 4.5 s.
    sounds.waitSpawn = 5.0f;
    sounds.waitDespawn = 4.0f;
    sounds.waitBrake = 3.0f;
    sounds.waitCutOff = 2.0f;
    return sounds;
}

/// A sound controller on a host, driven by frames of 0.1 s, with a stand-in for the sound manager
/// that switches every registered effect source on.
class CopsSoundControllerTest : public ::testing::Test {
protected:
    CopsSoundControllerTest() : world(0.1) {
        DataRouter::ResetForTests();
        DataRouter::Subscribe(DataType::Sound_Effect_Register, ObserverCallback::FromFunction(this, [this] {
            auto source = DataRouter::GetData<engine::Ref<engine::AudioSource>>(DataType::Sound_Effect_Register);
            registered.push_back(source->gameObject().name());
            // Playback depends on this: a source left disabled ignores its event, as a later test
            // shows.
            source->SetEnabled(true);
        }, "sound manager"));
        sounds = std::make_unique<CopsSoundController>(TestSounds(), engine::Ref<engine::Component>(host), true);
    }
    ~CopsSoundControllerTest() override {
        // Members are destroyed only after this body, so without the explicit reset the controller
        // would outlive the router state it was built on.
        sounds.reset();
        DataRouter::ResetForTests();
    }

    int Plays(Sound sound) const { return sounds->Source(sound)->playCount(); }

    // The 1 ms tolerance absorbs rounding in the summed frame times. RunFor(1.0f) is ten frames of
    // 0.1 s; a sum landing just below the end would otherwise add an eleventh.
    void RunFor(float seconds) {
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-3f) {
            world.Frame();
        }
    }

    // Declared before the host because members initialise in declaration order and the host object
    // is created within this world.
    engine::TestWorld world;
    engine::CallRecorder& host = engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
    std::vector<std::string> registered;
    std::unique_ptr<CopsSoundController> sounds;
};

TEST_F(CopsSoundControllerTest, FourQuietStereoSourcesAreCreatedAndRegisteredInOrder) {
    EXPECT_EQ(registered, (std::vector<std::string>{"ASCopSpawn", "ASCopDespawn", "ASCopBrake", "ASCopCutOff"}));
    for (const Sound sound : {Sound::Spawn, Sound::Despawn, Sound::Brake, Sound::CutOff}) {
        const engine::AudioSource& source = *sounds->Source(sound);
        EXPECT_FALSE(source.playOnAwake);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(source.priority, 10);
        EXPECT_FLOAT_EQ(source.minDistance, 3.0f);
        EXPECT_FLOAT_EQ(source.maxDistance, 10.0f);
        EXPECT_FLOAT_EQ(source.spatialBlend, 0.0f);
        EXPECT_FLOAT_EQ(source.dopplerLevel, 0.0f);
    }
    std::vector<std::string> clips;
    // The order is that of first appearance across the spawn, despawn and brake lists.
    for (const auto& clip : sounds->DistinctClips()) {
        clips.push_back(clip->name);
    }
    EXPECT_EQ(clips, (std::vector<std::string>{"CopSiren1", "CopSiren2", "CopLost", "CopBrake"}))
        << "distinct clips, missing entries left out";
}

TEST_F(CopsSoundControllerTest, EachSoundPlaysOncePerCoolDownAndDropsEventsMeanwhile) {
    struct Case {
        DataType message;
        Sound sound;
        float waitSec;
    };
    // One controller serves all three cases. Each case ends with a fresh play, yet the next sound
    // must start at once, so the waits have to be independent.
    for (const Case& c : {Case{DataType::Race_Cop_Spawened, Sound::Spawn, 5.0f},
                          Case{DataType::Race_Cop_Despawened, Sound::Despawn, 4.0f},
                          Case{DataType::Race_Cop_AdditionalBraking, Sound::Brake, 3.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.sound));
        DataRouter::Publish(c.message, 0);
        EXPECT_EQ(Plays(c.sound), 1);
        EXPECT_TRUE(sounds->Source(c.sound)->clip != nullptr);
        EXPECT_TRUE(sounds->IsCoolingDown(c.sound));
        // For the spawn sound the second event comes at 4.5 s and the next check at 5.5 s. Had the
        // dropped event restarted the 5 s wait, it would last until 9.5 s and the check would
        // fail.
        RunFor(c.waitSec - 0.5f);
        DataRouter::Publish(c.message, 0);
        EXPECT_EQ(Plays(c.sound), 1) << "a second event within the wait plays nothing";
        RunFor(1.0f);
        EXPECT_FALSE(sounds->IsCoolingDown(c.sound));
        EXPECT_EQ(Plays(c.sound), 1) << "the dropped event is not played later";
        DataRouter::Publish(c.message, 0);
        EXPECT_EQ(Plays(c.sound), 2) << "after the wait it plays again";
    }
    DataRouter::Publish(DataType::Race_Cop_CutOff, 0);
    EXPECT_EQ(Plays(Sound::CutOff), 0) << "an empty clip list plays nothing";
    EXPECT_FALSE(sounds->IsCoolingDown(Sound::CutOff));
}

TEST_F(CopsSoundControllerTest, WithTheSoundOffNothingStartsAndNothingIsQueued) {
    DataRouter::Publish(DataType::Settings_Sound, false);
    EXPECT_FALSE(sounds->soundOn());
    DataRouter::Publish(DataType::Race_Cop_Spawened, 0);
    DataRouter::Publish(DataType::Race_Cop_AdditionalBraking, 0);
    EXPECT_EQ(Plays(Sound::Spawn), 0);
    EXPECT_EQ(Plays(Sound::Brake), 0);
    EXPECT_FALSE(sounds->IsCoolingDown(Sound::Spawn)) << "no cool-down starts for a sound not played";

    DataRouter::Publish(DataType::Settings_Sound, true);
    // Gives a wrongly queued event ten frames in which to show itself.
    RunFor(1.0f);
    EXPECT_EQ(Plays(Sound::Spawn), 0) << "events while off are not queued";
    DataRouter::Publish(DataType::Race_Cop_Spawened, 0);
    EXPECT_EQ(Plays(Sound::Spawn), 1);
}

TEST_F(CopsSoundControllerTest, StopAllEndsTheCoolDownsWithoutStoppingAPlayingSound) {
    DataRouter::Publish(DataType::Race_Cop_Spawened, 0);
    DataRouter::Publish(DataType::Race_Cop_AdditionalBraking, 0);
    sounds->StopAll();
    EXPECT_FALSE(sounds->IsCoolingDown(Sound::Spawn));
    EXPECT_FALSE(sounds->IsCoolingDown(Sound::Brake));
    EXPECT_TRUE(sounds->Source(Sound::Spawn)->isPlaying()) << "the sound already playing goes on";
    // No frame has run since the first event, so only StopAll can have lifted the 5 s wait.
    DataRouter::Publish(DataType::Race_Cop_Spawened, 0);
    EXPECT_EQ(Plays(Sound::Spawn), 2) << "ready again at once";
}

TEST_F(CopsSoundControllerTest, ASourceTheSoundManagerLeftOffStaysSilentWithoutAWarning) {
    engine::LogCapture log;
    sounds->Source(Sound::Spawn)->SetEnabled(false);
    DataRouter::Publish(DataType::Race_Cop_Spawened, 0);
    EXPECT_EQ(Plays(Sound::Spawn), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

TEST_F(CopsSoundControllerTest, ThePreloadEndsAtOnce) {
    bool done = false;
    // The controller and flag are parameters, not captures: a coroutine keeps its parameters in
    // its own frame, while captures live in the lambda object.
    auto preload = [](CopsSoundController& controller, bool& finished) -> engine::Task {
        co_await controller.PreloadAudio();
        finished = true;
    };
    // No frame follows, so the preload must complete within StartTask itself.
    host.StartTask(preload(*sounds, done));
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace zephrin
