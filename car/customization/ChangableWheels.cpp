/*
 * Builds rim templates from a packaged JSON resource and keeps them in one set shared by all
 * callers. Instance loads the text and passes it to Parse, which makes one template object per
 * usable entry, with a disc mesh, a wheel material and the link later used to paint it. Wheel then
 * picks a template by its position in the set. A failed load leaves an empty set, for which Wheel
 * returns an empty reference.
 */
#include "car/customization/ChangableWheels.h"

#include "car/CarWheelsInstantiator.h"
#include "car/customization/CustomizationBehaviour.h"
#include "car/templates/CarTemplateBuilder.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/JsonField.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zephrin {
namespace {

// Fewer than three segments cannot enclose an area, so the spoke count is clamped to this range: 2
// becomes 3 and 100 becomes 64.
constexpr int kMinSpokes = 3;
constexpr int kMaxSpokes = 64;

engine::Color ReadColor(const engine::JsonField& field) {
    engine::Color color(1.0f, 1.0f, 1.0f, 1.0f);
    if (!field.IsArray()) return color;
    const std::vector<engine::JsonField> parts = field.Elements();
    float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
    // Channels that are absent or unreadable keep the default of 1, and elements past the fourth
    // are ignored. [0.2, 0.4] gives red 0.2, green 0.4, blue 1 and alpha 1.
    for (std::size_t i = 0; i < parts.size() && i < 4; ++i) *channels[i] = parts[i].As<float>(*channels[i]);
    return color;
}

/// One rim template: the disc drawn in the wheel shader with the entry's material, linked for rim
/// colours and lacquers.
engine::GameObject* BuildRim(const engine::JsonField& entry) {
    const std::string name = entry.Get("name", "");
    if (name.empty()) {
        engine::Log::Error("ChangableWheels.Load: " + entry.path() + " has no name; it is left out.");
        return nullptr;
    }
    const int spokes = std::clamp(entry.Get<int32_t>("spokes", 8), kMinSpokes, kMaxSpokes);
    engine::GameObject& rim = engine::GameObject::CreateTemplate(name);
    rim.AddComponent<engine::MeshFilter>().sharedMesh =
        ChangableWheels::RimMesh(CarWheelsInstantiator::kTemplateDiameter * 0.5f, CarWheelsInstantiator::kTemplateDepth,
                                 spokes);
    auto& renderer = rim.AddComponent<engine::MeshRenderer>();
    // An entry without a material name uses the rim's own name for it.
    auto material = std::make_shared<engine::Material>(entry.Get("material", name.c_str()));
    material->shader = engine::Shader::Find(CarTemplateBuilder::kRimShaderName);
    material->color = ReadColor(entry["color"]);
    renderer.sharedMaterials = {std::move(material)};
    // Slot 0 is the single material set above. CustomizationBehaviour follows this link to find
    // what to repaint.
    rim.AddComponent<CustomizationMaterialModifier>().materialLinks = {{engine::Ref<engine::Renderer>(&renderer), 0}};
    return &rim;
}

bool AllAlive(const ChangableWheels& set) {
    // One lost template is enough to have the whole set rebuilt. An empty set passes, so a failed
    // load is kept and not tried again on each call.
    return std::all_of(set.wheels.begin(), set.wheels.end(),
                       [](const ChangableWheels::ChangableWheelsData& data) { return static_cast<bool>(data.wheel); });
}

}  // namespace

std::unique_ptr<ChangableWheels>& ChangableWheels::Kept() {
    static std::unique_ptr<ChangableWheels> kept;
    return kept;
}

const ChangableWheels& ChangableWheels::Instance() {
    std::unique_ptr<ChangableWheels>& kept = Kept();
    if (!kept || !AllAlive(*kept)) {
        const engine::FileText read = engine::BoundedJson::LoadResourceText(kResource, "ChangableWheels.Load");
        if (!read.text) {
            if (read.failure == engine::FileText::Failure::Missing) {
                engine::Log::Error(std::string("ChangableWheels.Load: no resource \"") + kResource + "\".");
            }
            kept = std::make_unique<ChangableWheels>();
        } else {
            // Replacing the set destroys the former one, so a reference from an earlier Instance
            // call must not be held across a rebuild.
            kept = std::make_unique<ChangableWheels>(Parse(*read.text));
        }
    }
    return *kept;
}

ChangableWheels ChangableWheels::Parse(std::string_view json) {
    ChangableWheels set;
    std::string notJson;
    const std::optional<nlohmann::json> parsed = engine::BoundedJson::ParseWithin(
        json, kResource, engine::JsonFileKind::PackagedTable, "ChangableWheels.Load", notJson);
    // Bad text gives an empty set and a log entry rather than an exception.
    if (!parsed || !parsed->is_object()) {
        engine::Log::Error("ChangableWheels.Load: the rim set is not a JSON object.");
        return set;
    }
    const engine::JsonField root(*parsed, "ChangableWheels.Load");
    for (const engine::JsonField& entry : root["wheels"].Elements()) {
        // A rim's index counts only the entries that were built. If the second of three is left
        // out, the third gets index 1.
        if (engine::GameObject* rim = BuildRim(entry)) set.wheels.push_back({engine::Ref<engine::GameObject>(rim)});
    }
    return set;
}

engine::Ref<engine::GameObject> ChangableWheels::Wheel(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= wheels.size()) return {};
    return wheels[static_cast<std::size_t>(index)].wheel;
}

std::shared_ptr<engine::Mesh> ChangableWheels::RimMesh(float radius, float depth, int spokes) {
    auto mesh = std::make_shared<engine::Mesh>("Rim" + std::to_string(spokes));
    std::vector<engine::Vector3> vertices;
    std::vector<int32_t> triangles;
    for (const float x : {0.5f * depth, -0.5f * depth}) {
        // Both faces share one vertex list, so the indices of each are offset by its own centre.
        // Eight spokes give 18 vertices and 16 triangles.
        const auto centre = static_cast<int32_t>(vertices.size());
        vertices.emplace_back(x, 0.0f, 0.0f);
        for (int i = 0; i < spokes; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(spokes);
            vertices.emplace_back(x, radius * std::sin(angle), radius * std::cos(angle));
            // The modulo joins the last segment to the first rim vertex: with 8 spokes, i = 7 uses
            // centre + 8 and centre + 1.
            triangles.insert(triangles.end(), {centre, centre + 1 + i, centre + 1 + (i + 1) % spokes});
        }
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

void ChangableWheels::ResetForTests() { Kept().reset(); }

}  // namespace zephrin
