/*
 * Checks what a camera does when it renders by reading records instead of pixels: Render fills
 * lastFrame with an ordered list of clears, blits and draws. The first three cases compare that
 * list with the scene and command lists they set up. The rest cover what surrounds the camera:
 * shader lookup, texture clears, frustum tests, post-processing settings, lights and colour
 * conversion. The shader registry and the active texture are static, so the tests that change them
 * reset them.
 */
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorSpace.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class CameraRenderTest : public ::testing::Test {
protected:
    // The world member is already constructed when SetUp runs, so the camera object is created
    // inside it. The fixture keeps only a raw pointer to the camera component.
    void SetUp() override {
        camera = &GameObject::Create("Main Camera").AddComponent<Camera>();
        mesh = std::make_shared<Mesh>("Rim");
        // Two sub-meshes mean that each visible renderer adds two draws to a frame.
        mesh->subMeshCount = 2;
    }

    // Builds an object the camera can draw, with a filter holding the shared mesh and a renderer.
    // Materials are named by index, so "Seen" with one material gets "Seen0". The count is
    // independent of the two sub-meshes, which lets a test leave the second without a material.
    // The returned reference lets the caller change the renderer further.
    MeshRenderer& MakeDrawn(const std::string& name, int layer, int materials) {
        GameObject& object = GameObject::Create(name);
        object.SetLayer(layer);
        object.AddComponent<MeshFilter>().sharedMesh = mesh;
        auto& renderer = object.AddComponent<MeshRenderer>();
        for (int i = 0; i < materials; ++i) {
            renderer.sharedMaterials.push_back(std::make_shared<Material>(name + std::to_string(i)));
        }
        return renderer;
    }

    TestWorld world;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> mesh;
};

TEST_F(CameraRenderTest, RenderRunsItsCallbacksGeometryAndCommandListsInFrameOrder) {
    std::vector<std::string> order;
    auto late = std::make_shared<CommandList>("Late");
    late->ClearRenderTarget(true, false, Color::clear);
    auto early = std::make_shared<CommandList>("Early");
    early->ClearRenderTarget(true, true, Color::black);
    // Late is attached before the other lists and PostRender is registered before PreRender, so
    // the order checked below can only come from the events, not from the order of these calls.
    camera->AddCommandList(CameraEvent::AfterEverything, late);
    auto midList = std::make_shared<CommandList>("Mid");
    camera->AddPostRenderCallback([&](Camera& rendered) {
        order.push_back("PostRender " + std::to_string(rendered.lastFrame().size()));
    });
    camera->AddPreRenderCallback([&](Camera&) { order.push_back("PreRender"); });
    const int32_t preCull = camera->AddPreCullCallback([&](Camera& rendered) {
        order.push_back("PreCull");
        // A list attached and filled just before culling runs in the same frame, as the wheel blur needs.
        midList->Clear();
        midList->Blit(RenderTargetId::Temporary("_Sample"), RenderTargetId::CameraTarget());
        // The callback runs on each Render while it is registered. Clearing the list and checking
        // for it here keep a repeat from recording a second blit or attaching the list twice.
        if (rendered.GetCommandLists(CameraEvent::AfterForwardOpaque).empty()) {
            rendered.AddCommandList(CameraEvent::AfterForwardOpaque, midList);
        }
    });
    camera->AddCommandList(CameraEvent::BeforeForwardOpaque, early);
    MakeDrawn("Car", 0, 1);

    camera->Render();
    // The five records are the Early clear, two draws for Car, the Mid blit and the Late clear.
    // The post-render callback already sees all five, so it runs after the AfterEverything lists.
    EXPECT_EQ(order, (std::vector<std::string>{"PreCull", "PreRender", "PostRender 5"}));
    const auto& frame = camera->lastFrame();
    ASSERT_EQ(frame.size(), 5u);
    EXPECT_EQ(frame[0].listName, "Early");
    EXPECT_EQ(frame[0].kind, RenderRecord::Kind::Clear);
    EXPECT_EQ(frame[1].phase, RenderRecord::Phase::Opaque);
    EXPECT_EQ(frame[2].phase, RenderRecord::Phase::Opaque) << "one draw per sub-mesh";
    EXPECT_EQ(frame[3].listName, "Mid");
    EXPECT_EQ(frame[3].kind, RenderRecord::Kind::Blit);
    EXPECT_EQ(frame[3].command.source, RenderTargetId::Temporary("_Sample"));
    EXPECT_EQ(frame[4].listName, "Late");

    // Removing the callback does not detach the list it added, so Mid still blits in the next
    // frame. Only the Late clear goes, and 5 records become 4. The count also shows that each
    // Render starts a new record instead of adding to the old one.
    camera->RemoveCallback(preCull);
    camera->RemoveCommandList(CameraEvent::AfterEverything, late);
    order.clear();
    camera->Render();
    EXPECT_EQ(order, (std::vector<std::string>{"PreRender", "PostRender 4"}));
    EXPECT_EQ(camera->renderCount, 2);
}

