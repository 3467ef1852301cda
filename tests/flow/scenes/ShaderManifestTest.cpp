/*
 * Checks how the shader list is read into the shader registry, from the packaged file, from text
 * written here and from damaged copies of the file. Load and Register return how many shaders they
 * registered, and the tests compare that number with what Shader::Find gives and with the errors
 * logged. The registry and the resource root are shared by the whole process, so the fixture
 * clears the one and restores the other around each test.
 */
#include "flow/scenes/ShaderManifest.h"

#include "camera/blur/WheelGeometryBlurCamera.h"
#include "car/templates/CarTemplateBuilder.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/storage/Resources.h"
#include "tests/engine/storage/JsonDamage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zephrin {
namespace {

class ShaderManifestTest : public ::testing::Test {
protected:
    // Clearing at both ends keeps a shader registered by an earlier test from being found here,
    // and this test's shaders from reaching later ones.
    ShaderManifestTest() { engine::Shader::ClearRegistry(); }
    ~ShaderManifestTest() override {
        engine::Shader::ClearRegistry();
        engine::Resources::SetRoot(root_);
    }

    engine::LogCapture log;

private:
    // Initialised before the constructor body and the test body run, so it holds the root from
    // before a test changes it.
    std::filesystem::path root_ = engine::Resources::Root();
};

TEST_F(ShaderManifestTest, ThePackagedListHasTheWheelShadersAndTheWheelBlursThree) {
    engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
    EXPECT_GE(ShaderManifest::Load(), 4u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    for (const char* name : {CarTemplateBuilder::kRimShaderName, WheelGeometryBlurCamera::kSampleShaderName,
                             WheelGeometryBlurCamera::kCompositeShaderName,
                             WheelGeometryBlurCamera::kMotionProxyShaderName}) {
        EXPECT_NE(engine::Shader::Find(name), nullptr) << name;
    }
    // The blur draws two passes of each of the sample and composite shaders.
    EXPECT_EQ(engine::Shader::Find(WheelGeometryBlurCamera::kSampleShaderName)->passCount(), 2);
    EXPECT_EQ(engine::Shader::Find(WheelGeometryBlurCamera::kCompositeShaderName)->passCount(), 2);
}

TEST_F(ShaderManifestTest, BadEntriesAreLoggedAndLeftOutAndTheRestRegistered) {
    const std::string text = R"({"shaders": [
        {"name": "A", "passes": ["P0", "P1"]},
        {"name": "NoPasses"},
        {"passes": ["P0"]},
        {"name": ""},
        {"name": "BadPass", "passes": ["P0", 3]},
        {"name": "PassesNotAList", "passes": "P0"},
        7
    ]})";
    // Only A and NoPasses get in. Absent passes mean a shader with none, but passes of the wrong
    // form refuse the whole entry: BadPass is not registered with its good P0 alone. The other
    // five entries log one error each.
    EXPECT_EQ(ShaderManifest::Register(text), 2u);
    ASSERT_NE(engine::Shader::Find("A"), nullptr);
    EXPECT_EQ(engine::Shader::Find("A")->GetPassName(1), "P1");
    ASSERT_NE(engine::Shader::Find("NoPasses"), nullptr);
    EXPECT_EQ(engine::Shader::Find("NoPasses")->passCount(), 0);
    for (const char* left : {"BadPass", "PassesNotAList"}) {
        EXPECT_EQ(engine::Shader::Find(left), nullptr) << left;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 5u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has an entry without a name and pass names"));
}

TEST_F(ShaderManifestTest, AListThatIsNoListRegistersNothing) {
    for (const char* text : {"", "[]", R"({"shaders": {}})", R"({"other": []})", "{not json"}) {
        EXPECT_EQ(ShaderManifest::Register(text), 0u) << text;
    }
    // The fixture's log runs through the whole loop, so five texts with one error each add up to
    // five.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 5u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ShaderManifest: Settings/Shaders holds no shaders list"));
}

TEST_F(ShaderManifestTest, AMissingListIsLogged) {
    // A folder without the list, so that Load finds no file instead of a bad one.
    engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/tests");
    EXPECT_EQ(ShaderManifest::Load(), 0u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ShaderManifest: Settings/Shaders is missing"));
}

/// The packaged shader list, damaged every way a file can be: no crash, always a logged error,
/// and nothing registered from one that cannot be read or is over the size limit.
TEST_F(ShaderManifestTest, EveryDamageOfThePackagedListIsLogged) {
    engine::testing::ForEachDamagedResource(
        std::string(ShaderManifest::kPath),
        [](const engine::testing::JsonDamage& damage, engine::testing::DamageScope scope) {
            SCOPED_TRACE(damage.name);
            // Each damage starts with an empty registry and its own log, which hides the fixture's
            // member of the same name.
            engine::Shader::ClearRegistry();
            engine::LogCapture log;
            const std::size_t registered = ShaderManifest::Load();
            EXPECT_GE(log.Count(engine::LogLevel::Error), 1u);
            // A damaged list that can still be read may register its good entries, so zero is
            // asked only of an unreadable one.
            if (scope.unreadable) {
                EXPECT_EQ(registered, 0u);
            }
            if (scope.huge) {
                EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                         "is 52428800 bytes, more than the limit of 33554432"));
                EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "is missing"))
                    << "it is there, only too large";
            }
        });
}

}  // namespace
}  // namespace zephrin
