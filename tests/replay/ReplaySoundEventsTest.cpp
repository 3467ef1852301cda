/*
 * Exercises ReplaySoundEvents in its two roles: a player built from a list of events and moved
 * with AdvanceTo and Seek, and a recorder whose static functions hand events to the subscribers of
 * Recorded. The fixture's helpers build events around two effect templates, and the tests read
 * results back through the player's accessors. Suppression, the subscriber list and the message
 * router are static, so the fixture resets suppression and the router around each test, and a test
 * that subscribes must unsubscribe before its captured locals go. World frames are run where
 * bursts must finish or disposed objects must disappear.
 */
#include "replay/ReplaySoundEvents.h"

#include "core/messages/DataRouter.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zephrin {
namespace {

using Event = ReplaySoundEvents::Event;

/// A replay's effects in a fresh world, with a stand-in sound manager that counts the sources
/// registered and unregistered on the effect group.
class ReplaySoundEventsTest : public ::testing::Test {
protected:
    ReplaySoundEventsTest() : world(0.1) {
        // The reset comes before the two subscriptions, so the counters start on a router with
        // nothing left over from an earlier test.
        DataRouter::ResetForTests();
        ReplaySoundEvents::SetSuppressRecording(false);
        DataRouter::Subscribe(DataType::Sound_Effect_Register,
                              ObserverCallback::FromFunction(
                                  this, [this] { ++registered; }, "register"));
        DataRouter::Subscribe(DataType::Sound_Effect_Unregister,
                              ObserverCallback::FromFunction(
                                  this, [this] { ++unregistered; }, "unregister"));
        sparks = &MakeTemplate("Sparks", false);
        scrape = &MakeTemplate("Scrape", true);
    }
    ~ReplaySoundEventsTest() override {
        // A test may end with suppression switched on by hand, as the one about overlapping
        // players does. Left on, the static switch would silence the recording tests that run
        // afterwards.
        ReplaySoundEvents::SetSuppressRecording(false);
        // Both subscriptions capture `this`, so they have to go before the fixture does; a later
        // registration would otherwise call into a destroyed object.
        DataRouter::ResetForTests();
    }

    /// A short burst: 0.25 s at 100 particles a second, each living 0.35 s; with `withAudio` a
    /// looping scrape sound on a child.
    static engine::GameObject& MakeTemplate(const std::string& name, bool withAudio) {
        engine::GameObject& effect = engine::GameObject::CreateTemplate(name);
        auto& particles = effect.AddComponent<engine::ParticleSystem>();
        particles.playOnAwake = false;
        particles.looping = false;
        // Counted from its start, the burst emits until 0.25 s and its last particles die at about
        // 0.25 + 0.35 = 0.60 s. The one-shot test picks its times around these two limits.
        particles.duration = 0.25f;
        particles.startLifetime = 0.35f;
        particles.rateOverTime = 100.0f;
        // Set on purpose to an action the player must override: a pooled particle system that
        // destroyed its own object after a burst could not be used again.
        particles.stopAction = engine::ParticleSystemStopAction::Destroy;
        if (withAudio) {
            engine::GameObject& sound = engine::GameObject::Create("Scrape sound", effect.transform());
            auto& audio = sound.AddComponent<engine::AudioSource>();
            audio.clip = engine::AudioClip::Create("Scrape", 1.0f);
            audio.loop = true;
        }
        return effect;
    }

    // Clip and stream id keep their defaults, so the player treats the event as a single soundless
    // burst: it takes a particle player with stream id 0 and no sound source.
    Event OneShot(float time, uint32_t seed = 7) const {
        Event event;
        event.time = time;
        event.position = engine::Vector3(1.0f, 0.0f, 2.0f);
        event.particleTemplate = engine::Ref<engine::GameObject>(*sparks);
        event.seed = seed;
        return event;
    }

    // One report of a continuing effect. Reports with the same id belong to the same stream, and
    // each moves its end to time + duration; a duration of 0 ends it. No clip is set, because the
    // sound comes from the AudioSource on the scrape template's child, which takes over the volume
    // and pitch given here.
    Event Stream(float time, int32_t id, float duration) const {
        Event event;
        event.time = time;
        event.position = engine::Vector3(0.0f, 0.0f, 10.0f);
        event.particleTemplate = engine::Ref<engine::GameObject>(*scrape);
        event.seed = 99;
        event.particleStreamId = id;
        event.emissionDuration = duration;
        event.particleVelocity = engine::Vector3(0.0f, 0.0f, 20.0f);
        event.volume = 0.6f;
        event.pitch = 1.2f;
        return event;
    }

