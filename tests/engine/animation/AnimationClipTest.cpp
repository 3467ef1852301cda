/*
 * Checks how an animation clip answers for its properties at a normalised time, and how it is read
 * from JSON text or from a resource file. The first tests build clips in memory with SetCurve and
 * read them back through Evaluate and EvaluateColor. The later ones go through FromJson, which
 * gives an empty optional and a logged error for input it refuses, and then through Load, which
 * finds the file under the root given to Resources. That root is shared state, so the test that
 * changes it also puts it back. A LogCapture has to exist before the call whose messages it is to
 * collect.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/log/Log.h"
#include "engine/storage/Resources.h"
#include "tests/engine/storage/JsonDamage.h"
#include "tests/engine/storage/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// The curve rises from 0 at time 0 to 4 at time 1, so an expected value is four times the time
// left after wrapping or clamping.
AnimationClip RampClip(WrapMode wrap) {
    AnimationClip clip;
    clip.wrapMode = wrap;
    clip.SetCurve("light.intensity", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 4.0f));
    return clip;
}

TEST(AnimationClipTest, NormalisedTimesWrapOrClampByTheClipsMode) {
    struct Case {
        WrapMode wrap;
        float time;
        float expected;
    };
    // Loop keeps the fractional part, also below zero: -0.25 becomes 0.75 and gives 3, and 7.5
    // becomes 0.5 and gives 2. The end shows the difference between the modes: at exactly 1.0 a
    // loop is back at 0, while a clamp holds the last value, 4.
    const Case cases[] = {
        {WrapMode::Loop, 0.25f, 1.0f}, {WrapMode::Loop, 1.25f, 1.0f},  {WrapMode::Loop, -0.25f, 3.0f},
        {WrapMode::Loop, 1.0f, 0.0f},  {WrapMode::Loop, 7.5f, 2.0f},   {WrapMode::Clamp, 0.5f, 2.0f},
        {WrapMode::Clamp, 1.5f, 4.0f}, {WrapMode::Clamp, -3.0f, 0.0f}, {WrapMode::Clamp, 1.0f, 4.0f},
    };
    for (const Case& c : cases) {
        const AnimationClip clip = RampClip(c.wrap);
        const std::optional<float> value = clip.Evaluate("light.intensity", c.time);
        ASSERT_TRUE(value.has_value());
        EXPECT_NEAR(*value, c.expected, 1e-5f)
            << "time " << c.time << (c.wrap == WrapMode::Loop ? " loop" : " clamp");
    }
}

TEST(AnimationClipTest, MissingPropertiesGiveNothingAndAColourWithoutAlphaIsOpaque) {
    AnimationClip clip = RampClip(WrapMode::Loop);
    EXPECT_FALSE(clip.Evaluate("light.range", 0.5f).has_value());
    EXPECT_FALSE(clip.EvaluateColor("FogColor", 0.5f).has_value());
    clip.SetCurve("FogColor.r", AnimationCurve::Constant(0.0f, 1.0f, 0.2f));
    clip.SetCurve("FogColor.g", AnimationCurve::Constant(0.0f, 1.0f, 0.4f));
    EXPECT_FALSE(clip.HasColor("FogColor")) << "blue is missing";
    clip.SetCurve("FogColor.b", AnimationCurve::Constant(0.0f, 1.0f, 0.6f));
    const std::optional<Color> fog = clip.EvaluateColor("FogColor", 0.3f);
    ASSERT_TRUE(fog.has_value());
    EXPECT_EQ(*fog, Color(0.2f, 0.4f, 0.6f, 1.0f));
    // The names come back in alphabetical order, not in the order they were set: light.intensity
    // was added first and is listed last.
    EXPECT_EQ(clip.propertyNames(),
              (std::vector<std::string>{"FogColor.b", "FogColor.g", "FogColor.r", "light.intensity"}));
}

TEST(AnimationClipTest, AColourNeedsEachOfRedGreenAndBlueAndReadsItsOwnChannels) {
    struct Case {
        const char* missing;
        bool expected;
    };
    // Alpha is the one channel a colour can do without; losing red, green or blue leaves no colour
    // at all.
    const Case cases[] = {{"", true}, {".r", false}, {".g", false}, {".b", false}, {".a", true}};
    for (const Case& c : cases) {
        AnimationClip clip;
        const float values[] = {0.1f, 0.3f, 0.5f, 0.7f};
        const char* suffixes[] = {".r", ".g", ".b", ".a"};
        for (int channel = 0; channel < 4; ++channel) {
            // The std::string on the left makes this a comparison of the characters; two plain
            // char pointers would be compared by address.
            if (std::string(suffixes[channel]) != c.missing) {
                clip.SetCurve(std::string("Sky") + suffixes[channel],
                              AnimationCurve::Constant(0.0f, 1.0f, values[channel]));
            }
        }
        // A neighbour whose name only differs in its end must not be read in its place.
        clip.SetCurve("Sky.x", AnimationCurve::Constant(0.0f, 1.0f, 9.0f));
        // This neighbour has the right ending but a shorter stem. Its 9 is far from the four
        // channel values, so a lookup that picked it up would fail the colour comparison below.
        clip.SetCurve("Sk.r", AnimationCurve::Constant(0.0f, 1.0f, 9.0f));
        const std::optional<Color> sky = clip.EvaluateColor("Sky", 0.5f);
        ASSERT_EQ(sky.has_value(), c.expected) << "missing " << c.missing;
        EXPECT_EQ(clip.HasColor("Sky"), c.expected) << "missing " << c.missing;
        if (sky) {
            const float alpha = std::string(c.missing) == ".a" ? 1.0f : 0.7f;
            EXPECT_EQ(*sky, Color(0.1f, 0.3f, 0.5f, alpha)) << "missing " << c.missing;
        }
    }
    EXPECT_FALSE(AnimationClip().EvaluateColor("", 0.0f).has_value());
}

TEST(AnimationClipTest, JsonKeysAreWrittenInTheAssetsOwnTimeUnit) {
    // Key times are divided by timeSpan, so on a span of 28 the key at 7 lies at normalised time
    // 0.25. The length of 24 is a separate figure in seconds and plays no part in placing keys. A
    // colour key holds its time followed by red, green, blue and alpha.
    const nlohmann::json json = nlohmann::json::parse(R"({
        "name": "Day", "length": 24, "wrapMode": "Loop", "timeSpan": 28, "interpolation": "linear",
        "curves": {"sun.intensity": [[0, 0], [7, 1], [21, 1], [28, 0]]},
        "colors": {"FogColor": [[0, 0, 0, 0.2, 1], [14, 1, 0.8, 0.6, 0.5]]}
    })");
    const std::optional<AnimationClip> clip = AnimationClip::FromJson(json, "Test");
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->name, "Day");
    EXPECT_FLOAT_EQ(clip->length, 24.0f);
    // 3.5 is half way between the keys at 0 and 7, so a straight line from 0 to 1 gives 0.5; a
    // smoothed curve need not.
    EXPECT_NEAR(*clip->Evaluate("sun.intensity", 3.5f / 28.0f), 0.5f, 1e-5f) << "straight between keys";
    EXPECT_NEAR(*clip->Evaluate("sun.intensity", 14.0f / 28.0f), 1.0f, 1e-5f);
    // 7 is half way between the colour keys at 0 and 14: red is (0 + 1) / 2 = 0.5, blue (0.2 +
    // 0.6) / 2 = 0.4 and alpha (1 + 0.5) / 2 = 0.75.
    const Color fog = *clip->EvaluateColor("FogColor", 7.0f / 28.0f);
    EXPECT_NEAR(fog.r, 0.5f, 1e-5f);
    EXPECT_NEAR(fog.b, 0.4f, 1e-5f);
    EXPECT_NEAR(fog.a, 0.75f, 1e-5f);
}

TEST(AnimationClipTest, SmoothKeysPassThroughTheirPoints) {
    // Everything but the curve is left out, so this also pins the defaults: key times count as
    // normalised already, the clip loops and the keys are smoothed.
    const nlohmann::json json = nlohmann::json::parse(R"({"curves": {"x": [[0, 0], [0.3, 2], [1, 1]]}})");
    const std::optional<AnimationClip> clip = AnimationClip::FromJson(json, "Test");
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
    EXPECT_NEAR(*clip->Evaluate("x", 0.3f), 2.0f, 1e-5f);
    // The middle key is the highest of the three, yet its tangent follows the uneven slopes on
    // both sides instead of lying level.
    EXPECT_NE(clip->GetCurve("x")->keys()[1].inTangent, 0.0f) << "smoothed, not flat";
}

TEST(AnimationClipTest, BadClipsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* logged;
    };
    // Each text is well-formed JSON, so parse does not throw and the refusal comes from FromJson.
    // The messages start with the source name handed to it, here "Test". The span of 1e300 fits a
    // double but not a float, whose largest value is about 3.4e38, and is turned down like a
    // negative one.
    const Case cases[] = {
        {R"([1, 2])", "Test: a clip must be a JSON object"},
        {R"({"length": 0})", "Test: length must be a positive number of seconds"},
        {R"({"wrapMode": "PingPong"})", "Test: unknown wrapMode \"PingPong\""},
        {R"({"timeSpan": -1})", "Test: timeSpan must be a positive number"},
        {R"({"interpolation": "step"})", "Test: unknown interpolation \"step\""},
        {R"({"curves": [1]})", "Test: \"curves\" must be an object of properties"},
        {R"({"curves": {"x": []}})", "Test: \"x\" has no keys"},
        {R"({"curves": {"x": [[0, 1, 2]]}})", "Test: a key of \"x\" is not 2 numbers"},
        {R"({"colors": {"c": [[0, 1, 1, "red", 1]]}})", "Test: a key of \"c\" is not 5 numbers"},
        {R"({"curves": {"x": [[0.5, 1], [0.5, 2]]}})", "Test: \"x\" has two keys at one time"},
        {R"({"wrapMode": 3})", "Test: \"wrapMode\" is a whole number, not a text"},
        {R"({"interpolation": ["linear"]})", "Test: \"interpolation\" is a list, not a text"},
        {R"({"length": "24"})", "Test: length must be a positive number of seconds"},
        {R"({"timeSpan": 1e300})", "Test: timeSpan must be a positive number"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a message logged by an earlier one from satisfying the
        // check.
        LogCapture log;
        EXPECT_FALSE(AnimationClip::FromJson(nlohmann::json::parse(c.json), "Test").has_value()) << c.json;
        EXPECT_TRUE(log.Has(LogLevel::Error, c.logged)) << c.json;
    }
}

// A wrapMode or interpolation of the wrong type refuses the whole clip. A wrong name is logged as
// an error too, but the clip is still built, with an empty name and its other fields read as
// usual.
TEST(AnimationClipTest, ANameThatIsNotATextOnlyCostsTheName) {
    LogCapture log;
    const std::optional<AnimationClip> clip =
        AnimationClip::FromJson(nlohmann::json::parse(R"({"name": {"en": "Day"}, "length": 2})"), "Test");
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->name, "");
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Test: \"name\" is an object, not a text"));
}

/// The packaged sky clip, damaged every way a file can be: never a crash, always a logged error,
/// and the huge ones refused by their size before a byte is read.
TEST(AnimationClipTest, EveryDamageOfTheSkyClipIsLogged) {
    const std::string good = testing::ReadText(ZEPHRIN_SOURCE_DIR "/assets/Sky/DayNightSky.json");
    ASSERT_FALSE(good.empty());
    std::vector<testing::JsonDamage> damages = testing::DamagesOf(good);
    // The loop variable is a non-const reference so that the large texts can be moved into the
    // list instead of being copied.
    for (testing::JsonDamage& huge : testing::HugeDamages()) {
        damages.push_back(std::move(huge));
    }
    testing::TempFolder root;
    // From here on the checks are EXPECT, which carry on after a failure, so the reset of this
    // shared root at the end is still reached.
    Resources::SetRoot(root.Path());
    for (const testing::JsonDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        testing::WriteText(root / "Sky" / "DayNightSky.json", damage.text);
        LogCapture log;
        const std::optional<AnimationClip> clip = AnimationClip::Load("Sky/DayNightSky");
        // Only the error is required here, not a refusal, because some damage, such as a name of
        // the wrong type, still leaves a usable clip.
        EXPECT_GE(log.Count(LogLevel::Error), 1u);
        // The huge texts are recognised by their size: 50 MiB (52428800 bytes) against a limit of
        // 32 MiB (33554432 bytes).
        if (damage.text.size() == testing::kHugeDamageBytes) {
            EXPECT_FALSE(clip.has_value());
            EXPECT_TRUE(log.Contains(LogLevel::Error, "is 52428800 bytes, more than the limit of 33554432"));
        }
    }
    // The undamaged text goes through the same folder and path and logs no error, which shows that
    // the errors above came from the damage and not from the setup.
    testing::WriteText(root / "Sky" / "DayNightSky.json", good);
    LogCapture log;
    EXPECT_TRUE(AnimationClip::Load("Sky/DayNightSky").has_value());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    Resources::SetRoot({});
}

TEST(AnimationClipTest, AMissingResourceIsLogged) {
    LogCapture log;
    EXPECT_FALSE(AnimationClip::Load("Sky/NoSuchClip").has_value());
    EXPECT_TRUE(log.Has(LogLevel::Error, "AnimationClip.Load: Sky/NoSuchClip: no such resource"));
}

}  // namespace
}  // namespace engine