TEST_F(CameraRenderTest, OwnGeometryIsWhatTheCameraSeesWithEachSubMeshesMaterialAndProperties) {
    MeshRenderer& seen = MakeDrawn("Seen", 3, 1);
    MaterialPropertyBlock shared;
    shared.SetFloat("_Glow", 1.0f);
    seen.SetPropertyBlock(shared);
    MaterialPropertyBlock second;
    second.SetFloat("_Glow", 2.0f);
    // The index limits this block to the second sub-mesh. The first still uses the block set for
    // the whole renderer, so the draws carry 1.0 and 2.0.
    seen.SetPropertyBlock(second, 1);
    // Each of these four objects is left out for a different reason: a layer outside the mask,
    // casting shadows only, a disabled renderer, and an inactive object.
    MakeDrawn("OtherLayer", 4, 1);
    MakeDrawn("ShadowsOnly", 3, 1).shadowCastingMode = ShadowCastingMode::ShadowsOnly;
    MakeDrawn("Disabled", 3, 1).SetEnabled(false);
    MakeDrawn("Hidden", 3, 1).gameObject().SetActive(false);
    // The mask holds one bit per layer: layer 3 is the value 8, while layer 4 would need 16.
    camera->cullingMask = 1 << 3;

    camera->Render();
    const auto& frame = camera->lastFrame();
    // Both records come from the one visible renderer. A missing material does not drop the draw;
    // it is recorded with a null material.
    ASSERT_EQ(frame.size(), 2u);
    for (const RenderRecord& record : frame) {
        EXPECT_EQ(record.renderer.Get(), &seen);
        EXPECT_EQ(record.target, RenderTargetId::CameraTarget());
    }
    EXPECT_EQ(frame[0].command.material->name, "Seen0");
    EXPECT_EQ(frame[1].command.material, nullptr) << "the second sub-mesh has no material";
    EXPECT_EQ(frame[0].command.properties.GetFloat("_Glow"), 1.0f);
    EXPECT_EQ(frame[1].command.properties.GetFloat("_Glow"), 2.0f) << "the sub-mesh's own block wins";
}