    // Without a particle template the event occupies a sound source but no particle player. The
    // length is that of the clip at pitch 1, so at pitch 2 a 2 s clip is over after 1 s of replay
    // time.
    static Event Sound(float time, float lengthSec, float pitch) {
        Event event;
        event.time = time;
        event.position = engine::Vector3(3.0f, 1.0f, 4.0f);
        event.clip = engine::AudioClip::Create("Crash", lengthSec);
        event.volume = 0.8f;
        event.pitch = pitch;
        return event;
    }

    // Initialised ahead of the constructor body, so the world already exists when the body creates
    // the two templates.
    engine::TestWorld world;
    engine::GameObject* sparks = nullptr;
    engine::GameObject* scrape = nullptr;
    int registered = 0;
    int unregistered = 0;
};

// The expected clip position is (reachedAt - 1) x pitch, and the sound starts only while that is
// below the clip's 2 s. At double pitch, 1.5 s gives 0.5 x 2 = 1 s into the clip, while 2.0 s
// gives exactly 2 s, which already counts as over.
TEST_F(ReplaySoundEventsTest, ASoundStartsAtPitchTimesElapsedIntoItsClipUnlessItIsOverByThen) {
    struct Case {
        const char* name;
        float pitch;
        float reachedAt;
        bool starts;
        // Expected position within the clip, in seconds; not looked at where `starts` is false.
        float startSec;
    };
    // A 2 s clip recorded at 1 s, first reached by the replay at `reachedAt`.
    const Case cases[] = {
        {"at its own time", 1.0f, 1.0f, true, 0.0f},
        {"half played", 1.0f, 2.0f, true, 1.0f},
        {"half played at double pitch", 2.0f, 1.5f, true, 1.0f},
        {"just over at double pitch", 2.0f, 2.0f, false, 0.0f},
        {"long over", 1.0f, 3.5f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaySoundEvents player({Sound(1.0f, 2.0f, c.pitch)});
        // Stands the player before the event, so that the one AdvanceTo below crosses it in a
        // single jump and has to make up the whole gap.
        player.Seek(0.5f);
        player.AdvanceTo(c.reachedAt, true);
        ASSERT_EQ(player.SoundSourceCount(), c.starts ? 1u : 0u);
        if (c.starts) {
            engine::AudioSource& source = *player.SoundSource(0);
            EXPECT_TRUE(source.isPlaying());
            EXPECT_NEAR(source.time(), c.startSec, 1e-5f);
            EXPECT_FLOAT_EQ(source.pitch, c.pitch);
            EXPECT_FLOAT_EQ(source.volume, 0.8f);
            EXPECT_EQ(source.clip->name, "Crash");
            EXPECT_EQ(source.transform().position(), engine::Vector3(3.0f, 1.0f, 4.0f));
        }
    }
}

// Checks the settings of a one-shot source, then its end: Dispose must unregister it from the
// effect group and drop it from the player's list at once, and its object must be gone after the
// next frame.
TEST_F(ReplaySoundEventsTest, OneShotSoundSourcesArePositionedEffectSourcesAndGoWithDispose) {
    {
        ReplaySoundEvents player({Sound(0.0f, 2.0f, 1.0f)});
        player.AdvanceTo(0.1f, true);
        ASSERT_EQ(player.SoundSourceCount(), 1u);
        engine::AudioSource& source = *player.SoundSource(0);
        EXPECT_EQ(source.gameObject().name(), "Replay collision sound");
        EXPECT_FALSE(source.playOnAwake);
        EXPECT_FLOAT_EQ(source.spatialBlend, 1.0f);
        EXPECT_FLOAT_EQ(source.dopplerLevel, 1.0f);
        EXPECT_FLOAT_EQ(source.minDistance, 5.0f);
        EXPECT_FLOAT_EQ(source.maxDistance, 200.0f);
        EXPECT_EQ(source.priority, 1);
        EXPECT_EQ(registered, 1);
        // A handle can still be asked whether its object lives after the object has been
        // destroyed; the plain reference `source` could not be touched by then.
        const engine::Ref<engine::GameObject> object(source.gameObject());
        player.Dispose();
        EXPECT_EQ(unregistered, 1);
        EXPECT_EQ(player.SoundSourceCount(), 0u);
        world.Frame();
        EXPECT_FALSE(object.alive());
    }
    // Stands outside the block so that the player's destructor has run as well. An unregistration
    // repeated there would make the count 2.
    EXPECT_EQ(unregistered, 1) << "the destructor does not dispose twice";
}

// The event is reached late by 0.1 s, 0.4 s and 2 s. The first falls within the 0.25 s of
// emission, the second after it but before the last particles die at about 0.6 s, and the third
// after everything has ended. Even then the event takes a particle player, so the count is 1 in
// each case.
TEST_F(ReplaySoundEventsTest, AOneShotEffectReplaysWithItsSeedFastForwardedToTheReplayTime) {
    struct Case {
        float time;
        bool emitting;
        bool alive;
    };
    // Recorded at 1 s: a 0.25 s burst whose particles live 0.35 s.
    for (const Case c : {Case{1.1f, true, true}, Case{1.4f, false, true}, Case{3.0f, false, false}}) {
        SCOPED_TRACE(c.time);
        ReplaySoundEvents player({OneShot(1.0f, 4242u)});
        player.AdvanceTo(c.time, true);
        ASSERT_EQ(player.ParticlePlayerCount(), 1u);
        engine::ParticleSystem& particles = *player.ParticlePlayerSystem(0);
        EXPECT_EQ(particles.randomSeed, 4242u);
        // Automatic seeding has to be off for the recorded seed to decide how the burst looks.
        EXPECT_FALSE(particles.useAutoRandomSeed);
        EXPECT_EQ(particles.isEmitting(), c.emitting);
        EXPECT_EQ(particles.IsAlive(), c.alive);
        EXPECT_EQ(particles.transform().position(), engine::Vector3(1.0f, 0.0f, 2.0f));
        EXPECT_EQ(particles.stopAction, engine::ParticleSystemStopAction::None) << "the template's Destroy";
        EXPECT_EQ(player.SoundSourceCount(), 0u) << "no clip, no sound";
    }
}

// The sound flag of AdvanceTo governs audio alone. The three stream reports lie 0.1 s apart and
// last 0.15 s each, so they overlap and move the end from 0.15 s to 0.25 s and then to 0.35 s; the
// stream therefore still emits at 0.2 s.
TEST_F(ReplaySoundEventsTest, WithSoundOffParticlesStillPlayAndStreamAudioIsPaused) {
    Event crash = OneShot(0.0f);
    crash.clip = engine::AudioClip::Create("Crash", 2.0f);
    crash.volume = 1.0f;
    ReplaySoundEvents player(
        {crash, Stream(0.0f, 501, 0.15f), Stream(0.1f, 501, 0.15f), Stream(0.2f, 501, 0.15f)});
    // Events at exactly the given time are due. They take particle players in list order, which
    // puts the crash's sparks at index 0 and the stream at index 1.
    player.AdvanceTo(0.0f, false);
    ASSERT_EQ(player.ParticlePlayerCount(), 2u);
    EXPECT_TRUE(player.ParticlePlayerSystem(0)->isEmitting()) << "the crash's sparks";
    EXPECT_EQ(player.SoundSourceCount(), 0u) << "but not its sound";
    engine::AudioSource& scrapeAudio = *player.ParticlePlayerAudio(1);
    EXPECT_TRUE(player.ParticlePlayerSystem(1)->isEmitting());
    EXPECT_FALSE(scrapeAudio.isPlaying());

    // Sound coming on in mid-stream starts the audio of the particle player already in use, with
    // the volume and pitch of the reports.
    player.AdvanceTo(0.1f, true);
    EXPECT_TRUE(scrapeAudio.isPlaying());
    EXPECT_FLOAT_EQ(scrapeAudio.volume, 0.6f);
    EXPECT_FLOAT_EQ(scrapeAudio.pitch, 1.2f);
    player.AdvanceTo(0.2f, false);
    EXPECT_TRUE(scrapeAudio.isPaused());
    EXPECT_TRUE(player.ParticlePlayerSystem(1)->isEmitting());
    // A total of 1 also shows that the crash's sound, passed over at 0 s with sound off, is not
    // made up for once sound is on.
    EXPECT_EQ(registered, 1) << "the stream's audio joins the effect group once";
}

// The stream is reported at 1 s for 4 s, so it ends at 5 s unless the second event, with the same
// id and duration 0, ends it at 2 s. In between the effect travels by itself, without further
// reports.
TEST_F(ReplaySoundEventsTest, AStreamMovesWithItsVelocityAndEndsAtItsEndTimeOrAtAZeroDurationEvent) {
    struct Case {
        const char* name;
        bool stopEvent;
        bool emittingAt2_5;
    };
    for (const Case c : {Case{"runs to its end time", false, true}, Case{"stopped early", true, false}}) {
        SCOPED_TRACE(c.name);
        std::vector<Event> events{Stream(1.0f, 77, 4.0f)};
        if (c.stopEvent) {
            events.push_back(Stream(2.0f, 77, 0.0f));
        }
        ReplaySoundEvents player(std::move(events));
        player.AdvanceTo(1.5f, true);
        ASSERT_EQ(player.ParticlePlayerCount(), 1u);
        engine::ParticleSystem& particles = *player.ParticlePlayerSystem(0);
        engine::AudioSource& audio = *player.ParticlePlayerAudio(0);
        EXPECT_TRUE(particles.isEmitting());
        EXPECT_TRUE(particles.looping);
        EXPECT_EQ(particles.randomSeed, 99u);
        EXPECT_EQ(player.ParticlePlayerStreamId(0), 77);
        // The position follows from the last report alone: z = 10 + 20 x (1.5 - 1.0) = 20.
        EXPECT_EQ(particles.transform().position(), engine::Vector3(0.0f, 0.0f, 20.0f))
            << "10 m + 20 m/s x 0.5 s";
        EXPECT_TRUE(audio.isPlaying());

        player.AdvanceTo(2.5f, true);
        EXPECT_EQ(particles.isEmitting(), c.emittingAt2_5);
        EXPECT_EQ(audio.isPlaying(), c.emittingAt2_5);
        // A particle player whose stream has ended shows stream id 0.
        EXPECT_EQ(player.ParticlePlayerStreamId(0), c.emittingAt2_5 ? 77 : 0);
        // Exactly the end time, 1 + 4 = 5 s, already counts as ended.
        player.AdvanceTo(5.0f, true);
        EXPECT_FALSE(particles.isEmitting());
        EXPECT_EQ(player.ParticlePlayerStreamId(0), 0);
    }
}

// The stream ends at 1.15 s and is first reached at 1.2 s, so no particle player is taken for it.
// A one-shot burst reached after its end does take one.
TEST_F(ReplaySoundEventsTest, AStreamReportSeenOnlyAfterItsEndStartsNothing) {
    ReplaySoundEvents player({Stream(1.0f, 77, 0.15f)});
    player.AdvanceTo(1.2f, true);
    EXPECT_EQ(player.ParticlePlayerCount(), 0u);
}

// All events fall due in the same AdvanceTo, so they compete for places in list order. Those that
// find no place are dropped, and the ones already playing are left alone.
TEST_F(ReplaySoundEventsTest, The33rdParticlePlayerAndThe17thOneShotSoundAreSkipped) {
    std::vector<Event> events;
    for (int i = 0; i < 33; ++i) {
        // Seeds run from 0 to 32, so the seed of a particle player tells which event it serves; 32
        // must not turn up.
        Event event = OneShot(0.0f, static_cast<uint32_t>(i));
        if (i < 17) {
            event.clip = engine::AudioClip::Create("Crash", 2.0f);
            event.volume = 1.0f;
        }
        events.push_back(event);
    }
    // Comes last, when the one-shots have used up the places, to show that a stream does not push
    // out a running burst.
    events.push_back(Stream(0.0f, 12, 1.0f));
    ReplaySoundEvents player(std::move(events));
    player.AdvanceTo(0.0f, true);
    EXPECT_EQ(player.ParticlePlayerCount(), ReplaySoundEvents::kMaxParticlePlayers);
    EXPECT_EQ(player.SoundSourceCount(), ReplaySoundEvents::kMaxSoundSources);
    for (std::size_t i = 0; i < player.ParticlePlayerCount(); ++i) {
        EXPECT_EQ(player.ParticlePlayerSystem(i)->randomSeed, i) << "the first 32 each got a player";
        EXPECT_EQ(player.ParticlePlayerStreamId(i), 0) << "none left for the stream";
    }

    world.Frame(10);  // every burst is over
    // The first player still holds its full set here, and this one nevertheless gets its two: the
    // limit counts for each ReplaySoundEvents by itself.
    ReplaySoundEvents later({OneShot(0.0f), OneShot(0.0f)});
    later.AdvanceTo(0.0f, true);
    world.Frame(10);
    // Both events at 0 s have been passed already, so without this step back the next AdvanceTo
    // would find nothing due and the reuse would go untested. Were finished players not reused,
    // the count would rise from 2 to 4.
    later.Seek(-1.0f);
    later.AdvanceTo(0.0f, true);
    EXPECT_EQ(later.ParticlePlayerCount(), 2u) << "finished players are reused by template";
}

// NextIndex is the number of events at or before the time. For events at 0, 1, 1, 2 and 3 s,
// seeking 1.0 passes both events at 1 s and gives 3, 2.5 gives 4, and from 3.0 on it stays at 5,
// the size of the list.
TEST_F(ReplaySoundEventsTest, SeekFindsTheFirstEventAfterTheTimeAndGoingBackSeeks) {
    std::vector<Event> events;
    for (float time : {0.0f, 1.0f, 1.0f, 2.0f, 3.0f}) {
        events.push_back(OneShot(time));
    }
    ReplaySoundEvents player(std::move(events));
    struct Case {
        float time;
        std::size_t next;
    };
    for (const Case c : {Case{-1.0f, 0}, Case{0.0f, 1}, Case{0.5f, 1}, Case{1.0f, 3}, Case{2.5f, 4},
                         Case{3.0f, 5}, Case{9.0f, 5}}) {
        SCOPED_TRACE(c.time);
        player.Seek(c.time);
        EXPECT_EQ(player.NextIndex(), c.next);
    }

    player.Seek(-1.0f);
    player.AdvanceTo(3.0f, true);
    ASSERT_GT(player.ParticlePlayerCount(), 0u);
    // Earlier than the 3 s reached before, so AdvanceTo has to act as a seek: it stops what is
    // running and moves the index back from 5 to 3.
    player.AdvanceTo(1.5f, true);
    EXPECT_EQ(player.NextIndex(), 3u) << "back to after the two events at 1 s";
    for (std::size_t i = 0; i < player.ParticlePlayerCount(); ++i) {
        EXPECT_FALSE(player.ParticlePlayerSystem(i)->isEmitting()) << "a seek stops everything";
    }
    player.AdvanceTo(2.0f, true);
    EXPECT_EQ(player.NextIndex(), 4u);
}

// Comparisons with NaN are false, so a NaN kept as the last time would hide the next step back.
// Both calls must log an error and leave the index and the last time as they were.
TEST_F(ReplaySoundEventsTest, ATimeThatIsNotANumberIsIgnoredAndGoingBackStillSeeks) {
    ReplaySoundEvents player({OneShot(0.0f), OneShot(1.0f), OneShot(2.0f)});
    player.AdvanceTo(1.5f, true);
    ASSERT_EQ(player.NextIndex(), 2u);
    engine::LogCapture log;
    player.AdvanceTo(std::nanf(""), true);
    // Taken at its word, infinity would pass every event and move the index to 3.
    player.Seek(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ReplaySoundEvents.AdvanceTo"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ReplaySoundEvents.Seek"));
    EXPECT_EQ(player.NextIndex(), 2u);
    // Compared with the 1.5 s kept from before the two bad calls, this is a step back, so only the
    // event at 0 s counts as passed.
    player.AdvanceTo(0.5f, true);
    EXPECT_EQ(player.NextIndex(), 1u) << "still seen as a step back";
}

// Particle players and sound sources are numbered separately, so the stream and the one-shot sound
// are both at index 0. Pausing keeps both sources resumable, whereas StopAll ends them and
// releases the stream id; the references stay usable because stopping does not destroy the
// sources.
TEST_F(ReplaySoundEventsTest, PauseHoldsStreamAndOneShotAudioAndResumeBringsItBack) {
    ReplaySoundEvents player({Stream(0.0f, 5, 3.0f), Sound(0.0f, 2.0f, 1.0f)});
    player.AdvanceTo(0.1f, true);
    engine::AudioSource& stream = *player.ParticlePlayerAudio(0);
    engine::AudioSource& oneShot = *player.SoundSource(0);
    player.SetPlaying(false);
    EXPECT_TRUE(stream.isPaused());
    EXPECT_TRUE(oneShot.isPaused());
    player.SetPlaying(true);
    EXPECT_TRUE(stream.isPlaying());
    EXPECT_TRUE(oneShot.isPlaying());
    player.StopAll();
    EXPECT_FALSE(stream.isPlaying());
    EXPECT_FALSE(oneShot.isPlaying());
    EXPECT_EQ(player.ParticlePlayerStreamId(0), 0);
}

// Covers the three ways to report. RecordParticles takes position and seed from the live system
// and leaves the stream id at 0; RecordCollisionEffect adds the stream id, velocity and duration,
// and the clip, volume and pitch of the audio; RecordSound carries no template.
TEST_F(ReplaySoundEventsTest, ReportsCarryTheEffectAndReachSubscribersOnlyWhileNoReplayPlays) {
    std::vector<Event> heard;
    const auto token =
        ReplaySoundEvents::Recorded::Subscribe([&heard](const Event& event) { heard.push_back(event); });
    engine::GameObject& live = engine::GameObject::Create("Live scrape");
    live.transform().SetPosition(engine::Vector3(4.0f, 0.5f, 6.0f));
    auto& particles = live.AddComponent<engine::ParticleSystem>();
    particles.useAutoRandomSeed = false;
    particles.randomSeed = 31u;
    auto& audio = live.AddComponent<engine::AudioSource>();
    audio.clip = engine::AudioClip::Create("Scrape", 1.0f);
    audio.volume = 0.4f;
    audio.pitch = 1.3f;

    ReplaySoundEvents::RecordParticles(*sparks, particles);
    ReplaySoundEvents::RecordCollisionEffect(*scrape, particles, engine::Vector3(0, 0, 5), 0.15f, &audio);
    // The closing report of a stream: duration 0 and no audio. Without audio the event has no
    // clip, volume 0 and pitch 1.
    ReplaySoundEvents::RecordCollisionEffect(*scrape, particles, engine::Vector3(0, 0, 5), 0.0f, nullptr);
    ReplaySoundEvents::RecordSound(engine::Vector3(1, 2, 3), audio.clip, 0.9f, 1.1f);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].position, engine::Vector3(4.0f, 0.5f, 6.0f));
    EXPECT_EQ(heard[0].seed, 31u);
    EXPECT_EQ(heard[0].particleTemplate.Get(), sparks);
    EXPECT_EQ(heard[0].particleStreamId, 0);
    // The live system's instance id ties together the reports of one effect, so replay can
    // continue the same particle player.
    EXPECT_EQ(heard[1].particleStreamId, particles.GetInstanceID());
    EXPECT_FLOAT_EQ(heard[1].emissionDuration, 0.15f);
    EXPECT_EQ(heard[1].particleVelocity, engine::Vector3(0, 0, 5));
    EXPECT_EQ(heard[1].clip, audio.clip);
    EXPECT_FLOAT_EQ(heard[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(heard[1].pitch, 1.3f);
    EXPECT_EQ(heard[2].clip, nullptr);
    EXPECT_FLOAT_EQ(heard[2].volume, 0.0f);
    EXPECT_FLOAT_EQ(heard[2].pitch, 1.0f);
    EXPECT_EQ(heard[3].particleTemplate.Get(), nullptr);
    EXPECT_EQ(heard[3].position, engine::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(heard[3].pitch, 1.1f);

    {
        // Building a player is enough to suppress recording, even with no events and before any
        // AdvanceTo. Dispose lifts it again while the object still exists.
        ReplaySoundEvents player(std::vector<Event>{});
        EXPECT_TRUE(ReplaySoundEvents::SuppressRecording());
        ReplaySoundEvents::RecordParticles(*sparks, particles);
        ReplaySoundEvents::RecordSound(engine::Vector3(), audio.clip, 1.0f, 1.0f);
        EXPECT_EQ(heard.size(), 4u) << "nothing is recorded while a replay plays";
        player.Dispose();
        EXPECT_FALSE(ReplaySoundEvents::SuppressRecording());
    }
    ReplaySoundEvents::RecordParticles(*sparks, particles);
    EXPECT_EQ(heard.size(), 5u);
    ReplaySoundEvents::Recorded::Unsubscribe(token);
    // Unsubscribing the same token again, or token 0, must do nothing.
    ReplaySoundEvents::Recorded::Unsubscribe(token);
    ReplaySoundEvents::Recorded::Unsubscribe(0);
    ReplaySoundEvents::RecordParticles(*sparks, particles);
    EXPECT_EQ(heard.size(), 5u);
    EXPECT_FALSE(ReplaySoundEvents::Recorded::HasSubscribers());
}

// A replay restarted by building its new player before the old one goes must stay unrecorded.
TEST_F(ReplaySoundEventsTest, RecordingStaysOffUntilTheLastOfOverlappingPlayersIsDisposed) {
    int heard = 0;
    const auto token = ReplaySoundEvents::Recorded::Subscribe([&heard](const Event&) { ++heard; });
    auto first = std::make_unique<ReplaySoundEvents>(std::vector<Event>{});
    auto second = std::make_unique<ReplaySoundEvents>(std::vector<Event>{});
    // Destroys the older player while the newer one lives. Suppression must last, which a plain
    // on/off flag cleared by the first player to go would not ensure.
    first.reset();
    EXPECT_TRUE(ReplaySoundEvents::SuppressRecording());
    EXPECT_TRUE(ReplaySoundEvents::IsPlayingBack());
    ReplaySoundEvents::RecordSound(engine::Vector3(), nullptr, 1.0f, 1.0f);
    EXPECT_EQ(heard, 0);
    // Two Dispose calls and the destructor that follows must release this player's hold on
    // recording once, not three times.
    second->Dispose();
    second->Dispose();
    second.reset();
    EXPECT_FALSE(ReplaySoundEvents::SuppressRecording()) << "each player lets go once";
    EXPECT_FALSE(ReplaySoundEvents::IsPlayingBack());
    ReplaySoundEvents::RecordSound(engine::Vector3(), nullptr, 1.0f, 1.0f);
    EXPECT_EQ(heard, 1);

    // The manual switch and the living players suppress recording independently, and IsPlayingBack
    // reflects the players alone. The fixture's destructor clears the switch.
    ReplaySoundEvents::SetSuppressRecording(true);
    EXPECT_TRUE(ReplaySoundEvents::SuppressRecording()) << "switched off by hand without a player";
    EXPECT_FALSE(ReplaySoundEvents::IsPlayingBack());
    ReplaySoundEvents::Recorded::Unsubscribe(token);
}

// Two threads add and remove subscribers while this thread sends 1000 reports. The subscriber
// present throughout must hear each report, and no subscription of one thread may be lost to a
// change made by the other.
TEST_F(ReplaySoundEventsTest, SubscriptionsFromOtherThreadsWhileReportsRunAreNeitherLostNorDisturbing) {
    int heard = 0;
    const auto staying = ReplaySoundEvents::Recorded::Subscribe([&heard](const Event&) { ++heard; });
    std::atomic<int> kept{0};
    // One list for each thread, so the lists need no lock; they are read only after both threads
    // have been joined.
    std::vector<ReplaySoundEvents::Recorded::Token> keptTokens[2];
    auto churn = [&kept](std::vector<ReplaySoundEvents::Recorded::Token>& tokens) {
        for (int i = 0; i < 200; ++i) {
            const auto token = ReplaySoundEvents::Recorded::Subscribe([&kept](const Event&) { ++kept; });
            // Even rounds keep their subscription and odd rounds drop it at once, so 200 rounds
            // leave 100 per thread.
            if (i % 2 == 0) {
                tokens.push_back(token);
            } else {
                ReplaySoundEvents::Recorded::Unsubscribe(token);
            }
        }
    };
    std::thread first(churn, std::ref(keptTokens[0]));
    std::thread second(churn, std::ref(keptTokens[1]));
    constexpr int kReports = 1000;
    for (int i = 0; i < kReports; ++i) {
        ReplaySoundEvents::RecordSound(engine::Vector3(), nullptr, 1.0f, 1.0f);
    }
    first.join();
    second.join();
    EXPECT_EQ(heard, kReports) << "the staying subscriber heard every report";

    // How many kept subscribers heard the reports above depends on thread timing, so counting
    // starts anew. With both threads joined, one report must reach exactly 2 x 100 subscribers.
    kept = 0;
    ReplaySoundEvents::RecordSound(engine::Vector3(), nullptr, 1.0f, 1.0f);
    EXPECT_EQ(kept.load(), 200) << "each of the two threads kept 100, none lost to the other";
    for (const auto& tokens : keptTokens) {
        for (const auto token : tokens) {
            ReplaySoundEvents::Recorded::Unsubscribe(token);
        }
    }
    ReplaySoundEvents::Recorded::Unsubscribe(staying);
    EXPECT_FALSE(ReplaySoundEvents::Recorded::HasSubscribers());
}

}  // namespace
}  // namespace zephrin
