/*
 * Checks the playback state of audio sources and the parameter and decibel rules of the mixer.
 * Source positions are read back after frames of fixed length, so the expected times are plain
 * sums of steps. Listener pause is global to all sources and is cleared after each source test.
 * The mixer tests need no world and call the mixer directly.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Instantiate.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

/// Frames of 0.25 s; one source with a 1-second clip that does not start by itself.
class AudioSourceTest : public ::testing::Test {
protected:
    // The initialiser order follows the member declarations: the world has to be there before the
    // speaker object is created.
    AudioSourceTest() : world(0.25), source(GameObject::Create("Speaker").AddComponent<AudioSource>()) {
        source.playOnAwake = false;
        source.clip = AudioClip::Create("beep", 1.0f);
    }
    // A pause set through AudioListener would otherwise outlive its test and hold the sources of
    // the next one.
    ~AudioSourceTest() override { AudioListener::ResetGlobals(); }

    TestWorld world;
    AudioSource& source;
};

TEST_F(AudioSourceTest, ClipThatIsNotLoopedStopsAtItsEndAndALoopedOneWraps) {
    source.Play();
    world.Frame(3);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.75f);
    // The fourth frame brings the position to 4 x 0.25 = 1 s, the clip's full length, and that is
    // enough to stop it.
    world.Frame();
    EXPECT_FALSE(source.isPlaying());

    source.loop = true;
    source.pitch = 2.0f;
    source.Play();
    // Three frames at pitch 2 cover 3 x 0.25 x 2 = 1.5 s, which wraps to 0.5 in the 1-second clip.
    world.Frame(3);  // 1.5 s of clip at double speed
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.5f);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStartAndPauseHoldsThePosition) {
    int32_t playsBefore = source.playCount();
    source.Play();
    world.Frame(2);
    source.Pause();
    world.Frame(2);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.5f);
    // Resuming does not count as a play, so the two Play calls alone account for the rise of 2 in
    // the count. The second one comes while the source is running and still takes it back to 0.
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    source.Play();
    EXPECT_EQ(source.time(), 0.0f);
    EXPECT_EQ(source.playCount(), playsBefore + 2);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsSourcesThatDoNotIgnoreIt) {
    auto& other = GameObject::Create("Menu").AddComponent<AudioSource>();
    other.clip = source.clip;
    other.ignoreListenerPause = true;
    other.Play();
    source.Play();
    AudioListener::SetPause(true);
    world.Frame();
    EXPECT_EQ(source.time(), 0.0f);
    EXPECT_FLOAT_EQ(other.time(), 0.25f);
}

TEST_F(AudioSourceTest, DisabledSourceRefusesToPlayAndDisablingStops) {
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    LogCapture log;
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "AudioSource.Play: cannot play a disabled audio source on Speaker."));
}

TEST_F(AudioSourceTest, OneShotsAreRecordedWithoutChangingThePlayState) {
    auto crash = AudioClip::Create("crash", 2.0f);
    source.PlayOneShot(crash, 0.5f);
    ASSERT_EQ(source.oneShots().size(), 1u);
    EXPECT_EQ(source.oneShots()[0].clip, crash);
    EXPECT_EQ(source.oneShots()[0].volumeScale, 0.5f);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, CopyKeepsSettingsAndCurvesButStartsFresh) {
    source.volume = 0.3f;
    source.SetCustomCurve(AudioSourceCurveType::SpatialBlend, AnimationCurve::Linear(0, 0, 1, 1));
    source.Play();
    source.PlayOneShot(source.clip);
    // This moves the original to 0.25 s, so the zero time of the copy shows that the play state
    // was not copied.
    world.Frame();
    auto& copy = Instantiate(source);
    EXPECT_EQ(copy.volume, 0.3f);
    EXPECT_EQ(copy.GetCustomCurve(AudioSourceCurveType::SpatialBlend).length(), 2);
    EXPECT_FALSE(copy.isPlaying());
    EXPECT_EQ(copy.time(), 0.0f);
    EXPECT_TRUE(copy.oneShots().empty());
}

TEST(AudioMixerTest, OnlyExposedParametersTakeFiniteValuesAndClearRestoresTheDefault) {
    auto mixer = std::make_shared<AudioMixer>("Main");
    mixer->ExposeParameter("masterVolume", 0.0f);
    EXPECT_TRUE(mixer->SetFloat("masterVolume", -20.0f));
    EXPECT_EQ(mixer->GetFloat("masterVolume"), -20.0f);
    // A refused value leaves the parameter as it was, and a refused name is not added, so reading
    // it still gives nothing.
    EXPECT_FALSE(mixer->SetFloat("masterVolume", std::nanf("")));
    EXPECT_FALSE(mixer->SetFloat("unknown", -3.0f));
    EXPECT_EQ(mixer->GetFloat("unknown"), std::nullopt);
    EXPECT_TRUE(mixer->ClearFloat("masterVolume"));
    EXPECT_EQ(mixer->GetFloat("masterVolume"), 0.0f);
    auto group = mixer->AddGroup("Engine");
    EXPECT_EQ(mixer->FindGroup("Engine"), group);
    // The group points back to its mixer through a weak pointer, so it does not keep the mixer
    // alive.
    EXPECT_EQ(group->mixer.lock(), mixer);
}

TEST(AudioMixerTest, DecibelConversionFloorsSilenceAtMinusEighty) {
    EXPECT_FLOAT_EQ(AudioMixer::LinearToDecibels(1.0f), 0.0f);
    EXPECT_NEAR(AudioMixer::LinearToDecibels(0.1f), -20.0f, 1e-4f);
    // The logarithm of 0 has no finite value, so silence is given the floor. On the way back the
    // floor becomes exactly 0, where the plain formula would give 10^(-80/20) = 0.0001.
    EXPECT_EQ(AudioMixer::LinearToDecibels(0.0f), AudioMixer::kMinDecibels);
    EXPECT_EQ(AudioMixer::DecibelsToLinear(AudioMixer::kMinDecibels), 0.0f);
    EXPECT_NEAR(AudioMixer::DecibelsToLinear(-20.0f), 0.1f, 1e-6f);
}

}  // namespace
}  // namespace engine
