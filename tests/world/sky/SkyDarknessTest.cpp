/*
 * Checks how the time of day turns into darkness, and who gets to know of it. DayNightCycle takes
 * the hour, samples the sky clip and publishes DayTime; light listeners and this fixture's log
 * receive it, while Get_IsDark lets anyone ask directly. Ambient carries the animated colours on
 * into lighting, fog and dome materials, and the last tests turn the sky relative to a car. Most
 * tests run Initialize first, since the sky answers questions only after its start-up routine.
 */
#include "world/sky/Ambient.h"
#include "world/sky/DayNightCycle.h"
#include "world/sky/DayTimeListener.h"

#include "engine/animation/AnimationClip.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "tests/world/sky/SkyFixture.h"

#include <functional>
#include <vector>

namespace zephrin {
namespace {

using engine::LogLevel;

class SkyDarknessTest : public testing::SkyFixture {
protected:
    SkyDarknessTest() {
        // The base fixture has already reset the hub and the sky is already built, so this
        // subscription survives until the base destructor resets the hub again. It logs the value
        // of each DayTime message in order of arrival.
        DataRouter::Subscribe(
            DataType::DayTime,
            DataRouter::ObserverCallback::FromFunction(
                this, [this] { published.push_back(DataRouter::GetData<bool>(DataType::DayTime)); },
                "DayTimeLog"));
    }

    // The question carries a callback, and whoever answers calls it during Publish. The callback
    // holds a reference to a local, so an answer has to come before Publish returns; an empty
    // result means that nobody answered.
    std::optional<bool> Ask() {
        std::optional<bool> answer;
        DataRouter::Publish(DataType::Get_IsDark,
                            std::function<void(bool)>([&answer](bool dark) { answer = dark; }));
        return answer;
    }

    engine::Light& AddLight(const char* name, bool enabled) {
        auto& light = engine::GameObject::Create(name).AddComponent<engine::Light>();
        light.SetEnabled(enabled);
        return light;
    }

