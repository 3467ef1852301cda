/*
 * Checks what the blur camera adds to a rendered frame and what it leaves behind afterwards. The
 * Describe overloads turn a recorded command list into lines of text, and ExpectedList builds the
 * same lines for a given sample count, so whole lists are compared in order. Other tests read
 * single commands by index, which relies on the layout ExpectedList spells out. Most cases add the
 * blur camera, spin the wheel, render, and then inspect the list or the frame's draw records.
 */
#include "tests/camera/blur/WheelBlurScene.h"

#include "engine/render/CommandList.h"
#include "engine/render/Light.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/RenderTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zephrin {
namespace {

using engine::RenderCommand;
using engine::RenderTargetId;
using engine::Vector3;
using Type = engine::RenderCommand::Type;

// Gives one line per command, holding only the parts the tests compare. Matrices, float values and
// formats are left out, so tests check those on the command itself.
std::string Describe(const RenderCommand& command) {
    switch (command.type) {
        case Type::GetTemporaryRT:
            return "get " + command.name + " " + std::to_string(command.width) + "x" +
                   std::to_string(command.height) + " depth " + std::to_string(command.depthBits);
        case Type::ReleaseTemporaryRT:
            return "release " + command.name;
        case Type::SetRenderTarget:
            // Any colour target that is not a temporary texture is printed as camera.
            return "target " +
                   (command.target.kind == RenderTargetId::Kind::Temporary ? command.target.name : "camera") +
                   (command.depthTarget.kind == RenderTargetId::Kind::CameraDepth ? " + camera depth" : "");
        case Type::ClearRenderTarget:
            return std::string("clear") + (command.clearDepth ? " depth" : "") +
                   (command.clearColor ? " colour" : "");
        case Type::SetGlobalFloat:
            return "set " + command.name;
        case Type::EnableShaderKeyword:
            return "enable " + command.name;
        case Type::DisableShaderKeyword:
            return "disable " + command.name;
        case Type::DrawMesh:
            return "draw " + command.material->name + " pass " + std::to_string(command.pass);
        case Type::Blit:
            return "blit " + command.source.name + " to " +
                   (command.target.kind == RenderTargetId::Kind::Temporary ? command.target.name : "camera") +
                   " pass " + std::to_string(command.pass);
    }
    // Command types without a case end up here, so an unexpected one shows as a mismatching line
    // instead of being dropped.
    return "?";
}

std::vector<std::string> Describe(const engine::CommandList& list) {
    std::vector<std::string> lines;
    for (const RenderCommand& command : list.commands()) {
        lines.push_back(Describe(command));
    }
    return lines;
}

// Lists the commands for one wheel with a single rim: 6 opening lines, 6 for each sample and 5
// closing ones, so 8 samples make 6 + 48 + 5 = 59. Shadows add 2 more. The accumulation texture is
// half the camera's 1920x1080 in each direction.
std::vector<std::string> ExpectedList(int samples, bool shadows) {
    std::vector<std::string> lines{
        "get _WheelBlurSampleColor 1920x1080 depth 24",
        "get _WheelBlurAccumulation 960x540 depth 0",
        "target _WheelBlurAccumulation",
        "clear colour",
        "set _WheelBlurSampleWeight",
        "set _WheelBlurSceneDepthBias",
    };
    // The keyword takes index 6 and moves the samples back by one. It has to be on before the
    // first rim draw and is switched off again after the last sample.
    if (shadows) {
        lines.push_back("enable _MAIN_LIGHT_SCREEN_SHADOWS");
    }
    // Each sample clears and redraws the same texture, then blits it into the accumulation, which
    // is cleared only once, before the loop.
    for (int i = 0; i < samples; ++i) {
        lines.insert(lines.end(),
                     {"target _WheelBlurSampleColor", "clear depth colour", "draw Car/Rim pass 0",
                      "draw Car/Rim pass 2", "draw Hidden/WheelGeometryBlur/DepthOnly pass 0",
                      "blit _WheelBlurSampleColor to _WheelBlurAccumulation pass 0"});
    }
    if (shadows) {
        lines.push_back("disable _MAIN_LIGHT_SCREEN_SHADOWS");
    }
    // The last draw writes to the camera's own depth, so it comes after the composite and before
    // the textures are released.
    lines.insert(lines.end(), {"blit _WheelBlurAccumulation to camera pass 1", "target camera + camera depth",
                               "draw Hidden/WheelGeometryBlur/DepthOnly pass 1",
                               "release _WheelBlurSampleColor", "release _WheelBlurAccumulation"});
    return lines;
}

// Returns the signed turn about X in degrees, from the cross and dot products of the two offsets
// in the YZ plane. With now at (0, 0.3, 0) and moved at (0, 0, -0.3) it is atan2(-0.09, 0), which
// is -90. The rim must sit off the pivot, or both offsets vanish and there is no angle to measure.
float RotationBetweenDegrees(const engine::Matrix4x4& pose, Vector3 pivot, Vector3 rimAt) {
    // Where the rim's origin went, seen from the pivot, against where it is (both about the X axis).
    const Vector3 moved = pose.MultiplyPoint3x4(Vector3::zero) - pivot;
    const Vector3 now = rimAt - pivot;
    return std::atan2(moved.z * now.y - moved.y * now.z, moved.y * now.y + moved.z * now.z) * 57.29578f;
}

class WheelBlurCamera : public ::testing::Test {
protected:
    testing::WheelBlurScene scene;
};

// 600 rpm at 60 frames a second with a 180-degree shutter: 600 * 6 / 60 * 0.5 = 30 degrees.
TEST_F(WheelBlurCamera, ASpinningWheelIsDrawnAtEightRotationsOverThirtyDegrees) {
    WheelGeometryBlurCamera& blur = scene.AddBlur();
    scene.SpinWheel(600.0f);
    // The angles below hold only at this speed, so the test stops here if the wheel has not
    // settled.
    ASSERT_NEAR(scene.wheel->rpm(), 600.0f, 0.01f);
    scene.camera->Render();

    ASSERT_TRUE(blur.commandList());
    EXPECT_EQ(blur.commandList()->name, "Wheel Geometry Motion Blur");
    EXPECT_EQ(Describe(*blur.commandList()), ExpectedList(8, false));
    ASSERT_EQ(blur.wheelDrawCount(), 1u);
    EXPECT_NEAR(blur.wheelDrawPool()[0].angle, 30.0f, 1e-3f);

    const auto& commands = blur.commandList()->commands();
    // Index 4 is the sample weight. Eight samples of 1/8 add up to 1, so the blurred rim keeps its
    // brightness.
    EXPECT_FLOAT_EQ(commands[4].value, 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(commands[5].value, 0.015f);
    EXPECT_EQ(commands[0].format, engine::RenderTextureFormat::DefaultHDR);
    EXPECT_EQ(commands[0].filter, engine::FilterMode::Bilinear);
    // Sample i turns the rim back by 30 * i / 7 degrees about the pivot's X axis.
    const Vector3 pivot = scene.pivot->transform().position();
    const Vector3 rimAt = scene.rim->transform().position();
    for (int i = 0; i < 8; ++i) {
        // Skips the 6 opening commands and 6 for each earlier sample. Offset 2 is the first colour
        // draw and offset 4 the depth draw, so sample 7 has its colour at 6 + 42 + 2 = 50. This
        // holds only without the shadow keyword.
        const RenderCommand& colour = commands[6 + 6 * static_cast<std::size_t>(i) + 2];
        const RenderCommand& depth = commands[6 + 6 * static_cast<std::size_t>(i) + 4];
        SCOPED_TRACE(i);
        // Eight samples span seven gaps, hence the division by 7: sample 0 is the present pose and
        // sample 7 lies the full 30 degrees back.
        EXPECT_NEAR(RotationBetweenDegrees(colour.matrix, pivot, rimAt),
                    -30.0f * static_cast<float>(i) / 7.0f, 1e-2f);
        // Colour and depth must share one pose, or the sample's depth would not cover the pixels
        // its colour was drawn to.
        EXPECT_EQ(colour.matrix, depth.matrix);
        EXPECT_EQ(colour.properties.GetVector("_WheelBlurAdditionalLightDirection"),
                  engine::Vector4(0, 1, 0, 0));
    }
    // The last two commands are releases, so the third from the end is the depth draw. It uses the
    // rim's present position, not one of the turned poses.
    const RenderCommand& finalDepth = commands[commands.size() - 3];
    EXPECT_LT((finalDepth.matrix.MultiplyPoint3x4(Vector3::zero) - rimAt).magnitude(), 1e-4f);
}

TEST_F(WheelBlurCamera, TheRenderedFrameShowsTheBlurAndTheProxiesInsteadOfTheRealRim) {
    WheelGeometryBlurCamera& blur = scene.AddBlur();
    scene.SpinWheel(600.0f);
    scene.camera->Render();

    int rimDraws = 0;
    int proxyDraws = 0;
    int listRecords = 0;
    // Each record is counted once, and command list records are sorted out first. The rim and
    // proxy counts therefore cover only what is drawn outside the blur's own list.
    for (const engine::RenderRecord& record : scene.camera->lastFrame()) {
        if (record.phase == engine::RenderRecord::Phase::CommandList) {
            EXPECT_EQ(record.listName, "Wheel Geometry Motion Blur");
            ++listRecords;
        } else if (record.renderer.Get() == scene.rim) {
            ++rimDraws;
        } else if (record.command.material == blur.motionProxyMaterial()) {
            ++proxyDraws;
        }
    }
    EXPECT_GT(listRecords, 0);
    EXPECT_EQ(rimDraws, 0) << "the real rim only casts its shadow";
    // There is one proxy for each of the eight samples.
    EXPECT_EQ(proxyDraws, 8);
    ASSERT_EQ(blur.motionProxies().size(), 8u);
    EXPECT_EQ(blur.motionProxies()[0].object->name(), "Wheel Blur Force No Motion Proxy");

    // After the render everything is back.
    EXPECT_EQ(scene.rim->shadowCastingMode, engine::ShadowCastingMode::On);
    EXPECT_TRUE(scene.rim->enabled());
    EXPECT_FALSE(blur.restorePending());
    // The proxies stay in the pool after the render but are switched off.
    for (const auto& proxy : blur.motionProxies()) {
        EXPECT_FALSE(proxy.meshRenderer->enabled());
    }
    // Unlike the shadow mode, this setting is not put back after the render.
    EXPECT_EQ(scene.rim->motionVectorGenerationMode, engine::MotionVectorGenerationMode::ForceNoMotion);
}

TEST_F(WheelBlurCamera, AStillWheelIsDrawnOnceWithFullWeight) {
    WheelGeometryBlurCamera& blur = scene.AddBlur();
    // The wheel is not driven here, so the angle is zero and one sample with weight 1 / 1 is
    // enough.
    scene.world.Frame();
    scene.camera->Render();
    EXPECT_EQ(Describe(*blur.commandList()), ExpectedList(1, false));
    EXPECT_FLOAT_EQ(blur.commandList()->commands()[4].value, 1.0f);
    EXPECT_EQ(blur.GetSampleCount(), 1);
}

// The flags tell which shaders are registered at the start, and name labels the case in a failure
// message.
struct MissingShader {
    const char* name;
    bool sample;
    bool composite;
    bool proxy;
};

TEST(WheelBlurCameraShaders, AMissingShaderLeavesTheWheelsDrawnNormally) {
    const MissingShader cases[] = {
        {"sample", false, true, true}, {"composite", true, false, true}, {"motion proxy", true, true, false}};
    for (const MissingShader& missing : cases) {
        SCOPED_TRACE(missing.name);
        // The scene starts without blur shaders, so the next line alone decides which of them the
        // camera can find.
        testing::WheelBlurScene scene(false);
        testing::WheelBlurScene::RegisterBlurShaders(missing.sample, missing.composite, missing.proxy);
        WheelGeometryBlurCamera& blur = scene.AddBlur();
        scene.SpinWheel(600.0f);
        scene.camera->Render();
        // Both outcomes are allowed: no list at all or an empty one. The null check has to come
        // first, as the second half dereferences the list.
        EXPECT_TRUE(!blur.commandList() || blur.commandList()->commands().empty());
        int rimDraws = 0;
        for (const engine::RenderRecord& record : scene.camera->lastFrame()) {
            // Opaque records only means that nothing came from a command list, so no part of the
            // blur reached the frame.
            EXPECT_EQ(record.phase, engine::RenderRecord::Phase::Opaque);
            rimDraws += record.renderer.Get() == scene.rim ? 1 : 0;
        }
        EXPECT_EQ(rimDraws, 1);
        EXPECT_TRUE(blur.motionProxies().empty());

        // The shader turns up later: the next frame blurs.
        testing::WheelBlurScene::RegisterBlurShaders();
        // The camera has already rendered once without the shader, so this passes only if it looks
        // again and does not hold on to the failed attempt.
        scene.camera->Render();
        ASSERT_TRUE(blur.commandList());
        EXPECT_EQ(Describe(*blur.commandList()), ExpectedList(8, false));
    }
}

TEST_F(WheelBlurCamera, ASmallCameraAndAShadowingSunShapeTheTargets) {
    struct TargetCase {
        int32_t size;
        int32_t downsample;
        int32_t accumulation;
    };
    // The accumulation size is a whole-number division with a floor of 1: 7 / 2 gives 3, and 1 / 4
    // would give 0 but is raised to 1.
    const TargetCase cases[] = {{1, 4, 1}, {7, 2, 3}, {7, 0, 1}, {7, -2, 1}};
    auto& sun = engine::GameObject::Create("Sun").AddComponent<engine::Light>();
    sun.type = engine::LightType::Directional;
    sun.shadows = engine::LightShadows::Soft;
    WheelGeometryBlurCamera& blur = scene.AddBlur();
    scene.SpinWheel(600.0f);
    // With HDR off the sample texture uses the Default format in place of DefaultHDR.
    scene.camera->allowHDR = false;
    for (const TargetCase& target : cases) {
        // Folds both inputs into one number that differs for each case: 14, 72, 70 and 68.
        SCOPED_TRACE(target.size * 10 + target.downsample);
        scene.camera->screenWidth = target.size;
        scene.camera->screenHeight = target.size;
        blur.downsample = target.downsample;
        scene.camera->Render();
        const auto& commands = blur.commandList()->commands();
        // Guards the index reads below, which go up to 6.
        ASSERT_GT(commands.size(), 7u);
        EXPECT_EQ(commands[0].width, target.size);
        EXPECT_EQ(commands[0].height, target.size);
        EXPECT_EQ(commands[0].format, engine::RenderTextureFormat::Default);
        EXPECT_EQ(commands[1].width, target.accumulation);
        EXPECT_EQ(commands[1].height, target.accumulation);
        EXPECT_EQ(commands[6].type, Type::EnableShaderKeyword);
    }
    // Without shadows the keyword line is gone, so index 6 holds the first sample's render target
    // again.
    sun.shadows = engine::LightShadows::None;
    scene.camera->Render();
    EXPECT_EQ(blur.commandList()->commands()[6].type, Type::SetRenderTarget)
        << "no shadowing sun, no keyword";
}

TEST_F(WheelBlurCamera, RimsOutOfViewOrOffTheCullingMaskCostNothing) {
    WheelGeometryBlurCamera& blur = scene.AddBlur();
    scene.SpinWheel(600.0f);
    // Half a turn about Y makes the camera look along -Z, with the car behind it. The list still
    // exists then, but is empty.
    scene.cameraObject.transform().SetRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    scene.camera->Render();
    EXPECT_EQ(blur.wheelDrawCount(), 0u);
    EXPECT_TRUE(blur.commandList()->commands().empty());

    scene.cameraObject.transform().SetRotation(engine::Quaternion::identity);
    scene.rim->gameObject().SetLayer(5);
    // Clears only bit 5, the layer the rim was just moved to. The value -1 below sets each bit
    // again and brings the rim back.
    scene.camera->cullingMask = ~(1 << 5);
    scene.camera->Render();
    EXPECT_EQ(blur.wheelDrawCount(), 0u);
    scene.camera->cullingMask = -1;
    scene.camera->Render();
    EXPECT_EQ(blur.wheelDrawCount(), 1u);
}

TEST_F(WheelBlurCamera, DisablingGivesBackTheCameraAndEveryResource) {
    WheelGeometryBlurCamera& blur = scene.AddBlur();
    scene.SpinWheel(600.0f);
    scene.camera->Render();
    // Makes sure the list was attached to this event in the first place, so that finding none
    // after disabling means something.
    ASSERT_EQ(scene.camera->GetCommandLists(engine::CameraEvent::AfterForwardOpaque).size(), 1u);
    blur.SetEnabled(false);
    EXPECT_TRUE(scene.camera->GetCommandLists(engine::CameraEvent::AfterForwardOpaque).empty());
    EXPECT_FALSE(blur.commandList());
    EXPECT_TRUE(blur.motionProxies().empty());
    // Renders again to show that the rim is back to one ordinary draw with the blur switched off.
    scene.camera->Render();
    int rimDraws = 0;
    for (const engine::RenderRecord& record : scene.camera->lastFrame()) {
        rimDraws += record.renderer.Get() == scene.rim ? 1 : 0;
    }
    EXPECT_EQ(rimDraws, 1);
}

}  // namespace
}  // namespace zephrin
