/*
 * Builds a CarTemplate from a car's packaged JSON. Load gets the text and Parse turns it into a
 * template, handing each top-level section to a small Read function that writes into the same car
 * object. That object starts with the defaults from the header, and a reader overwrites a field in
 * place, so whatever the file leaves out keeps the value already there. The order matters for the
 * axles alone: the front one is read first because the rear one starts as its copy.
 */
#include "car/templates/CarTemplate.h"

#include "core/utils/JsonFieldReader.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace zephrin {

namespace {

using Json = nlohmann::json;

/// The shared field reader, with the car's own curve types on top.
class FieldReader : public JsonFieldReader {
public:
    FieldReader(std::string_view key, const Json& object) : JsonFieldReader("CarTemplate.Parse", key, object, "") {}

    // Wraps the base reader's child again so that nested sections, such as an axle's "tire", still
    // offer the curve overloads below.
    FieldReader Child(const char* name) const { return FieldReader(JsonFieldReader::Child(name)); }

    using JsonFieldReader::Read;
    /// A curve as a list of [time, value] points with smooth tangents.
    void Read(const char* name, engine::AnimationCurve& curve) const {
        const Json* field = Find(name);
        // An absent curve is not an error; the one already in the template stays.
        if (!field) {
            return;
        }
        std::vector<engine::Keyframe> keys;
        // The whole list is checked before any point is converted, so a single bad point rejects
        // the curve and it is never half replaced. [[0, 1], [0.5]] fails on its second point, and
        // an empty list fails too.
        const bool fits = field->is_array() && !field->empty() &&
                          std::all_of(field->begin(), field->end(), [](const Json& point) { return IsNumberArray(point, 2, 2); });
        if (!fits) {
            WrongType(name);
            return;
        }
        for (const Json& point : *field) {
            keys.emplace_back(point[0].get<float>(), point[1].get<float>());
        }
        // The points carry no tangents, so these are computed once all keys are in place. A curve
        // from the file replaces the default whole; its keys are not merged.
        curve = engine::AnimationCurve(std::move(keys));
        curve.SmoothTangents();
    }
    // The five numbers are read one by one, so a file may give just "stiffness" and keep the other
    // four. They go through the base class overloads, which the using declaration above keeps
    // visible next to the ones declared here.
    void Read(const char* name, engine::WheelFrictionCurve& curve) const {
        const FieldReader reader = Child(name);
        reader.Read("extremumSlip", curve.extremumSlip);
        reader.Read("extremumValue", curve.extremumValue);
        reader.Read("asymptoteSlip", curve.asymptoteSlip);
        reader.Read("asymptoteValue", curve.asymptoteValue);
        reader.Read("stiffness", curve.stiffness);
    }

private:
    explicit FieldReader(JsonFieldReader reader) : JsonFieldReader(std::move(reader)) {}
};

void ReadTire(const FieldReader& reader, TireCurves& tire) {
    reader.Read("forwardExtremumSlip", tire.forwardExtremumSlip);
    reader.Read("forwardExtremumValue", tire.forwardExtremumValue);
    reader.Read("forwardAsymptoteSlip", tire.forwardAsymptoteSlip);
    reader.Read("forwardAsymptoteValue", tire.forwardAsymptoteValue);
    reader.Read("forwardStiffness", tire.forwardStiffness);
    reader.Read("sidewaysExtremumSlip", tire.sidewaysExtremumSlip);
    reader.Read("sidewaysExtremumValue", tire.sidewaysExtremumValue);
    reader.Read("sidewaysAsymptoteSlip", tire.sidewaysAsymptoteSlip);
    reader.Read("sidewaysAsymptoteValue", tire.sidewaysAsymptoteValue);
    reader.Read("sidewaysStiffness", tire.sidewaysStiffness);
    reader.Read("massByForwardSlip", tire.massByForwardSlip);
    reader.Read("massBySidewaysSlip", tire.massBySidewaysSlip);
}

// Whatever the axle holds on entry acts as its defaults. Parse depends on this for the rear axle,
// so don't reset the axle here.
void ReadAxle(const FieldReader& reader, AxleTemplate& axle) {
    reader.Read("x", axle.x);
    reader.Read("y", axle.y);
    reader.Read("z", axle.z);
    reader.Read("radius", axle.radius);
    reader.Read("mass", axle.mass);
    reader.Read("suspensionDistance", axle.suspensionDistance);
    reader.Read("spring", axle.spring);
    reader.Read("damper", axle.damper);
    reader.Read("targetPosition", axle.targetPosition);
    reader.Read("forwardFriction", axle.forwardFriction);
    reader.Read("sidewaysFriction", axle.sidewaysFriction);
    ReadTire(reader.Child("tire"), axle.tire);
}

void ReadBody(const FieldReader& reader, CarTemplate& car) {
    reader.Read("mass", car.mass);
    reader.Read("drag", car.drag);
    reader.Read("angularDrag", car.angularDrag);
    reader.Read("size", car.bodySize);
    reader.Read("center", car.bodyCenter);
    reader.Read("centerOfMass", car.centerOfMass);
    reader.Read("tensor", car.tensor);
    // The aerodynamic values sit in a section of their own inside "body", while "drag" is read
    // from "body" itself.
    const FieldReader air = reader.Child("aerodynamics");
    air.Read("physical", car.usePhysicalDriveAndDrag);
    air.Read("dragCoefficient", car.aerodynamicDragCoefficient);
    air.Read("frontalArea", car.aerodynamicFrontalArea);
}

void ReadEngine(const FieldReader& reader, CarTemplate& car) {
    // Curve times are stored as written, in rpm / 10000, while the limits below are plain rpm: a
    // point [0.45, 320] means 320 N m at 4500 rpm. The header gives this curve no points, so a
    // file should supply it.
    reader.Read("torqueCurve", car.torqueCurve);
    reader.Read("EngineCut", car.EngineCut);
    reader.Read("maxEngineRPM", car.maxEngineRPM);
    reader.Read("minEngineRPM", car.minEngineRPM);
    reader.Read("engineInertia", car.engineInertia);
    reader.Read("engineFrictionTorque", car.engineFrictionTorque);
    reader.Read("engineTorqueLow", car.engineTorqueLow);
    reader.Read("engineTorqueMedium", car.engineTorqueMedium);
    reader.Read("engineTorqueHigh", car.engineTorqueHigh);
}

void ReadDriveline(const FieldReader& reader, CarTemplate& car) {
    using W = CarController::WheelType;
    using D = CarController::RearDifferentialType;
    // The strings are the spellings used in the car files, so a new enum value needs a row here
    // before a file can name it.
    reader.ReadEnum("wheelType", car.wheelType, {{"FWD", W::FWD}, {"RWD", W::RWD}, {"AWD", W::AWD}, {"DRIFT", W::DRIFT}});
    reader.ReadEnum("rearDifferential", car.rearDifferential,
                    {{"LimitedSlip", D::LimitedSlip}, {"Open", D::Open}, {"Welded", D::Welded}});
    reader.Read("gearRatios", car.gearRatios);
    reader.Read("differentialRatio", car.differentialRatio);
    reader.Read("modelScale", car.drivetrainModelScale);
    reader.Read("gearShiftingDelay", car.gearShiftingDelay);
    reader.Read("brake", car.brake);
    reader.Read("brakeTorqueFrontPercent", car.brakeTorqueFrontPercent);
}

// Threshold and strength are read whether or not "TCS" is true, so a file can carry tuning for an
// aid it switches off.
void ReadAids(const FieldReader& reader, CarTemplate& car) {
    reader.Read("ABS", car.ABS);
    reader.Read("TCS", car.TCS);
    reader.Read("TCSThreshold", car.TCSThreshold);
    reader.Read("TCSStrength", car.TCSStrength);
    reader.Read("ESP", car.ESP);
}

void ReadHandling(const FieldReader& reader, CarTemplate& car) {
    reader.Read("steerHAngle", car.steerHAngle);
    reader.Read("highspeedsteerAngle", car.highspeedsteerAngle);
    // A curve given here replaces the default ramp from 0 at 0 km/h to 1 at 180 km/h, which gives
    // 0.5 at 90 km/h.
    reader.Read("highspeedsteerAngleAtspeed", car.highspeedsteerAngleAtspeed);
    reader.Read("downForce", car.downForce);
    reader.Read("downForceRear", car.downForceRear);
    reader.Read("antiRoll", car.antiRoll);
    reader.Read("antiRollR", car.antiRollR);
    const FieldReader grounds = reader.Child("groundFriction");
    grounds.Read("asphalt", car.grounds.asphalt);
    grounds.Read("grass", car.grounds.grass);
    grounds.Read("sand", car.grounds.sand);
    grounds.Read("snow", car.grounds.snow);
}

// These positions are not derived from the body box. The default box ends at z = 0 + 4.3 / 2 =
// 2.15, just behind the front plate at 2.16; a file that lengthens the body to 5.0 moves the nose
// to 2.5 but leaves the plate at 2.16 unless it sets "looks" as well.
void ReadLooks(const FieldReader& reader, LooksTemplate& looks) {
    reader.Read("headLight", looks.headLight);
    reader.Read("tailLight", looks.tailLight);
    reader.Read("frontPlate", looks.frontPlate);
    reader.Read("rearPlate", looks.rearPlate);
}

}  // namespace