TEST_F(CameraRenderTest, CommandListsRecordTargetsKeywordsAndRefuseDrawsWithoutMeshOrMaterial) {
    auto list = std::make_shared<CommandList>("Wheel Geometry Motion Blur");
    auto material = std::make_shared<Material>("Sample");
    list->GetTemporaryRT("_WheelBlurSampleColor", 8, 8, 24, FilterMode::Bilinear, RenderTextureFormat::DefaultHDR);
    // Targets and keywords stay in force for the draws that follow, and each draw's record keeps
    // the values that held at its place in the list. That is why the first record has the keyword
    // and the second, after the disable, has none.
    list->SetRenderTarget(RenderTargetId::Temporary("_WheelBlurSampleColor"));
    list->EnableShaderKeyword(kMainLightScreenShadowsKeyword);
    // The last two arguments are the sub-mesh and the pass: this draw uses sub-mesh 1 with pass 0,
    // the later one sub-mesh 0 with pass 1.
    list->DrawMesh(mesh, Matrix4x4::identity, material, 1, 0);
    list->DisableShaderKeyword(kMainLightScreenShadowsKeyword);
    list->SetRenderTarget(RenderTargetId::CameraTarget(), RenderTargetId::CameraDepth());
    list->DrawMesh(mesh, Matrix4x4::identity, material, 0, 1);
    {
        // The capture lives only in this block, around the two refused draws. They log an error
        // each and never reach the frame.
        LogCapture log;
        list->DrawMesh(nullptr, Matrix4x4::identity, material, 0, 0);
        list->DrawMesh(mesh, Matrix4x4::identity, nullptr, 0, 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    list->ReleaseTemporaryRT("_WheelBlurSampleColor");
    camera->AddCommandList(CameraEvent::AfterForwardOpaque, list);
    camera->Render();

    const auto& frame = camera->lastFrame();
    // Only the two accepted draws leave records; allocating, releasing, and setting targets or
    // keywords do not.
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].target, RenderTargetId::Temporary("_WheelBlurSampleColor"));
    EXPECT_EQ(frame[0].keywords.count(kMainLightScreenShadowsKeyword), 1u);
    EXPECT_EQ(frame[0].command.subMesh, 1);
    EXPECT_EQ(frame[1].target, RenderTargetId::CameraTarget());
    EXPECT_EQ(frame[1].depthTarget, RenderTargetId::CameraDepth());
    EXPECT_TRUE(frame[1].keywords.empty());
    EXPECT_EQ(frame[1].command.pass, 1);
    // The list still holds its commands after rendering, with the allocation first.
    EXPECT_EQ(list->commands().front().format, RenderTextureFormat::DefaultHDR);
}

TEST_F(CameraRenderTest, ShadersAreFoundByNameAndATestCanLeaveOneOut) {
    // Emptied here so that only the two shaders below can be found, and again at the end so that
    // they don't reach other tests.
    Shader::ClearRegistry();
    Shader::Register(Shader("Hidden/WheelGeometryBlur/Composite", {"Accumulate", "Apply"}));
    Shader::Register(Shader("Standard", {"FORWARD", "ShadowCaster"}));
    auto composite = Shader::Find("Hidden/WheelGeometryBlur/Composite");
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->passCount(), 2);
    EXPECT_EQ(Material(composite).GetPassName(1), "Apply");
    EXPECT_EQ(Material(composite).name, "Hidden/WheelGeometryBlur/Composite");
    // The valid passes are 0 and 1; an index past the end gives an empty name instead of failing.
    EXPECT_EQ(composite->GetPassName(2), "");
    // Nothing registered this name, so Find returns null, which is how a test can play through a
    // missing shader.
    EXPECT_EQ(Shader::Find("Hidden/WheelGeometryBlur/DepthOnly"), nullptr);
    Shader::Unregister("Standard");
    EXPECT_EQ(Shader::Find("Standard"), nullptr);
    Shader::ClearRegistry();
}

TEST_F(CameraRenderTest, AClearGoesToTheActiveTextureOnly) {
    auto texture = std::make_shared<RenderTexture>(256, 256, 16);
    camera->targetTexture = texture;
    // The width follows the target texture while one is set and returns to the screen width once
    // it is null.
    EXPECT_EQ(camera->pixelWidth(), 256);
    RenderTexture::SetActive(texture);
    RenderTexture::ClearActive(true, true, Color(0, 0, 0, 0));
    RenderTexture::SetActive(nullptr);
    // With no active texture this clear must not touch the earlier one, so its count stays at 1
    // and its colour does not turn white. Being the camera's target does not make a texture
    // active.
    RenderTexture::ClearActive(true, true, Color::white);
    EXPECT_EQ(texture->clearCount, 1);
    EXPECT_EQ(texture->lastClearColor, Color(0, 0, 0, 0));
    EXPECT_TRUE(texture->lastClearedDepth);
    camera->targetTexture = nullptr;
    EXPECT_EQ(camera->pixelWidth(), camera->screenWidth);
}

