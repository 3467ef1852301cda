/*
 * Assembles a complete car object tree from one CarTemplate and turns copies of it into live cars.
 * BuildTemplate runs the helpers in a fixed order, and they pass results on through the
 * CarController: its wheel, chassis, lamp and trigger references are filled by one helper and in
 * places read by a later one. Wheel colliders must exist before wheel models, the chassis before
 * the body panels, and both paint-related components before the panels are linked to paint.
 * ApplySettings copies plain numbers and builds the ground materials and gearbox, without adding
 * any object. Spawn works on a finished template and hands back the controller of the copy.
 */
#include "car/templates/CarTemplateBuilder.h"

#include "camera/blur/WheelGeometryBlurSource.h"
#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "car/CarSurfaceDamage.h"
#include "car/CarWheelsInstantiator.h"
#include "car/customization/ChangableWheels.h"
#include "car/templates/CarBodyMesh.h"
#include "car/templates/CarSoundSet.h"
#include "car/customization/CustomizationBehaviour.h"
#include "car/wheels/CCWheelCollider.h"
#include "core/services/GameLayerNames.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

#include <array>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

namespace zephrin {

namespace {

// The position is in the parent's space. Group objects such as "Wheels" are placed at zero, so the
// positions given to their children can be read as offsets from the car's root.
engine::GameObject& Child(engine::GameObject& parent, const char* name, engine::Vector3 localPosition) {
    engine::GameObject& child = engine::GameObject::Create(name, parent.transform());
    child.transform().SetLocalPosition(localPosition);
    return child;
}

// The arguments switch between forward and sideways and between extremum and asymptote in the
// order of SetFrictionCurves's parameters. Check each one against that parameter list before
// moving any.
void SetTire(CCWheelCollider& companion, const TireCurves& tire) {
    companion.SetFrictionCurves(tire.forwardAsymptoteSlip, tire.sidewaysExtremumSlip, tire.forwardAsymptoteValue,
                                tire.forwardStiffness, tire.sidewaysAsymptoteValue, tire.sidewaysStiffness,
                                tire.massByForwardSlip, tire.massBySidewaysSlip, tire.forwardExtremumSlip,
                                tire.forwardExtremumValue, tire.sidewaysExtremumValue, tire.sidewaysAsymptoteSlip);
}

// Side is -1 for left and 1 for right and multiplies only the X offset, so one axle description
// serves both wheels. With axle.x = 0.75 the left wheel lands at X = -0.75 and the right one at
// 0.75.
engine::WheelCollider& AddWheel(engine::GameObject& wheels, const char* name, const AxleTemplate& axle, float side) {
    engine::GameObject& object = Child(wheels, name, {side * axle.x, axle.y, axle.z});
    auto& wheel = object.AddComponent<engine::WheelCollider>();
    wheel.radius = axle.radius;
    wheel.mass = axle.mass;
    wheel.suspensionDistance = axle.suspensionDistance;
    // The initializer relies on member order: spring rate, damper, then target position.
    wheel.suspensionSpring = {axle.spring, axle.damper, axle.targetPosition};
    wheel.forwardFriction = axle.forwardFriction;
    wheel.sidewaysFriction = axle.sidewaysFriction;
    SetTire(object.AddComponent<CCWheelCollider>(), axle.tire);
    return wheel;
}

/// The wheel model turned by the car, with a blur source that spins the image of the rims the car's
/// CarWheelsInstantiator builds under it.
engine::Transform& AddWheelModel(engine::GameObject& models, const char* name, const AxleTemplate& axle, float side,
                                 engine::WheelCollider& wheel) {
    // The collider marks the top of the suspension travel, so the model is lowered by the part of
    // the travel that the target position asks for. With axle.y = 0.35, a travel of 0.2 and a
    // target of 0.5, the model starts at 0.35 - 0.1 = 0.25.
    engine::GameObject& model =
        Child(models, name, {side * axle.x, axle.y - axle.suspensionDistance * axle.targetPosition, axle.z});
    auto& blur = model.AddComponent<WheelGeometryBlurSource>();
    // The model is its own pivot, so what is built under it turns about the wheel centre. Both
    // references are filled in before Setup is called, so it can read them.
    blur.rotationPivot = engine::Ref<engine::Transform>(&model.transform());
    blur.wheelCollider = engine::Ref<engine::WheelCollider>(&wheel);
    blur.Setup();
    return model.transform();
}

// Static and dynamic friction get the same value, so the material itself gives no drop in grip
// when a contact starts to slide. The result is a new object on each call.
std::shared_ptr<engine::PhysicMaterial> Material(const char* name, float staticFriction) {
    auto material = std::make_shared<engine::PhysicMaterial>();
    material->name = name;
    material->staticFriction = staticFriction;
    material->dynamicFriction = staticFriction;
    return material;
}

void AddBody(engine::GameObject& root, const CarTemplate& data) {
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(data.mass);
    body.SetDrag(data.drag);
    body.SetAngularDrag(data.angularDrag);
    // A car standing still keeps being simulated, so it doesn't have to be woken before it reacts
    // to forces.
    body.SetNeverSleep(true);
    // Smooths the drawn pose between physics steps, which matters when frames are drawn more often
    // than physics runs.
    body.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize(data.bodySize);
    box.SetCenter(data.bodyCenter);
    // The body is the player's car until an opponent factory moves it to the AI layers: traffic's
    // brake zones, the AI drivers' rays and the slipstream find the player by this layer and tag.
    const int32_t playerLayer = GameLayerNames::NameToLayer("PlayerVehicle");
    // A negative number means the layer name is unknown. The root then keeps the layer it was
    // created with, while the tag below is set either way.
    if (playerLayer >= 0) {
        root.SetLayer(playerLayer);
    }
    root.SetTag("playerCar");
}

// How far the near-miss trigger reaches beyond the body on each side and at each end, m.
constexpr float kRiskSideReach = 1.0f;
constexpr float kRiskEndReach = 0.5f;

/// Only other vehicles pass through the near-miss trigger: the road, walls and the rest of the world are
/// excluded, and it sits on "Ignore Raycast" so no ray or wheel takes it for the car.
engine::LayerMask RiskExcludedLayers() {
    constexpr std::array<std::string_view, 3> kVehicles = {"Traffic", "AiVehicle", "Vehicles"};
    // Collects one bit per vehicle layer that exists; names that don't resolve are skipped and so
    // stay excluded.
    int32_t seen = 0;
    for (std::string_view name : kVehicles) {
        const int32_t layer = GameLayerNames::NameToLayer(name);
        if (layer >= 0) {
            // The shift is done on an unsigned value so that layer 31, the top bit, is handled
            // without signed overflow.
            seen |= static_cast<int32_t>(uint32_t{1} << static_cast<uint32_t>(layer));
        }
    }
    // Inverting turns the layers to see into the layers to exclude. With vehicles on layers 8, 9
    // and 10, seen is 0x700 and every other bit ends up set. If none of the names resolves, seen
    // stays 0 and all layers are excluded.
    return engine::LayerMask(~seen);
}

// The trigger is a child object rather than a second box on the root, because it needs a layer of
// its own while the root stays on the car's layer.
void AddRiskTrigger(engine::GameObject& root, const CarTemplate& data, CarController& car) {
    engine::GameObject& risk = Child(root, "Risk", engine::Vector3::zero);
    risk.SetLayer(GameLayerNames::NameToLayer("Ignore Raycast"));
    auto& box = risk.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetCenter(data.bodyCenter);
    // The reach is counted twice since the box grows from its centre to both sides. A body 1.8
    // wide and 4.4 long gets a trigger 3.8 wide and 5.4 long; the height is unchanged.
    box.SetSize({data.bodySize.x + 2.0f * kRiskSideReach, data.bodySize.y, data.bodySize.z + 2.0f * kRiskEndReach});
    box.SetExcludeLayers(RiskExcludedLayers());
    car.goRisk = engine::Ref<engine::GameObject>(&risk);
}

/// The body panels under the chassis: deformable meshes that also carry the paint marks.
void AddBodyPanels(engine::GameObject& root, const CarTemplate& data, CarController& car) {
    // Dereferences car.chassis, so BuildTemplate has to create the chassis before calling this.
    engine::GameObject& body = Child(*car.chassis, "Body", engine::Vector3::zero);
    std::shared_ptr<engine::Shader> shader = engine::Shader::Find(CarTemplateBuilder::kBodyShaderName);
    // If the shader lookup finds nothing, the material is made from the shader's name instead, so
    // the panels have a material in both cases.
    auto paint = shader ? std::make_shared<engine::Material>(std::move(shader))
                        : std::make_shared<engine::Material>(CarTemplateBuilder::kBodyShaderName);
    // Set once on the single material that all panels share, which marks it as able to show
    // surface damage.
    paint->SetFloat(CarSurfaceDamage::SupportedProperty, 1.0f);
    auto& surface = root.AddComponent<CarSurfaceDamage>();
    // Each panel adds one entry to both lists in the same pass, so equal positions in
    // deformableMeshFilters and paintRenderers belong to the same panel if the lists began empty.
    for (CarBodyMesh::Panel& panel : CarBodyMesh::Build(data.bodySize, data.bodyCenter)) {
        engine::GameObject& part = Child(body, panel.name.c_str(), engine::Vector3::zero);
        auto& filter = part.AddComponent<engine::MeshFilter>();
        // The mesh is moved out of the panel, which is a temporary of this loop; don't read
        // panel.mesh after this point.
        filter.sharedMesh = std::move(panel.mesh);
        auto& renderer = part.AddComponent<engine::MeshRenderer>();
        renderer.sharedMaterials = {paint};
        car.deformableMeshFilters.emplace_back(&filter);
        surface.paintRenderers.emplace_back(&renderer);
    }
    car.useMeshDeformation = true;
    car.useSurfaceDamage = true;
}

/// Both axles start with the first rim model, sized to their wheels.
void AddRims(engine::GameObject& root, const CarTemplate& data, const CarController& car) {
    // Copies the four wheel model references from the car, so it can only run once AddWheels has
    // filled them.
    auto& rims = root.AddComponent<CarWheelsInstantiator>();
    rims.frontWheelReference = ChangableWheels::Instance().Wheel(0);
    rims.rearWheelReference = rims.frontWheelReference;
    rims.wheelFL = car.FrontLeftWheelTransform;
    rims.wheelFR = car.FrontRightWheelTransform;
    rims.wheelRL = car.RearLeftWheelTransform;
    rims.wheelRR = car.RearRightWheelTransform;
    // The first value is the wheel's diameter, hence the doubling: a radius of 0.33 gives 0.66.
    // Front and rear are sized separately even though they share one rim model.
    rims.frontWheelParams = {2.0f * data.front.radius, CarWheelsInstantiator::kTemplateDepth, 0.0f};
    rims.rearWheelParams = {2.0f * data.rear.radius, CarWheelsInstantiator::kTemplateDepth, 0.0f};
}

/// Paint and lacquer go on the body panels too: the damage marks are drawn on them, and keep
/// showing on the new paint.
void LinkPaintToPanels(engine::GameObject& root) {
    // Must follow both AddBodyPanels, which fills paintRenderers, and AddCustomization, which
    // assigns materialsLinks as a whole and would wipe out links added earlier.
    auto* customization = root.GetComponent<CustomizationBehaviour>();
    const auto* surface = root.GetComponent<CarSurfaceDamage>();
    // Without either component there is nothing to link, and the car is left as it is.
    if (customization == nullptr || surface == nullptr) return;
    for (const engine::Ref<engine::Renderer>& panel : surface->paintRenderers) {
        // Every panel gets two links, one per category, so a change of paint and a change of
        // lacquer both reach it. Five panels add ten links.
        customization->materialsLinks.push_back({CategoryType::BodyPaint, panel, 0});
        customization->materialsLinks.push_back({CategoryType::BodyLacquer, panel, 0});
    }
}

// All four colliders are made before the models because each model's blur source takes a reference
// to its own collider. Both groups sit at the root's origin, so a model and its collider share X
// and Z and differ only in height. The rims come last, as they need the model transforms.
void AddWheels(engine::GameObject& root, const CarTemplate& data, CarController& car) {
    engine::GameObject& wheels = Child(root, "Wheels", engine::Vector3::zero);
    car.FrontLeftWheelCollider = engine::Ref<engine::WheelCollider>(&AddWheel(wheels, "FL", data.front, -1.0f));
    car.FrontRightWheelCollider = engine::Ref<engine::WheelCollider>(&AddWheel(wheels, "FR", data.front, 1.0f));
    car.RearLeftWheelCollider = engine::Ref<engine::WheelCollider>(&AddWheel(wheels, "RL", data.rear, -1.0f));
    car.RearRightWheelCollider = engine::Ref<engine::WheelCollider>(&AddWheel(wheels, "RR", data.rear, 1.0f));
    engine::GameObject& models = Child(root, "WheelModels", engine::Vector3::zero);
    car.FrontLeftWheelTransform = engine::Ref<engine::Transform>(
        &AddWheelModel(models, "FL", data.front, -1.0f, *car.FrontLeftWheelCollider));
    car.FrontRightWheelTransform = engine::Ref<engine::Transform>(
        &AddWheelModel(models, "FR", data.front, 1.0f, *car.FrontRightWheelCollider));
    car.RearLeftWheelTransform =
        engine::Ref<engine::Transform>(&AddWheelModel(models, "RL", data.rear, -1.0f, *car.RearLeftWheelCollider));
    car.RearRightWheelTransform =
        engine::Ref<engine::Transform>(&AddWheelModel(models, "RR", data.rear, 1.0f, *car.RearRightWheelCollider));
    AddRims(root, data, car);
}

}  // namespace

// Overwrites the listed fields on whatever car is passed in and touches no child objects, so it
// depends only on the controller and not on the rest of the tree.
void CarTemplateBuilder::ApplySettings(const CarTemplate& data, CarController& car) {
    car._wheelTypeChoise = data.wheelType;
    car.rearDifferentialType = data.rearDifferential;
    car.tensor = data.tensor;
    // Goes together with the tensor above: it tells the car to use the given inertia instead of
    // leaving it to be worked out.
    car.ManualInertiaTensor = true;
    car.usePhysicalDriveAndDrag = data.usePhysicalDriveAndDrag;
    car.aerodynamicDragCoefficient = data.aerodynamicDragCoefficient;
    car.aerodynamicFrontalArea = data.aerodynamicFrontalArea;
    car.EngineCut = data.EngineCut;
    car.maxEngineRPM = data.maxEngineRPM;
    car.minEngineRPM = data.minEngineRPM;
    car.engineInertia = data.engineInertia;
    car.engineFrictionTorque = data.engineFrictionTorque;
    car.engineTorqueLow = data.engineTorqueLow;
    car.engineTorqueMedium = data.engineTorqueMedium;
    car.engineTorqueHigh = data.engineTorqueHigh;
    car.totalGears = static_cast<int32_t>(data.gearRatios.size());
    // Gears are counted from zero, so the top gear is the last index: six ratios give totalGears =
    // 6 and topGear = 5. The list needs at least one ratio for topGear to be a valid index.
    car.topGear = car.totalGears - 1;
    car.drivetrainModelScale = data.drivetrainModelScale;
    car.gearShiftingDelay = data.gearShiftingDelay;
    car.brake = data.brake;
    car.brakeTorqueFrontPercent = data.brakeTorqueFrontPercent;
    // The rear axle gets what the front leaves, so the two shares add up to 1. A front share of
    // 0.6 leaves 0.4, and the data has to keep the front share between 0 and 1.
    car.brakeTorqueRearPercent = 1.0f - data.brakeTorqueFrontPercent;
    car.ABS = data.ABS;
    car.TCS = data.TCS;
    car.TCSThreshold = data.TCSThreshold;
    car.TCSStrength = data.TCSStrength;
    car.ESP = data.ESP;
    car.steerHAngle = data.steerHAngle;
    car.highspeedsteerAngle = data.highspeedsteerAngle;
    car.highspeedsteerAngleAtspeed = data.highspeedsteerAngleAtspeed;
    car.downForce = data.downForce;
    car.downForceRear = data.downForceRear;
    car.antiRoll = data.antiRoll;
    car.antiRollR = data.antiRollR;
    // The four ground materials are made anew on each call, so cars set up by separate calls don't
    // share friction objects through this code.
    car.asphaltPhysicsMaterial = Material("Asphalt", data.grounds.asphalt);
    car.grassPhysicsMaterial = Material("Grass", data.grounds.grass);
    car.sandPhysicsMaterial = Material("Sand", data.grounds.sand);
    car.snowPhysicsMaterial = Material("Snow", data.grounds.snow);
    // An existing gearbox object is kept and refilled, so anyone else holding the same pointer
    // sees the new ratios and torque curve too.
    if (!car.gearRatio) {
        car.gearRatio = std::make_shared<GearRatio>();
    }
    car.gearRatio->SetGearRatios(data.gearRatios);
    car.gearRatio->differentialRatio = data.differentialRatio;
    car.gearRatio->SetTorqueCurve(data.torqueCurve);
}

/// The exhaust's antilag flames: short bursts backwards out of the tail pipe, lit by the turbo.
void AddExhaust(engine::GameObject& root, const CarTemplate& data, CarController& car) {
    // The position is derived from the body box: 0.35 to the right, below the centre, and 0.05
    // behind the rear face. For a body centred at (0, 0.6, 0) and sized (1.8, 1.2, 4.4) it comes
    // to (0.35, 0.24, -2.25).
    const engine::Vector3 tailPipe =
        data.bodyCenter + engine::Vector3(0.35f, -0.3f * data.bodySize.y, -0.5f * data.bodySize.z - 0.05f);
    engine::GameObject& exhaust = Child(root, "ExhaustFlames", tailPipe);
    // Turns the emitter's forward axis to the rear of the car, so the positive start speed sends
    // the flames away from the body.
    exhaust.transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    auto& flames = exhaust.AddComponent<engine::ParticleSystem>();
    // With no start on awake and no looping, nothing shows until the effect is played, and each
    // play ends by itself. At 120 particles a second for 0.15 s, one burst is about 18 particles.
    flames.playOnAwake = false;
    flames.looping = false;
    flames.duration = 0.15f;
    flames.startLifetime = 0.08f;
    flames.rateOverTime = 120.0f;
    flames.startSize = 0.25f;
    flames.startSpeed = 3.0f;
    flames.startColor = engine::Color(1.0f, 0.55f, 0.15f, 1.0f);
    car.turbineAntilagEffects = {engine::Ref<engine::ParticleSystem>(&flames)};
}

namespace {

/// A dressable piece: an object drawn with one material.
engine::MeshRenderer& AddPiece(engine::GameObject& parent, const char* name, engine::Vector3 localPosition,
                               const char* material) {
    // Each piece gets a Material object of its own, so assigning or changing one piece's material
    // doesn't involve its neighbours.
    auto& renderer = Child(parent, name, localPosition).AddComponent<engine::MeshRenderer>();
    renderer.sharedMaterials = {std::make_shared<engine::Material>(material)};
    return renderer;
}

// Settings common to both lamps of a pair; AddLamps copies them field by field. It is filled by
// position at the call sites, so the member order matters.
struct LampLight {
    engine::LightType type;
    float range;
    float spotAngle;
    float intensity;
    engine::Color color;
};

// In both arrays index 0 is the left lamp and index 1 the right one, and equal indices belong to
// the same lamp.
struct LampPair {
    std::array<engine::Ref<engine::Renderer>, 2> lenses;
    std::array<engine::Ref<engine::Light>, 2> lights;
};

/// A left and a right lamp: a lens and the light behind it, the left one mirrored across the car.
LampPair AddLamps(engine::GameObject& root, const char* name, engine::Vector3 right, const char* lens,
                  const LampLight& light) {
    engine::GameObject& group = Child(root, name, engine::Vector3::zero);
    LampPair pair;
    const char* sides[2] = {"L", "R"};
    for (int side = 0; side < 2; ++side) {
        // The caller gives only the right lamp's position and the left one gets the negated X. A
        // right lamp at (0.7, 0.6, 2.1) puts the left one at (-0.7, 0.6, 2.1).
        const engine::Vector3 position(side == 0 ? -right.x : right.x, right.y, right.z);
        engine::MeshRenderer& renderer = AddPiece(group, sides[side], position, lens);
        // The light is added to the lens object itself, so lens and light share one position and
        // move together.
        auto& lamp = renderer.gameObject().AddComponent<engine::Light>();
        lamp.type = light.type;
        lamp.range = light.range;
        lamp.spotAngle = light.spotAngle;
        lamp.intensity = light.intensity;
        lamp.color = light.color;
        pair.lenses[static_cast<std::size_t>(side)] = engine::Ref<engine::Renderer>(&renderer);
        pair.lights[static_cast<std::size_t>(side)] = engine::Ref<engine::Light>(&lamp);
    }
    return pair;
}

/// The dressable pieces: the painted shell, the glass, the head and tail lamps and the two plate
/// holders, linked to their customization categories. The lamps are also the car's head and brake lights.
void AddCustomization(engine::GameObject& root, const CarTemplate& data, CarController& car) {
    engine::GameObject& shell = Child(root, "Shell", data.bodyCenter);
    auto& renderer = shell.AddComponent<engine::MeshRenderer>();
    renderer.sharedMaterials = {std::make_shared<engine::Material>("PaintWhite")};
    // The glass is centred above the body centre by 0.3 of the body height, so it follows the
    // car's size: a body 1.2 high raises it by 0.36.
    engine::MeshRenderer& glass =
        AddPiece(root, "Glass", data.bodyCenter + engine::Vector3(0.0f, 0.3f * data.bodySize.y, 0.0f), "GlassClear");

    const LampPair front = AddLamps(root, "HeadLights", data.looks.headLight, "HeadLightClear",
                                    {engine::LightType::Spot, 40.0f, 60.0f, 1.85f, engine::Color(1.0f, 0.94f, 0.82f, 1.0f)});
    const LampPair back = AddLamps(root, "TailLights", data.looks.tailLight, "TailLightRed",
                                   {engine::LightType::Point, 4.0f, 30.0f, 0.6f, engine::Color(1.0f, 0.05f, 0.03f, 1.0f)});

    engine::GameObject& frontPlate = Child(root, "PlateHolderFront", data.looks.frontPlate);
    engine::GameObject& rearPlate = Child(root, "PlateHolder", data.looks.rearPlate);
    // The rear holder is turned to face backwards, so a plate put under either holder can use the
    // same local orientation.
    rearPlate.transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));

