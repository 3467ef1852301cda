/*
 * Builds a template object tree from parsed vehicle data: a root with its body, box, model and
 * light blocks, two axles, and a trailer if the data has one. BuildTemplate sets the order. The
 * body comes first because the trailer's joint connects to it, the axles hand their wheels to the
 * lane runner, and the trailer comes last because it needs both body and runner. Layers are looked
 * up by name: an unknown one puts an object on layer 0 but is simply left out of a mask.
 */
#include "world/traffic/TrafficVehicleTemplateBuilder.h"

#include "core/services/GameLayerNames.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/sky/FloatingOriginListener.h"
#include "world/traffic/TrafficLaneRunner.h"
#include "world/traffic/TrafficTrailerCollision.h"
#include "world/wheelphysics/LightweightVehiclePhysics.h"

#include <array>

namespace zephrin {

namespace {

// Carries one axle's wheel colliders and model transforms from AddAxle to BuildTemplate, which
// assigns them to the runner.
struct WheelRefs {
    engine::Ref<engine::WheelCollider> left;
    engine::Ref<engine::WheelCollider> right;
    engine::Ref<engine::Transform> leftModel;
    engine::Ref<engine::Transform> rightModel;
};

// A failed lookup is negative and no valid object layer, so 0 is used instead.
int32_t Layer(const char* name) {
    const int32_t layer = GameLayerNames::NameToLayer(name);
    return layer < 0 ? 0 : layer;
}

/// What a traffic wheel stands on: anything but a vehicle. Its ground probe sweeps a sphere of the
/// wheel's radius down from well above the wheel and reaches past the car's flank: a vehicle close
/// alongside was taken for ground above the suspension, so the wheel lifted the car onto it (and
/// pushed the other one down) until one of them tipped.
engine::LayerMask WheelGroundLayers() {
    constexpr std::array<const char*, 8> kVehicles = {"Traffic",     "AiVehicle",     "PlayerVehicle",
                                                      "Vehicles",    "playercar",     "Characters",
                                                      "WheelCollider", "PlayerAddCollider"};
    // Collects the vehicle layers, then inverts them. If only layers 8 and 10 were found, the bits
    // would be 256 + 1024 = 1280 and the result every layer except those two. Names without a
    // layer are skipped, as a negative shift is undefined; the unsigned type keeps layer 31 valid.
    uint32_t vehicles = 0;
    for (const char* name : kVehicles) {
        const int32_t layer = GameLayerNames::NameToLayer(name);
        if (layer >= 0) {
            vehicles |= uint32_t{1} << static_cast<uint32_t>(layer);
        }
    }
    return engine::LayerMask(static_cast<int32_t>(~vehicles));
}

engine::GameObject& Child(engine::GameObject& parent, const char* name, engine::Vector3 localPosition,
                          int32_t layer) {
    engine::GameObject& child = engine::GameObject::Create(name, parent.transform());
    child.transform().SetLocalPosition(localPosition);
    child.SetLayer(layer);
    return child;
}

// Both wheel components sit on one object and get their shared values from the same axle, so a new
// shared setting must be written to both. Only the engine's collider is returned. The side is -1
// for left and 1 for right: x = 0.78 puts the left wheel at -0.78.
engine::WheelCollider& AddWheel(engine::GameObject& parent, const char* name, const TrafficAxleTemplate& axle,
                                float side, bool steering) {
    engine::GameObject& object = Child(parent, name, {side * axle.x, axle.y, axle.z}, Layer("WheelCollider"));
    auto& native = object.AddComponent<engine::WheelCollider>();
    native.radius = axle.radius;
    native.mass = axle.mass;
    native.suspensionDistance = axle.suspensionDistance;
    native.suspensionSpring = {axle.spring, axle.damper, axle.targetPosition};
    auto& light = object.AddComponent<LightweightWheelCollider>();
    light._settingsVersion = LightweightWheelCollider::kSettingsVersion;
    light._radius = axle.radius;
    light._mass = axle.mass;
    light._suspensionDistance = axle.suspensionDistance;
    light._suspensionSpring = {axle.spring, axle.damper, axle.targetPosition};
    light._maxSuspensionForce = axle.maxSuspensionForce;
    light._groundLayers = WheelGroundLayers();
    light._steeringWheel = steering;
    return native;
}

// Only the first character of names is used. "F" gives the holder "WheelsFront" with FL, FR,
// FLModel and FRModel; any other letter, the trailer's "T" included, gives "WheelsRear" with its
// own prefix.
WheelRefs AddAxle(engine::GameObject& root, const char* names, const TrafficAxleTemplate& axle, bool steering) {
    engine::GameObject& wheels = Child(root, names[0] == 'F' ? "WheelsFront" : "WheelsRear", engine::Vector3::zero,
                                       root.layer());
    const std::string left = std::string(1, names[0]) + "L";
    const std::string right = std::string(1, names[0]) + "R";
    WheelRefs refs;
    refs.left = engine::Ref<engine::WheelCollider>(AddWheel(wheels, left.c_str(), axle, -1.0f, steering));
    refs.right = engine::Ref<engine::WheelCollider>(AddWheel(wheels, right.c_str(), axle, 1.0f, steering));
    // Places the model below the suspension's top by part of the travel. The default axle gives
    // 0.52 - 0.2 * 0.5 = 0.42.
    const float modelY = axle.y - axle.suspensionDistance * axle.targetPosition;
    refs.leftModel = engine::Ref<engine::Transform>(
        Child(wheels, (left + "Model").c_str(), {-axle.x, modelY, axle.z}, root.layer()).transform());
    refs.rightModel = engine::Ref<engine::Transform>(
        Child(wheels, (right + "Model").c_str(), {axle.x, modelY, axle.z}, root.layer()).transform());
    return refs;
}

// Shared by the vehicle and the trailer. The centre of mass is not applied here: AddTrailer sets
// it on the body itself, while BuildTemplate passes it to the runner as a child transform.
engine::Rigidbody& AddBody(engine::GameObject& object, const TrafficBodyTemplate& data) {
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.SetMass(data.mass);
    body.SetDrag(data.drag);
    body.SetAngularDrag(data.angularDrag);
    body.SetNeverSleep(true);
    body.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    object.AddComponent<FloatingOriginListenerRigid>().rigid = engine::Ref<engine::Rigidbody>(body);
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetSize(data.box.size);
    box.SetCenter(data.box.center);
    // The children take the object's current layer, so the layer has to be set before this
    // function is called.
    Child(object, "Model", engine::Vector3::zero, object.layer()).AddComponent<engine::MeshRenderer>();
    int index = 0;
    for (const TrafficBoxTemplate& block : data.lightBlocks) {
        const std::string name = "LightBlock" + std::to_string(index++);
        // The object stays at the body's origin and the offset goes into the collider's centre,
        // which keeps the block's numbers in the body's space.
        auto& light = Child(object, name.c_str(), engine::Vector3::zero, Layer("LightBlock")).AddComponent<engine::BoxCollider>();
        light.SetIsTrigger(true);  // for the lights' rays only; it must not push anything
        light.SetCenter(block.center);
        light.SetSize(block.size);
    }
    return body;
}

// Makes the trailer a child of the vehicle with a body of its own, held to the tractor only by the
// joint.
void AddTrailer(engine::GameObject& root, engine::Rigidbody& tractor, const TrafficTrailerTemplate& data,
                TrafficLaneRunner& runner) {
    engine::GameObject& trailer = Child(root, "Trailer", data.position, root.layer());
    engine::Rigidbody& body = AddBody(trailer, data.body);
    body.SetCenterOfMass(data.body.centerOfMass);
    auto& joint = trailer.AddComponent<engine::ConfigurableJoint>();
    joint.connectedBody = engine::Ref<engine::Rigidbody>(tractor);
    // The anchor is in the trailer's space. With the defaults, a trailer origin at z = -6 and a
    // hitch at z = 4.5 put the joint at z = -1.5 in the vehicle's space, 1.2 up.
    joint.anchor = data.hitch;
    joint.angularXMotion = engine::ConfigurableJointMotion::Limited;
    // Yaw is free so the trailer can swing round in bends; pitch and roll share the limit set
    // below.
    joint.angularYMotion = engine::ConfigurableJointMotion::Free;
    joint.angularZMotion = engine::ConfigurableJointMotion::Limited;
    joint.angularLimitDeg = data.hitchLimitDeg;
    // The trailer's wheels do not steer, and their references are dropped because the runner's
    // wheel fields hold the vehicle's own axles.
    AddAxle(trailer, "T", data.axle, false);
    // The links go both ways: the trailer reports its hits to the runner, and the runner reaches
    // the trailer's body, which the replay code poses.
    trailer.AddComponent<TrafficTrailerCollision>().runner = engine::Ref<TrafficLaneRunner>(runner);
    runner.rigidTrailer = engine::Ref<engine::Rigidbody>(body);
}

}  // namespace

void TrafficVehicleTemplateBuilder::ApplyDrive(const TrafficDriveTemplate& drive, TrafficLaneRunner& runner) {
    runner.afterCollisionDuration = drive.afterCollisionDuration;
    // Unknown layer names add no bit, so a list with no known name gives an empty mask. Layers 8
    // and 9 would give 256 + 512 = 768.
    int32_t mask = 0;
    for (const std::string& name : drive.layers) {
        const int32_t layer = GameLayerNames::NameToLayer(name);
        if (layer >= 0) {
            mask |= static_cast<int32_t>(uint32_t{1} << static_cast<uint32_t>(layer));
        }
    }
    runner.layer = engine::LayerMask(mask);
    runner.x = drive.x;
    runner.pow = drive.pow;
    runner.clampMax = drive.clampMax;
    runner.clampMin = drive.clampMin;
    runner.deltaPercent = drive.deltaPercent;
    runner.angVelThreshold = drive.angVelThreshold;
    runner.angVelMax = drive.angVelMax;
    runner.collisionStun = drive.collisionStun;
    runner.brakeZoneBoxHalf = drive.brakeZoneBoxHalf;
    runner.brakeZoneDistance = drive.brakeZoneDistance;
    runner.brakeZoneDistanceMin = drive.brakeZoneDistanceMin;
    runner.steerHAngle = drive.steerHAngle;
    runner.minSteeringAngularVelocity = drive.minSteeringAngularVelocity;
    runner.steeringKoef = drive.steeringKoef;
}

engine::GameObject& TrafficVehicleTemplateBuilder::BuildTemplate(const TrafficVehicleTemplate& data) {
    engine::GameObject& root = engine::GameObject::CreateTemplate(data.key);
    // Must precede AddBody, AddAxle and AddTrailer, because they copy the root's layer to the
    // children they create.
    root.SetLayer(Layer("Traffic"));
    engine::Rigidbody& body = AddBody(root, data.body);
    const WheelRefs front = AddAxle(root, "F", data.front, true);
    const WheelRefs rear = AddAxle(root, "R", data.rear, false);
    auto& physics = root.AddComponent<LightweightVehiclePhysics>();
    physics._settingsVersion = LightweightVehiclePhysics::kSettingsVersion;
    auto& runner = root.AddComponent<TrafficLaneRunner>();
    runner.prefabName = data.key;
    // The centre of mass travels as a child transform, so the runner gets it as a point in the
    // vehicle's own space.
    runner.com = engine::Ref<engine::Transform>(Child(root, "COM", data.body.centerOfMass, root.layer()).transform());
    runner.FrontLeftWheelCollider = front.left;
    runner.FrontRightWheelCollider = front.right;
    runner.RearLeftWheelCollider = rear.left;
    runner.RearRightWheelCollider = rear.right;
    runner.FrontLeftWheelTransform = front.leftModel;
    runner.FrontRightWheelTransform = front.rightModel;
    runner.RearLeftWheelTransform = rear.leftModel;
    runner.RearRightWheelTransform = rear.rightModel;
    ApplyDrive(data.drive, runner);
    if (data.trailer) {
        AddTrailer(root, body, *data.trailer, runner);
    }
    return root;
}

}  // namespace zephrin