TEST_F(CameraRenderTest, FrustumPlanesKeepWhatTheCameraCanSee) {
    camera->transform().SetPositionAndRotation(Vector3(0, 0, 0), Quaternion::identity);
    camera->fieldOfView = 60.0f;
    // A square view makes the horizontal half angle equal the vertical one, 30 degrees, which the
    // sideways cases rely on.
    camera->aspect = 1.0f;
    camera->farClipPlane = 100.0f;
    const auto planes = GeometryUtility::CalculateFrustumPlanes(*camera);
    struct Case {
        Vector3 centre;
        float size;
        bool seen;
    };
    // The camera sits at the origin and looks along +z. A box is rejected only when it is wholly
    // outside, so the one centred at 6.5 is kept although its centre lies past the edge at 5.77.
    // The last two lie beyond the far plane at 100 and in front of the near plane, which keeps its
    // default here.
    const Case cases[] = {
        {{0, 0, 10}, 1.0f, true},    {{0, 0, -10}, 1.0f, false}, {{20, 0, 10}, 1.0f, false},
        {{6.5f, 0, 10}, 2.0f, true},  // straddles the right edge (tan 30 x 10 = 5.77)
        {{0, 0, 150}, 1.0f, false},  {{0, 0, 0.1f}, 0.05f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, Bounds(c.centre, Vector3(c.size, c.size, c.size))), c.seen)
            << c.centre.x << " " << c.centre.z;
    }
}

TEST_F(CameraRenderTest, ProfileCopiesAreIndependentAndTheLayerAsksForMotionVectorsOnlyForTemporalAntiAliasing) {
    PostProcessProfile source("Realistic");
    source.AddSettings(std::make_unique<MotionBlur>());
    source.AddSettings(std::make_unique<Vignette>());
    PostProcessProfile copy(source.name);
    for (const auto& effect : source.settings()) {
        // Cloning gives the copy its own effect objects. If the two profiles shared them, the
        // override below would show up in the source as well.
        copy.AddSettings(effect->Clone());
    }
    copy.TryGetSettings<MotionBlur>()->enabled.Override(false);
    EXPECT_FALSE(source.TryGetSettings<MotionBlur>()->enabled.overrideState);
    EXPECT_TRUE(copy.TryGetSettings<MotionBlur>()->enabled.overrideState);
    // Asking for settings that were never added gives null; it does not create them.
    EXPECT_EQ(copy.TryGetSettings<ColorGrading>(), nullptr);
    EXPECT_TRUE(copy.HasSettings<Vignette>());

    auto& layer = camera->gameObject().AddComponent<PostProcessLayer>();
    // The flags follow the mode that is set when they are read, so changing it below takes effect
    // without rendering a frame.
    EXPECT_EQ(layer.cameraDepthFlags() & kDepthTextureMotionVectors, 0);
    layer.antialiasingMode = PostProcessLayer::Antialiasing::TemporalAntialiasing;
    EXPECT_NE(layer.cameraDepthFlags() & kDepthTextureMotionVectors, 0);
}

TEST_F(CameraRenderTest, TheLightQueryListsInactiveLightsWhenAskedAndColoursConvertToLinear) {
    GameObject::Create("Sun").AddComponent<Light>().type = LightType::Directional;
    GameObject& lamp = GameObject::Create("Lamp");
    lamp.AddComponent<Light>();
    lamp.SetActive(false);
    // Lamp is switched off through its object, not its component. The plain query then finds only
    // Sun, while passing true finds both.
    EXPECT_EQ(Light::GetLights(false).size(), 1u);
    EXPECT_EQ(Light::GetLights(true).size(), 2u);

    const Color linear = GammaToLinear(Color(0.5f, 0.0f, 1.0f, 0.3f));
    // This is the sRGB curve, ((0.5 + 0.055) / 1.055)^2.4 = 0.21404. Zero and one map to
    // themselves, and alpha passes through unchanged because it is not a colour value.
    EXPECT_NEAR(linear.r, 0.21404f, 1e-4f);
    EXPECT_EQ(linear.g, 0.0f);
    EXPECT_NEAR(linear.b, 1.0f, 1e-6f);
    EXPECT_EQ(linear.a, 0.3f);
}

}  // namespace
}  // namespace engine