    auto& customization = root.AddComponent<CustomizationBehaviour>();
    const engine::Ref<engine::Renderer> paint(&renderer);
    // Assigning replaces the whole list, so links from other helpers have to be added after this.
    // With the four lenses below, the list holds seven entries when this function returns.
    customization.materialsLinks = {{CategoryType::BodyPaint, paint, 0},
                                    {CategoryType::BodyLacquer, paint, 0},
                                    {CategoryType::TintedGlass, engine::Ref<engine::Renderer>(&glass), 0}};
    for (const auto& lens : front.lenses) customization.materialsLinks.push_back({CategoryType::FrontLights, lens, 0});
    for (const auto& lens : back.lenses) customization.materialsLinks.push_back({CategoryType::BackLights, lens, 0});
    customization.frontLightColor.assign(front.lights.begin(), front.lights.end());
    customization.backLightColor.assign(back.lights.begin(), back.lights.end());
    customization.platesParents = {engine::Ref<engine::Transform>(&frontPlate.transform()),
                                   engine::Ref<engine::Transform>(&rearPlate.transform())};
    // These are the same light objects that the customization got above, so a colour applied there
    // shows on the lights the car switches.
    car.headLights.assign(front.lights.begin(), front.lights.end());
    car.brakeLights.assign(back.lights.begin(), back.lights.end());
}

}  // namespace