std::optional<CarTemplate> CarTemplate::Parse(std::string_view key, std::string_view json) {
    std::string notJson;
    const std::optional<Json> parsed = engine::BoundedJson::ParseWithin(
        json, "Cars/" + std::string(key), engine::JsonFileKind::PackagedTable, "CarTemplate.Parse", notJson);
    // A default Json is null, so failed parsing and a root of another type both end in the one
    // check below. It is a named object because root may refer to it.
    const Json none;
    const Json& root = parsed ? *parsed : none;
    if (!root.is_object()) {
        engine::Log::Error(engine::Format("CarTemplate.Parse: {0}: the car template is not a JSON object.", key));
        return std::nullopt;
    }
    CarTemplate car;
    car.key = std::string(key);
    const FieldReader reader(key, root);
    ReadBody(reader.Child("body"), car);
    ReadEngine(reader.Child("engine"), car);
    ReadDriveline(reader.Child("driveline"), car);
    ReadHandling(reader.Child("handling"), car);
    ReadAids(reader.Child("aids"), car);
    ReadAxle(reader.Child("front"), car.front);
    // The rear axle inherits the front values already read, so "rear" needs to list only the
    // differences. With a front radius of 0.34 and a rear section holding only "z": -1.3, the rear
    // wheels get radius 0.34 at z -1.3. Since z is inherited too, a rear section without it puts
    // both axles at the same place.
    car.rear = car.front;
    ReadAxle(reader.Child("rear"), car.rear);
    ReadLooks(reader.Child("looks"), car.looks);
    return car;
}

std::optional<CarTemplate> CarTemplate::Load(std::string_view key) {
    const engine::FileText read =
        engine::BoundedJson::LoadResourceText("Cars/" + std::string(key), "CarTemplate.Load");
    if (read.failure != engine::FileText::Failure::Missing && !read.text) {
        return std::nullopt;  // logged with the file's size and the limit
    }
    const std::optional<std::string>& text = read.text;
    // Only a missing resource gets this far without text, so the message can say plainly that
    // there is no such template.
    if (!text) {
        engine::Log::Error(engine::Format("CarTemplate.Load: no car template \"{0}\".", key));
        return std::nullopt;
    }
    return Parse(key, *text);
}

}  // namespace zephrin
