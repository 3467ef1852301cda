/*
 * Builds the small world the blur tests share: a car with one wheel collider, a visual wheel with
 * a rim and a tire, and a camera. The constructor clears the shader registry, registers shaders,
 * builds the car and sets up the blur source, but leaves the blur camera out. Tests add that with
 * AddBlur when they need it, then spin the wheel and render. Rim, tire and any further mesh
 * objects share one mesh and one material.
 */
#pragma once

#include "camera/blur/WheelGeometryBlurCamera.h"
#include "camera/blur/WheelGeometryBlurSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {

/// A camera at the origin looking along +Z at a car 10 m ahead whose right front wheel carries a
/// blur source: a pivot 1 m right of the car with one rim (a 0.6 m box held 0.3 m above the pivot)
/// and a tire beside it. Frames run at 60 a second.
struct WheelBlurScene {
    // Declared first so that it exists before the initialisers of car and cameraObject create
    // their objects, and is destroyed after the other members.
    engine::TestWorld world{1.0 / 60.0};
    std::shared_ptr<engine::Shader> rimShader;
    std::shared_ptr<engine::Material> rimMaterial;
    std::shared_ptr<engine::Mesh> rimMesh = std::make_shared<engine::Mesh>("Rim");
    engine::GameObject& car = engine::GameObject::Create("Car");
    engine::GameObject& cameraObject = engine::GameObject::Create("MainCamera");
    // These pointers are filled in by the constructor and only refer to components; the scene does
    // not delete them.
    engine::Camera* camera = nullptr;
    engine::WheelCollider* wheel = nullptr;
    engine::GameObject* pivot = nullptr;
    engine::MeshRenderer* rim = nullptr;
    engine::MeshRenderer* tire = nullptr;
    WheelGeometryBlurSource* source = nullptr;

    explicit WheelBlurScene(bool registerShaders = true) {
        // The registry is static, so shaders left by an earlier test would otherwise still be
        // found here and defeat registerShaders = false.
        engine::Shader::ClearRegistry();
        if (registerShaders) {
            RegisterBlurShaders();
        }
        // The camera tests expect the rim to be drawn with passes 0 and 2, which skips
        // ShadowCaster at index 1. Reordering these names changes the expected command lists.
        rimShader =
            engine::Shader::Register(engine::Shader("Car/Rim", {"ForwardBase", "ShadowCaster", "forward"}));
        rimMaterial = std::make_shared<engine::Material>(rimShader);
        // Three corners are enough to span -0.3 to 0.3 on each axis, which gives the 0.6 m box.
        rimMesh->SetVertices({{-0.3f, -0.3f, -0.3f}, {0.3f, 0.3f, 0.3f}, {0.3f, -0.3f, 0.3f}});
        rimMesh->SetTriangles({0, 1, 2});

        car.transform().SetPosition({0.0f, 0.0f, 10.0f});
        auto& body = car.AddComponent<engine::Rigidbody>();
        // Without this the car would fall during the 90 frames of SpinWheel and leave the place
        // the tests expect it in.
        body.SetUseGravity(false);
        engine::GameObject& wheelObject = engine::GameObject::Create("WheelColliderFR", car.transform());
        wheelObject.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
        wheel = &wheelObject.AddComponent<engine::WheelCollider>();

        pivot = &engine::GameObject::Create("WheelFR", car.transform());
        pivot->transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
        rim = &AddMeshObject("RimFR", pivot->transform(), {0.0f, 0.3f, 0.0f});
        tire = &AddMeshObject("TireFR", pivot->transform(), {0.0f, 0.0f, 0.0f});
        source = &pivot->AddComponent<WheelGeometryBlurSource>();
        // The rim is listed by hand and Setup runs last, once the wheel collider, the pivot and
        // the meshes are in place.
        source->rimRenderers = {engine::Ref<engine::Renderer>(rim)};
        source->Setup();  // as the template's editor set-up left it

        camera = &cameraObject.AddComponent<engine::Camera>();
    }

    // Each flag can hold back one shader. A test may call this again later to supply the ones it
    // left out.
    static void RegisterBlurShaders(bool sample = true, bool composite = true, bool proxy = true) {
        if (sample) {
            engine::Shader::Register(
                engine::Shader(WheelGeometryBlurCamera::kSampleShaderName, {"Depth", "Resolve"}));
        }
        if (composite) {
            engine::Shader::Register(
                engine::Shader(WheelGeometryBlurCamera::kCompositeShaderName, {"Accumulate", "Composite"}));
        }
        if (proxy) {
            engine::Shader::Register(
                engine::Shader(WheelGeometryBlurCamera::kMotionProxyShaderName, {"Motion"}));
        }
    }

    engine::MeshRenderer& AddMeshObject(const std::string& name, engine::Transform& parent,
                                        engine::Vector3 local) {
        engine::GameObject& object = engine::GameObject::Create(name, parent);
        object.transform().SetLocalPosition(local);
        object.AddComponent<engine::MeshFilter>().sharedMesh = rimMesh;
        auto& renderer = object.AddComponent<engine::MeshRenderer>();
        renderer.sharedMaterials = {rimMaterial};
        return renderer;
    }

    WheelGeometryBlurCamera& AddBlur() { return cameraObject.AddComponent<WheelGeometryBlurCamera>(); }

    /// Spins the airborne wheel up to the speed (rpm; negative backwards) and holds it there.
    void SpinWheel(float rpm) {
        // Converts revolutions per minute to radians per second: 600 rpm is 600 * 2 * pi / 60,
        // about 62.83.
        const float omega = rpm * 2.0f * 3.14159265358979f / 60.0f;
        wheel->wheelDampingRate = 50.0f;
        // The speed settles where damping cancels the motor: at 62.83 rad/s the damping torque is
        // 50 * 62.83, about 3142, equal to the motor torque. The 90 frames give it 1.5 seconds to
        // get there.
        wheel->motorTorque = wheel->wheelDampingRate * omega;
        world.Frame(90);
    }
};

}  // namespace zephrin::testing