// Components are added first and wired up afterwards, which works because the template stays
// inactive while it is being built. The reference returned is to the root, which carries the
// CarController that Spawn looks for.
engine::GameObject& CarTemplateBuilder::BuildTemplate(const CarTemplate& data) {
    engine::GameObject& root = engine::GameObject::CreateTemplate(data.key);
    AddBody(root, data);
    CarController& car = root.AddComponent<CarController>();
    car.COM = engine::Ref<engine::Transform>(&Child(root, "COM", data.centerOfMass).transform());
    // Has to be set before AddBodyPanels, which hangs the panels under it.
    car.chassis = engine::Ref<engine::GameObject>(&Child(root, "Chassis", engine::Vector3::zero));
    AddWheels(root, data, car);
    AddRiskTrigger(root, data, car);
    root.AddComponent<CarCrashDamage>().settings = CarCrashSettings::Load();
    AddBodyPanels(root, data, car);
    AddCustomization(root, data, car);
    AddExhaust(root, data, car);
    ApplySettings(data, car);
    LinkPaintToPanels(root);
    // Before the car is created, so its audio sources start with their clips.
    if (const std::optional<CarSoundSet> sounds = CarSoundSet::Load(data.key)) {
        sounds->ApplyTo(car);
    }
    return root;
}

CarController& CarTemplateBuilder::Spawn(const engine::GameObject& carTemplate, engine::Vector3 position,
                                         engine::Quaternion rotation) {
    engine::GameObject& copy = engine::Instantiate(carTemplate, position, rotation);
    // Dereferenced without a check, so the object passed in must have a CarController on its root,
    // as those from BuildTemplate do.
    CarController& car = *copy.GetComponent<CarController>();
    // The rims are built hidden; a spawned car is on show.
    if (car.WheelsInstantiator) car.WheelsInstantiator->EnableRenderers();
    return car;
}

}  // namespace zephrin
