/*
 * Turns the packaged sound table into one car's set of clips and hands that set to a
 * CarController. Load fetches the resource text and passes it to Parse, which fills the clips
 * common to all cars and then the engine pair listed under the car's key. A bad entry costs only
 * its own clip: single clips come out null and lists come out shorter. The whole load fails only
 * when the text can't be read or its root is not a JSON object.
 */
#include "car/templates/CarSoundSet.h"

#include "car/CarController.h"
#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"

#include <nlohmann/json.hpp>

namespace zephrin {

namespace {

using Json = nlohmann::json;

constexpr const char* kResource = "Sounds/CarSounds";

// The clip name is required and the length optional: {"clip": "a"} gives a clip of length 0, while
// an entry with only a length gives null.
engine::AudioClipPtr ReadClip(const Json& entry) {
    if (!entry.is_object() || !entry.contains("clip") || !entry["clip"].is_string()) {
        return nullptr;
    }
    const float length = entry.contains("length") && entry["length"].is_number() ? entry["length"].get<float>() : 0.0f;
    return engine::AudioClip::Create(entry["clip"].get<std::string>(), length);
}

// The contains check has to come first, because operator[] on a const Json must not be used with a
// key that is absent.
engine::AudioClipPtr ClipAt(const Json& group, const char* name) {
    return group.is_object() && group.contains(name) ? ReadClip(group[name]) : nullptr;
}

// Entries that give no clip are dropped and the rest keep their file order, so three entries with
// a bad second one yield two clips. Callers can rely on the list holding no nulls.
std::vector<engine::AudioClipPtr> ClipsAt(const Json& group, const char* name) {
    std::vector<engine::AudioClipPtr> clips;
    if (group.is_object() && group.contains(name) && group[name].is_array()) {
        for (const Json& entry : group[name]) {
            if (engine::AudioClipPtr clip = ReadClip(entry)) {
                clips.push_back(std::move(clip));
            }
        }
    }
    return clips;
}

}  // namespace

std::optional<CarSoundSet> CarSoundSet::Load(std::string_view key) {
    const engine::FileText read = engine::BoundedJson::LoadResourceText(kResource, "CarSoundSet.Load");
    if (!read.text) {
        if (read.failure == engine::FileText::Failure::Missing) {
            engine::Log::Error(std::string("CarSoundSet.Load: ") + kResource + " was not found.");
        }
        return std::nullopt;
    }
    return Parse(key, *read.text);
}

std::optional<CarSoundSet> CarSoundSet::Parse(std::string_view key, std::string_view json) {
    std::string notJson;
    const std::optional<Json> parsed =
        engine::BoundedJson::ParseWithin(json, kResource, engine::JsonFileKind::PackagedTable, "CarSoundSet.Parse", notJson);
    // An array or a bare number is valid JSON but has no named groups, so it is refused just like
    // text that did not parse.
    if (!parsed || !parsed->is_object()) {
        engine::Log::Error(std::string("CarSoundSet.Parse: ") + kResource + " is not a JSON object.");
        return std::nullopt;
    }
    const Json& root = *parsed;
    // Without a "shared" group an empty object stands in, so the lookups below need no check of
    // their own and give null clips or empty lists.
    const Json shared = root.contains("shared") ? root["shared"] : Json::object();
    CarSoundSet set;
    set.engineStart = ClipAt(shared, "engineStart");
    set.transmissionWhine = ClipAt(shared, "transmissionWhine");
    set.wind = ClipAt(shared, "wind");
    set.brake = ClipAt(shared, "brake");
    set.skidAsphalt = ClipAt(shared, "skidAsphalt");
    set.skidGrass = ClipAt(shared, "skidGrass");
    set.skidSand = ClipAt(shared, "skidSand");
    set.skidSnow = ClipAt(shared, "skidSnow");
    set.wheelHit = ClipAt(shared, "wheelHit");
    set.revLimiterClick = ClipAt(shared, "revLimiterClick");
    set.turbine = ClipAt(shared, "turbine");
    set.turbineBlowOff = ClipAt(shared, "turbineBlowOff");
    set.turbineAntilag = ClipAt(shared, "turbineAntilag");
    set.gearShift = ClipsAt(shared, "gearShift");
    set.backfire = ClipsAt(shared, "backfire");
    set.crash = ClipsAt(shared, "crash");
    const std::string name(key);
    if (root.contains("engines") && root["engines"].is_object() && root["engines"].contains(name)) {
        const Json& engine = root["engines"][name];
        set.engineOn = ClipAt(engine, "on");
        set.engineOff = ClipAt(engine, "off");
    }
    return set;
}

// Each assignment is unconditional, so a null clip or empty list in the set also replaces what the
// car held in that field.
void CarSoundSet::ApplyTo(CarController& car) const {
    car.engineClipOn = engineOn;
    car.engineClipOff = engineOff;
    car.engineStartClip = engineStart;
    car.transmissionWhineClip = transmissionWhine;
    car.windClip = wind;
    car.brakeClip = brake;
    car.asphaltSkidClip = skidAsphalt;
    car.grassSkidClip = skidGrass;
    car.sandSkidClip = skidSand;
    car.snowSkidClip = skidSnow;
    car.wheelHitForceClip = wheelHit;
    car.revLimiterClickClip = revLimiterClick;
    car.gearShiftingClips = gearShift;
    car.popcornClips = backfire;
    car.crashClips = crash;
}

}  // namespace zephrin
