/*
 * Assembles the sky as a tree of game objects: the cycle on the root, a sphere below it, and below
 * the sphere an Ambient object that carries the dome parts and the pivot of the sun and the moon.
 * As each part is made, the cycle or the Ambient component gets a reference to it. The root stays
 * inactive until the whole tree and its references are in place.
 */
#include "world/sky/SkyBuilder.h"

#include "engine/animation/Animator.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/sky/Ambient.h"
#include "world/sky/DayNightCycle.h"

#include <initializer_list>
#include <memory>

namespace zephrin {

namespace {

// Adds a child with a renderer that neither casts nor receives shadows. The materials keep the
// order of the given names, so three names give one part with three material slots.
engine::Ref<engine::GameObject> DomePart(engine::Transform& parent, const char* name,
                                         std::initializer_list<const char*> materials) {
    engine::GameObject& part = engine::GameObject::Create(name, parent);
    auto& renderer = part.AddComponent<engine::MeshRenderer>();
    renderer.shadowCastingMode = engine::ShadowCastingMode::Off;
    renderer.receiveShadows = false;
    for (const char* material : materials) {
        renderer.sharedMaterials.push_back(std::make_shared<engine::Material>(material));
    }
    return engine::Ref<engine::GameObject>(part);
}

// The sun's lens flare; only its enabled flag matters until the engine draws flares.
class SunFlare : public engine::Component {
public:
    SunFlare() = default;
    SunFlare(const SunFlare&) = default;
};

}  // namespace

DayNightCycle& SkyBuilder::Build(std::string name) {
    engine::GameObject& object = engine::GameObject::Create(std::move(name));
    // Kept off until the end, so the object becomes active only after the flags and references
    // below are set.
    object.SetActive(false);
    auto& cycle = object.AddComponent<DayNightCycle>();
    cycle.initializeOnAwake = false;
    cycle.minimumFogDistanceEnd = kMinimumFogEndM;

    engine::GameObject& sphere = engine::GameObject::Create("SkySphere", object.transform());
    cycle.transSphere = engine::Ref<engine::Transform>(sphere.transform());
    cycle.parentDynamic =
        engine::Ref<engine::Transform>(engine::GameObject::Create("Dynamic", object.transform()).transform());

    engine::GameObject& ambientObject = engine::GameObject::Create("Ambient", sphere.transform());
    auto& ambient = ambientObject.AddComponent<Ambient>();
    ambientObject.AddComponent<engine::Animator>();
    ambient.Stars = DomePart(ambientObject.transform(), "Stars", {"SkyStars"});
    ambient.SkyBG =
        DomePart(ambientObject.transform(), "SkyBG", {"SkyBackground", "SkyHorizon", "SkyHorizon2"});
    ambient.Back = DomePart(ambientObject.transform(), "Back", {"SkyBack"});
    ambient.Clouds = DomePart(ambientObject.transform(), "Clouds", {"SkyClouds"});
    cycle.Ambient = engine::Ref<engine::GameObject>(ambientObject);

    // The dome is turned on its side (a roll of 90 degrees) at set-up; the pivot undoes the roll so
    // the sun and the moon keep their height above the horizon.
    engine::GameObject& pivot = engine::GameObject::Create("SunPivot", ambientObject.transform());
    // The two rolls about z add up to 90 - 90 = 0, so the sun's pitch of 35 degrees counts from a
    // level horizon.
    pivot.transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, -90.0f));
    engine::GameObject& sunObject = engine::GameObject::Create("Sun", pivot.transform());
    sunObject.transform().SetLocalRotation(engine::Quaternion::Euler(kSunElevationDeg, 0.0f, 0.0f));
    auto& sun = sunObject.AddComponent<engine::Light>();
    sun.type = engine::LightType::Directional;
    cycle.sun = engine::Ref<engine::Light>(sun);
    cycle.sunFlare.emplace_back(sunObject.AddComponent<SunFlare>());
    ambient.Moon = DomePart(pivot.transform(), "Moon", {"SkyMoon"});
    // Under the upright pivot, 300 up and 500 forward put the moon about 31 degrees above the
    // horizon, the arctangent of 300/500.
    ambient.Moon->transform().SetLocalPosition(engine::Vector3(0.0f, 300.0f, 500.0f));

    object.SetActive(true);
    return cycle;
}

}  // namespace zephrin