    // Built after the base class has opened the progress store and reset the hub, but not started:
    // tests that need the start-up routine call Initialize themselves.
    DayNightCycle& sky = SkyBuilder::Build();
    std::vector<bool> published;
};

TEST_F(SkyDarknessTest, TheSkyClipIsADayLongLoopDrivingTheSunAndEveryAmbientColour) {
    const std::optional<engine::AnimationClip> clip = engine::AnimationClip::Load(sky.skyClip);
    ASSERT_TRUE(clip.has_value());
    EXPECT_FLOAT_EQ(clip->length, 24.0f) << "in step with the stored hours at speed 24 / day length";
    EXPECT_EQ(clip->wrapMode, engine::WrapMode::Loop);
    EXPECT_TRUE(clip->HasCurve("sun.intensity"));
    for (const char* colour : {"AmbientLightColor", "FogColor", "SkyBGColor", "HorizonColor", "HorizonColor2",
                               "BackColor", "CloudsColor"}) {
        EXPECT_TRUE(clip->HasColor(colour)) << colour;
        const engine::Color start = *clip->EvaluateColor(colour, 0.0f);
        // Sampled just short of the end, because a looping clip could wrap at the end itself and
        // compare the start colour with itself.
        const engine::Color end = *clip->EvaluateColor(colour, 0.99999f);
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_NEAR(start[channel], end[channel], 1e-4f) << colour << " loops seamlessly";
        }
    }
}

TEST_F(SkyDarknessTest, TheSkyClipKeepsTheSunUpFromSixToTwenty) {
    struct Case {
        float hours;
        bool dark;
    };
    // The pairs 5.9 and 6.1, 19.9 and 20.1 pin each switch to within 0.1 h. The last two rows show
    // that hours beyond 24 count as night too.
    const Case cases[] = {{2.0f, true},   {5.9f, true},  {6.1f, false}, {12.0f, false},
                          {19.9f, false}, {20.1f, true}, {25.0f, true}, {27.9f, true}};
    Initialize(sky);
    for (const Case& c : cases) {
        sky.SetTimeOfDay(c.hours);
        EXPECT_EQ(sky.IsDark(), c.dark) << c.hours;
        EXPECT_EQ(sky.sunFlare.front()->enabled(), !c.dark) << c.hours << ": the flare shows by day only";
    }
}

TEST_F(SkyDarknessTest, ForcedSetsAlwaysPublishAndRefreshesOnlyWhenDarknessChanges) {
    Initialize(sky);
    EXPECT_EQ(published, (std::vector<bool>{true})) << "the restored 2 h";
    published.clear();
    sky.SetTimeOfDay(12.0f);
    sky.SetTimeOfDay(12.5f);
    EXPECT_EQ(published, (std::vector<bool>{false, false}))
        << "a forced set publishes though nothing changed";

    published.clear();
    sky.SetDayDuration(28.0f);  // an hour a second
    // This forced set publishes as well, so the log is cleared again afterwards and holds only
    // what the running clock causes.
    sky.SetTimeOfDay(19.0f);
    published.clear();
    // Frames last 0.02 s, so 50 of them make one second, which is one hour at this day length.
    world.Frame(50);  // to 20 h: still light
    EXPECT_TRUE(published.empty());
    world.Frame(50);  // to 21 h
    EXPECT_EQ(published, (std::vector<bool>{true})) << "once, at the first refresh after dusk";
    // Two more hours of darkness, from 21 h to 23 h, bring no further message.
    world.Frame(100);
    EXPECT_EQ(published, (std::vector<bool>{true}));
}

TEST_F(SkyDarknessTest, DarknessIsAnsweredOnlyOnceStartUpSubscribedAndNotAfterTheSkyIsGone) {
    // The hour can be set before start-up, but setting it doesn't make the sky answer.
    sky.SetTimeOfDay(3.0f);
    EXPECT_FALSE(Ask().has_value()) << "nobody answers before start-up";
    Initialize(sky);
    sky.SetTimeOfDay(3.0f);
    EXPECT_EQ(Ask(), std::optional<bool>(true));
    sky.SetTimeOfDay(10.0f);
    EXPECT_EQ(Ask(), std::optional<bool>(false));
    engine::Destroy(sky.gameObject());
    world.Frame();
    EXPECT_FALSE(Ask().has_value());
}

TEST_F(SkyDarknessTest, LightListenersAskAtCreationAndFollowEveryChange) {
    sky.SetTimeOfDay(12.0f);
    engine::Light& early = AddLight("Early", true);
    engine::GameObject& earlyLamp = engine::GameObject::Create("EarlyLamp");
    // The listener asks for the darkness as soon as its object becomes active, so the lights are
    // filled in while it is still inactive.
    earlyLamp.SetActive(false);
    earlyLamp.AddComponent<DayTimeListener>().lights = {engine::Ref<engine::Light>(early)};
    earlyLamp.SetActive(true);
    EXPECT_TRUE(early.enabled()) << "nobody answered, so the light stays as it is by day";

    Initialize(sky);
    sky.SetTimeOfDay(12.0f);
    EXPECT_FALSE(early.enabled()) << "the next DayTime switches it";

    engine::Light& late = AddLight("Late", true);
    engine::GameObject& lateLamp = engine::GameObject::Create("LateLamp");
    lateLamp.SetActive(false);
    // The empty second reference shows that the listener passes over a light that is not there.
    lateLamp.AddComponent<DayTimeListener>().lights = {engine::Ref<engine::Light>(late), {}};
    lateLamp.SetActive(true);
    EXPECT_FALSE(late.enabled()) << "the sky answered at creation: day";

    sky.SetTimeOfDay(23.0f);
    EXPECT_TRUE(early.enabled());
    EXPECT_TRUE(late.enabled());

    // The light sits on an object of its own, so it outlives the lamp and can still show whether
    // the listener reacted. It was switched on at 23 h; going off at 12 h therefore proves that
    // the message arrived.
    earlyLamp.SetActive(false);
    sky.SetTimeOfDay(12.0f);
    EXPECT_FALSE(early.enabled()) << "a disabled listener still listens";
    engine::Destroy(earlyLamp);
    world.Frame();
    // A living listener would switch the light on at this hour, as it did before.
    sky.SetTimeOfDay(23.0f);
    EXPECT_FALSE(early.enabled()) << "a destroyed one does not";
    EXPECT_TRUE(late.enabled());
}

TEST_F(SkyDarknessTest, TheAmbientPushesTheAnimatedColoursIntoLightFogAndDome) {
    Initialize(sky);
    sky.SetTimeOfDay(12.0f);
    Ambient& ambient = *sky.Ambient->GetComponent<Ambient>();
    ASSERT_TRUE(ambient.resolved());
    // Held by reference, so the checks after the later change to 2 h read the new values; the noon
    // colour below is a copy and stays.
    const SkyLighting& lighting = ambient.lighting();
    EXPECT_EQ(lighting.ambientMode, AmbientMode::Trilight);
    const engine::Color noon = ambient.AmbientLightColor;
    EXPECT_GT(noon.r, 0.9f) << "the clip's midday light";
    // The sky gets a quarter of the light colour, the equator half of that and the ground a tenth
    // of it: a channel of 1.0 gives 0.25, 0.125 and 0.025.
    EXPECT_EQ(lighting.ambientSkyColor, noon * 0.25f);
    EXPECT_EQ(lighting.ambientEquatorColor, noon * 0.25f * 0.5f);
    EXPECT_EQ(lighting.ambientGroundColor, noon * 0.25f * 0.1f);
    EXPECT_TRUE(lighting.fog);
    EXPECT_EQ(lighting.fogMode, FogMode::ExponentialSquared);
    EXPECT_EQ(lighting.fogColor, ambient.FogColor);
    EXPECT_FLOAT_EQ(lighting.fogEndDistance, SkyBuilder::kMinimumFogEndM);
    // The fog starts behind the viewer, at minus a tenth of its end distance: an end of 1000 m
    // would give a start of -100 m.
    EXPECT_FLOAT_EQ(lighting.fogStartDistance, -SkyBuilder::kMinimumFogEndM / 10.0f);

    const auto& dome = ambient.SkyBG->GetComponent<engine::Renderer>()->sharedMaterials;
    EXPECT_EQ(dome[0]->color, ambient.SkyBGColor);
    EXPECT_EQ(dome[1]->color, ambient.HorizonColor);
    EXPECT_EQ(dome[2]->color, ambient.HorizonColor2);
    EXPECT_EQ(ambient.Back->GetComponent<engine::Renderer>()->sharedMaterial()->color, ambient.BackColor);
    const auto clouds = ambient.Clouds->GetComponent<engine::Renderer>()->sharedMaterial();
    EXPECT_EQ(clouds->GetColor(Ambient::kEmissionColorProperty), ambient.CloudsColor);

    sky.SetTimeOfDay(2.0f);
    EXPECT_LT(ambient.AmbientLightColor.r, 0.2f) << "night";
    EXPECT_EQ(lighting.ambientSkyColor, ambient.AmbientLightColor * 0.25f);
    EXPECT_EQ(dome[0]->color, ambient.SkyBGColor);
}

TEST_F(SkyDarknessTest, AnAmbientWithoutItsMaterialsDoesNothing) {
    engine::GameObject& object = engine::GameObject::Create("HalfSky");
    Ambient& ambient = object.AddComponent<Ambient>();
    // Only the stars are linked. Setup then can't resolve the ambient, and Apply has to leave the
    // lighting mode and the rotation at their defaults.
    ambient.Stars = engine::Ref<engine::GameObject>(engine::GameObject::Create("Stars", object.transform()));
    ambient.Setup();
    ambient.Apply();
    EXPECT_FALSE(ambient.resolved());
    EXPECT_EQ(ambient.lighting().ambientMode, AmbientMode::Skybox);
    EXPECT_EQ(object.transform().rotation(), engine::Quaternion::identity);
}

// Drops the height so that angles compare compass headings only; otherwise a high midday sun would
// be far from any horizontal direction.
engine::Vector3 Flat(engine::Vector3 v) {
    return engine::Vector3(v.x, 0.0f, v.z);
}

TEST_F(SkyDarknessTest, TurningBringsTheSunOrMoonInFrontOfOrBehindTheCarWithinTheSpread) {
    Initialize(sky);
    Ambient& ambient = *sky.Ambient->GetComponent<Ambient>();
    const engine::Vector3 carForward = engine::Vector3::Normalize({1.0f, 0.0f, 1.0f});
    struct Case {
        float hours;
        bool inFront;
        float halfSpreadDeg;
    };
    // The angle is measured from the wanted direction, forward or backward. In front allows 70
    // degrees to each side, behind 110, so the two sectors of 140 and 220 degrees together fill
    // the circle.
    for (const Case c : {Case{12.0f, true, 70.0f}, Case{12.0f, false, 110.0f}, Case{2.0f, true, 70.0f}}) {
        sky.SetTimeOfDay(c.hours);
        for (int seed = 0; seed < 20; ++seed) {
            // The turn has a random part; fixed seeds make each of the 20 draws repeatable, and
            // the seed is named when one fails.
            engine::Random::InitState(seed);
            ASSERT_TRUE(sky.TurnSkyToward(carForward, c.inFront));
            // The moon is an object, so its direction runs from the centre of the sky to its
            // position. The sun is a light shining toward the scene, so it is seen opposite to its
            // forward direction.
            const engine::Vector3 seen =
                sky.IsDark() ? ambient.Moon->transform().position() - ambient.transform().position()
                             : -sky.sun->transform().forward();
            const engine::Vector3 wanted = c.inFront ? carForward : -carForward;
            EXPECT_LE(engine::Vector3::Angle(Flat(seen), wanted), c.halfSpreadDeg + 0.01f)
                << c.hours << " h, seed " << seed;
        }
    }
}

TEST_F(SkyDarknessTest, AVerticalDirectionLeavesTheSkyAsItWas) {
    Initialize(sky);
    const engine::Quaternion before = sky.Ambient->transform().rotation();
    EXPECT_FALSE(sky.TurnSkyTowardFront(engine::Vector3::up));
    // Not exactly vertical, but a horizontal part of 0.001 is still too short to count as a
    // heading.
    EXPECT_FALSE(sky.TurnSkyToward(engine::Vector3(0.001f, -1.0f, 0.0f), false));
    EXPECT_EQ(sky.Ambient->transform().rotation(), before);
    sky.sun = {};
    EXPECT_FALSE(sky.TurnSkyTowardFront(engine::Vector3::forward)) << "no sun, nothing to turn toward";
}

}  // namespace
}  // namespace zephrin
