/*
 * Turns packaged traffic JSON into a TrafficVehicleTemplate. Load fetches the text and hands it to
 * Parse, which checks that the root is an object and then lets the Read helpers write fields over
 * structs that already hold defaults. Because of this layering, the order of reads matters where
 * one part starts as a copy of another. A missing or unusable document gives no vehicle, while a
 * single bad field does not discard the rest.
 */
#include "world/traffic/TrafficVehicleTemplate.h"

#include "core/utils/JsonFieldReader.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {

using Json = nlohmann::json;

/// The shared field reader, with the traffic's lists of boxes on top.
class FieldReader : public JsonFieldReader {
public:
    FieldReader(std::string_view key, const Json& object)
        : JsonFieldReader("TrafficVehicleTemplate.Parse", key, object, "") {}

    // Hides the base version so that a nested reader still has the box-list overload of Read,
    // which ReadBody needs for "lightBlocks".
    FieldReader Child(const char* name) const { return FieldReader(JsonFieldReader::Child(name)); }

    using JsonFieldReader::Read;
    // The list is taken whole or not at all: one malformed box leaves the previous contents in
    // place, as does an absent field. An empty array is valid and empties the list.
    void Read(const char* name, std::vector<TrafficBoxTemplate>& boxes) const {
        const Json* field = Find(name);
        if (field == nullptr) {
            return;
        }
        // The contains checks must precede the lookups, since operator[] on a const JSON object
        // requires the key to exist.
        const bool fits = field->is_array() && std::all_of(field->begin(), field->end(), [](const Json& item) {
                              return item.is_object() && item.contains("center") && item.contains("size") &&
                                     IsVector(item["center"]) && IsVector(item["size"]);
                          });
        if (!fits) {
            WrongType(name);
            return;
        }
        boxes.clear();
        for (const Json& item : *field) {
            const JsonFieldReader box = Item(name, item);
            TrafficBoxTemplate read;
            box.Read("center", read.center);
            box.Read("size", read.size);
            boxes.push_back(read);
        }
    }

private:
    // Wraps the plain reader that the base Child returns; private because only Child above needs
    // it.
    explicit FieldReader(JsonFieldReader reader) : JsonFieldReader(std::move(reader)) {}
};

// Writes into an axle that already has values, either the struct's defaults or, for the rear, a
// copy of the front.
void ReadAxle(const FieldReader& reader, TrafficAxleTemplate& axle) {
    reader.Read("x", axle.x);
    reader.Read("y", axle.y);
    reader.Read("z", axle.z);
    reader.Read("radius", axle.radius);
    reader.Read("mass", axle.mass);
    reader.Read("suspensionDistance", axle.suspensionDistance);
    reader.Read("spring", axle.spring);
    reader.Read("damper", axle.damper);
    reader.Read("targetPosition", axle.targetPosition);
    reader.Read("maxSuspensionForce", axle.maxSuspensionForce);
}

// The main box has no object of its own in the JSON: its "size" and "center" sit directly beside
// the mass.
void ReadBody(const FieldReader& reader, TrafficBodyTemplate& body) {
    reader.Read("mass", body.mass);
    reader.Read("drag", body.drag);
    reader.Read("angularDrag", body.angularDrag);
    reader.Read("size", body.box.size);
    reader.Read("center", body.box.center);
    reader.Read("centerOfMass", body.centerOfMass);
    reader.Read("lightBlocks", body.lightBlocks);
}

// Layer names stay as text here; ApplyDrive resolves them to a mask when the vehicle is built.
void ReadDrive(const FieldReader& reader, TrafficDriveTemplate& drive) {
    reader.Read("afterCollisionDuration", drive.afterCollisionDuration);
    reader.Read("layers", drive.layers);
    reader.Read("x", drive.x);
    reader.Read("pow", drive.pow);
    reader.Read("clampMax", drive.clampMax);
    reader.Read("clampMin", drive.clampMin);
    reader.Read("deltaPercent", drive.deltaPercent);
    reader.Read("angVelThreshold", drive.angVelThreshold);
    reader.Read("angVelMax", drive.angVelMax);
    reader.Read("collisionStun", drive.collisionStun);
    reader.Read("brakeZoneBoxHalf", drive.brakeZoneBoxHalf);
    reader.Read("brakeZoneDistance", drive.brakeZoneDistance);
    reader.Read("brakeZoneDistanceMin", drive.brakeZoneDistanceMin);
    reader.Read("steerHAngle", drive.steerHAngle);
    reader.Read("minSteeringAngularVelocity", drive.minSteeringAngularVelocity);
    reader.Read("steeringKoef", drive.steeringKoef);
}

void ReadTrailer(const FieldReader& reader, TrafficTrailerTemplate& trailer) {
    ReadBody(reader.Child("body"), trailer.body);
    reader.Read("position", trailer.position);
    reader.Read("hitch", trailer.hitch);
    reader.Read("hitchLimitDeg", trailer.hitchLimitDeg);
    ReadAxle(reader.Child("axle"), trailer.axle);
}

}  // namespace

std::optional<TrafficVehicleTemplate> TrafficVehicleTemplate::Parse(std::string_view key, std::string_view json) {
    std::string notJson;
    const std::optional<Json> parsed = engine::BoundedJson::ParseWithin(
        json, "Traffic/" + std::string(key), engine::JsonFileKind::PackagedTable,
        "TrafficVehicleTemplate.Parse", notJson);
    // A failed parse is replaced by a JSON null, so it takes the same error path as a root of the
    // wrong kind.
    const Json none;
    const Json& root = parsed ? *parsed : none;
    if (!root.is_object()) {
        engine::Log::Error(
            engine::Format("TrafficVehicleTemplate.Parse: {0}: the traffic template is not a JSON object.", key));
        return std::nullopt;
    }
    TrafficVehicleTemplate vehicle;
    vehicle.key = std::string(key);
    const FieldReader reader(key, root);
    ReadBody(reader.Child("body"), vehicle.body);
    ReadAxle(reader.Child("front"), vehicle.front);
    // The rear axle starts as the front one mirrored along the body, so "front" must be read
    // before this. With z 1.3 in front the rear starts at -1.3; a "rear" that gives only z = -1.5
    // still keeps the front's radius, mass and springs.
    vehicle.rear = vehicle.front;
    vehicle.rear.z = -vehicle.front.z;
    ReadAxle(reader.Child("rear"), vehicle.rear);
    ReadDrive(reader.Child("drive"), vehicle.drive);
    if (reader.Has("trailer")) {
        const FieldReader trailer = reader.Child("trailer");
        // A "trailer" without a "body" creates no trailer. The trailer's axle starts from the
        // struct's own defaults, not from the vehicle's axles.
        if (trailer.Has("body")) {
            vehicle.trailer.emplace();
            ReadTrailer(trailer, *vehicle.trailer);
        }
    }
    return vehicle;
}

std::optional<TrafficVehicleTemplate> TrafficVehicleTemplate::Load(std::string_view key) {
    const engine::FileText read =
        engine::BoundedJson::LoadResourceText("Traffic/" + std::string(key), "TrafficVehicleTemplate.Load");
    // A missing resource passes this test and gets the message below, which names the key.
    if (read.failure != engine::FileText::Failure::Missing && !read.text) {
        return std::nullopt;  // logged with the file's size and the limit
    }
    const std::optional<std::string>& text = read.text;
    if (!text) {
        engine::Log::Error(engine::Format("TrafficVehicleTemplate.Load: no traffic template \"{0}\".", key));
        return std::nullopt;
    }
    return Parse(key, *text);
}

}  // namespace zephrin
