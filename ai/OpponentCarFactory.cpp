/*
 * Builds AI cars in steps spread over several frames: the car itself, then its driver, then paint,
 * replay source, lights and marker. A live request is announced during the first step and drives
 * on from there. A prepared one stays inactive, is rendered once to warm up the GPU and is parked
 * in prepared_ under its spawn id, until a later request with that id places it, announces it and
 * launches it. Initialize has to run first, because a spawn without context_ builds nothing. Since
 * a car can be destroyed between frames, the steps hold handles and test them again after each
 * wait.
 */
#include "ai/OpponentCarFactory.h"

#include "ai/AICarController.h"
#include "ai/OpponentResetter.h"
#include "ai/PlayerCollisionDetector.h"
#include "camera/CamManager.h"
#include "engine/render/Camera.h"
#include "car/CarController.h"
#include "car/CarUtils.h"
#include "car/customization/CustomizationExtensions.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/tuning/OpponentTuning.h"
#include "car/tuning/TuningExtensions.h"
#include "car/wheels/MaterialsDetector.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/GameLayers.h"
#include "data/gamedata/PlayerData.h"
#include "data/settings/SettingsController.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "flow/race/StateRaceSetupSupport.h"
#include "race/scoring/Slipstream.h"
#include "replay/ReplayOpponentSource.h"
#include "world/roads/RoadProjection.h"
#include "world/sky/DayNightCycle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace zephrin {

namespace {

// Tangent of half the warm-up camera's 60 degree field of view; the two have to change together,
// or the car no longer fits the picture.
constexpr float kTan30 = 0.57735026f;

// Falls back to default settings. They are static because DriverSetup hands out addresses inside
// the returned object.
const RaceSettings& Settings(const GameContext* context) {
    static const RaceSettings defaults;
    return context != nullptr && context->RaceSettings ? *context->RaceSettings : defaults;
}

// The threshold is the smallest float, so a tiny vector is not zero here: length 1e-10 has the
// square 1e-20, which is still above it. ApplyStartVelocity treats such a vector separately.
bool IsZero(engine::Vector3 v) {
    return v.sqrMagnitude() <= std::numeric_limits<float>::denorm_min();
}

// Decides on the start speed cap. It covers four race types, while the map fight settings below go
// by FreeRideGM alone.
bool IsFreeRide(RaceType type) {
    return type == RaceType::FreeRide || type == RaceType::FreeRideGM || type == RaceType::FreeRideNew ||
           type == RaceType::FreeRideGMTest;
}

// A negative layer means that the project does not define it; the object then keeps the layer it
// has.
void SetLayerIfKnown(engine::GameObject& object, int32_t layer) {
    if (layer >= 0) {
        object.SetLayer(layer);
    }
}

// A slot set by an event goes before the player's current one. The result can be null, and callers
// test for it.
std::shared_ptr<SlotCarData> PlayersSlot(const GameContext& context) {
    if (context.EventSpecialCarSlot) {
        return context.EventSpecialCarSlot;
    }
    return context.PlayerData ? context.PlayerData->CurrentSlot() : nullptr;
}

// Text that cannot be read changes nothing, so the car keeps the default tuning applied before.
void ApplyTuningText(CarController& car, const CarData& carData, const std::string& tuningText,
                     GameContext& context) {
    OpponentTuning tuning;
    if (TuningExtensions::DeserializeOpponentTuning(tuning, tuningText)) {
        TuningExtensions::ApplyOpponentTuning(car, carData, tuning, context);
    }
}

/// What the warm-up changes on the car, put back however it ends.
class WarmupRestore {
public:
    // Takes its snapshot at construction, so it has to be created before the warm-up changes
    // anything. It keeps handles instead of pointers, because the car can be destroyed during the
    // frame the warm-up waits.
    explicit WarmupRestore(CarController& car)
        : object_(car.gameObject()),
          car_(car),
          active_(car.gameObject().activeSelf()),
          canControl_(car.canControl) {
        if (engine::Rigidbody* body = car.Rigid.Get()) {
            kinematic_ = body->isKinematic();
            detectCollisions_ = body->detectCollisions();
        }
    }
    // Runs on a normal end, on an early co_return and when the task's frame is destroyed. Camera
    // and layers come before the test for the car, so they are put back even if the car itself is
    // gone.
    ~WarmupRestore() {
        if (engine::GameObject* camera = camera_.Get()) {
            engine::DestroyImmediate(*camera);
        }
        for (auto& [object, layer] : layers_) {
            if (engine::GameObject* live = object.Get()) {
                live->SetLayer(layer);
            }
        }
        CarController* car = car_.Get();
        if (car == nullptr) {
            return;
        }
        car->canControl = canControl_;
        if (engine::Rigidbody* body = car->Rigid.Get()) {
            body->SetDetectCollisions(detectCollisions_);
            body->SetIsKinematic(kinematic_);
        }
        if (engine::GameObject* object = object_.Get()) {
            object->SetActive(active_);
        }
    }
    WarmupRestore(const WarmupRestore&) = delete;
    WarmupRestore& operator=(const WarmupRestore&) = delete;

    /// Remembers the object's layer the first time it is met.
    void RememberLayer(engine::GameObject& object) {
        const engine::Ref<engine::GameObject> handle(object);
        // An object with two renderers is met twice, and by then it is already on the draw layer.
        // A second entry would put that layer back in place of the original one.
        const bool known = std::any_of(layers_.begin(), layers_.end(),
                                       [&handle](const auto& entry) { return entry.first == handle; });
        if (!known) {
            layers_.emplace_back(handle, object.layer());
        }
    }
    // Makes the destructor responsible for removing the camera.
    void KeepCamera(engine::GameObject& camera) { camera_ = engine::Ref<engine::GameObject>(camera); }

private:
    engine::Ref<engine::GameObject> object_;
    engine::Ref<CarController> car_;
    bool active_;
    bool canControl_;
    bool kinematic_ = false;
    bool detectCollisions_ = false;
    std::vector<std::pair<engine::Ref<engine::GameObject>, int32_t>> layers_;
    engine::Ref<engine::GameObject> camera_;
};

/// One render of the box from front-right and above, into a temporary target.
void RenderCarOnce(WarmupRestore& restore, const CarController& car, const engine::Bounds& box,
                   const engine::Camera* mainCamera, int32_t drawLayer) {
    engine::GameObject& cameraObject = engine::GameObject::Create(OpponentCarFactory::kWarmupCameraName);
    // Handed over right after creation, so the camera is removed however the render goes.
    restore.KeepCamera(cameraObject);
    cameraObject.SetHideFlags(engine::HideFlags::HideAndDontSave);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    if (mainCamera != nullptr) {
        // Copied first, so that the settings below override those of the main camera.
        camera.CopySettingsFrom(*mainCamera);
    }
    // Switched off so that it draws in the explicit Render call below and not with the regular
    // cameras.
    camera.SetEnabled(false);
    camera.backgroundColor = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    // Sees just the layer the car's renderers were moved to, which keeps the rest of the scene out
    // of the picture.
    camera.cullingMask = GameLayers::SingleBitMask(drawLayer);
    camera.useOcclusionCulling = false;
    camera.fieldOfView = 60.0f;
    camera.aspect = 1.0f;
    const engine::Transform& carTransform = car.transform();
    const engine::Vector3 direction = engine::Vector3::Normalize(
        carTransform.forward() + carTransform.right() * 0.65f + engine::Vector3::up * 0.25f);
    // Treats the box as a sphere around its centre. Extents of (1, 2, 2) give radius 3 and
    // distance 3 / 0.577 * 1.25, about 6.5. Fitting the whole sphere into 60 degrees takes 3 / sin
    // 30 = 6, so the factor 1.25 is what keeps its edges in view.
    const float radius = std::max(1.0f, box.extents().magnitude());
    const float distance = radius / kTan30 * 1.25f;
    cameraObject.transform().SetPosition(box.center() + direction * distance);
    cameraObject.transform().LookAt(box.center(), engine::Vector3::up);
    // The planes enclose the sphere with room to spare: for radius 3 and distance 6.5 they lie at
    // 2 and 14, while the sphere reaches from 3.5 to 9.5. The lower bound keeps the near plane
    // positive.
    camera.nearClipPlane = std::max(0.01f, distance - 1.5f * radius);
    camera.farClipPlane = distance + 2.5f * radius;
    // The engine has no quality profile yet: its anti-aliasing counts as off.
    const bool hdr = mainCamera != nullptr && mainCamera->allowHDR;
    camera.Render(engine::Camera::Target{OpponentCarFactory::kWarmupTargetSize,
                                       OpponentCarFactory::kWarmupTargetSize, 24, 1, hdr});
}

}  // namespace

// ---- Set-up and the prepared table -----------------------------------------------------------------

void OpponentCarFactory::Initialize(GameContext& context) {
    context_ = &context;
}

// Completes without waiting, as a spawn needs nothing loaded beyond the context from Initialize.
engine::Task OpponentCarFactory::WaitUntilReady() {
    co_return;
}

// Moves a parked car out of the table. The entry is gone after any match, even if the result is
// false, so an id can be taken once. Both handles are emptied first and stay empty on failure.
bool OpponentCarFactory::TryTakePrepared(int32_t spawnId, engine::Ref<AICarController>& driver,
                                         engine::Ref<CarController>& car) {
    driver = {};
    car = {};
    if (spawnId <= 0) {
        return false;
    }
    const auto found = prepared_.find(spawnId);
    if (found == prepared_.end()) {
        return false;
    }
    // A copy, because the erase below ends the life of the stored entry.
    const PreparedOpponent entry = found->second;
    prepared_.erase(found);
    if (entry.car && entry.driver) {
        car = entry.car;
        driver = entry.driver;
        return true;
    }
    // The driver is gone but the car is still there: with its entry erased nobody could reach it,
    // so it is destroyed.
    if (CarController* stale = entry.car.Get()) {
        engine::Destroy(stale->gameObject());
    }
    return false;
}

// Reaches parked cars only. Once a car has been taken its entry is gone, and the call does nothing
// to it.
void OpponentCarFactory::DestroySpawned(int32_t spawnId) {
    if (spawnId <= 0) {
        return;
    }
    const auto found = prepared_.find(spawnId);
    if (found == prepared_.end()) {
        return;
    }
    if (CarController* car = found->second.car.Get()) {
        engine::Destroy(car->gameObject());
    }
    prepared_.erase(found);
}

// Destroys the cars before clearing, since the table holds the handles needed to find them.
void OpponentCarFactory::DestroyAllPrepared() {
    for (const auto& [id, entry] : prepared_) {
        if (CarController* car = entry.car.Get()) {
            engine::Destroy(car->gameObject());
        }
    }
    prepared_.clear();
}

// Looks without taking: the entry stays. Null means either an unknown id or a car that no longer
// exists.
CarController* OpponentCarFactory::Parked(int32_t spawnId) {
    const auto found = prepared_.find(spawnId);
    return found != prepared_.end() ? found->second.car.Get() : nullptr;
}

void OpponentCarFactory::ResetForTests() {
    context_ = nullptr;
    // Ids start at 1, because the table functions refuse anything below that.
    nextSpawnId_ = 1;
    prepared_.clear();
}

// ---- The spawn task ------------------------------------------------------------------------------

engine::Task OpponentCarFactory::SpawnOpponent(OpponentSpawnRequest request) {
    // The request is taken by value, so it stays valid across the waits below even when the
    // caller's copy is gone.
    if (context_ == nullptr) {
        engine::Log::Error(
            "OpponentCarFactory.SpawnOpponent: the factory is not initialised; no car is built.");
        co_return;
    }
    // A live request whose id is parked reuses that car and skips the build. A request that is
    // itself prepared never takes this path, because its purpose is to fill the table.
    if (!request.prepared && request.spawnId > 0 && prepared_.contains(request.spawnId)) {
        engine::Ref<AICarController> driver;
        engine::Ref<CarController> car;
        if (TryTakePrepared(request.spawnId, driver, car)) {
            MakePreparedLive(*car, *driver, request);
            co_return;
        }
        // Its car was destroyed by someone else: a new one takes its place.
    }

    engine::Ref<CarController> car;
    engine::Ref<AICarController> driver;
    if (!BuildCar(request, car, driver)) {
        co_return;
    }
    // The work is split over frames to keep a single frame from carrying all of it. The handles
    // are tested afterwards, because StopAll or others may have destroyed the car meanwhile.
    co_await engine::NextFrame{};
    if (!car || !driver) {
        co_return;
    }
    SetUpDriver(*car, *driver, request);
    co_await engine::NextFrame{};
    if (!car || !driver) {
        co_return;
    }
    // The last step for a live car. A prepared car goes on to the warm-up, which needs paint and
    // companions in place to render what will later be seen.
    AddCompanions(*car, *driver, request);
    if (!request.prepared) {
        car->FreezeDriverIkDelayed();
        co_return;
    }
    co_await WarmUpOnGpu(car);
    co_await engine::NextFrame{};
    CarController* built = car.Get();
    if (built == nullptr) {
        co_return;
    }
    if (request.spawnId < 1) {
        // Nothing could ever take it.
        engine::Destroy(built->gameObject());
        co_return;
    }
    const auto previous = prepared_.find(request.spawnId);
    if (previous != prepared_.end()) {
        // The replaced car would stay parked for good: nothing could take or destroy it any more.
        CarController* replaced = previous->second.car.Get();
        if (replaced != nullptr && replaced != built) {
            engine::Destroy(replaced->gameObject());
        }
    }
    // Stored after the warm-up, so TryTakePrepared cannot hand out a car that is still being
    // rendered.
    prepared_[request.spawnId] = PreparedOpponent{car, driver};
}

// Clears the old motion before the move, so the car does not carry speed or spin into its new
// place.
void OpponentCarFactory::PlaceBody(CarController& car, engine::Vector3 position,
                                   engine::Quaternion rotation) {
    if (engine::Rigidbody* body = car.Rigid.Get()) {
        body->SetVelocity(engine::Vector3::zero);
        body->SetAngularVelocity(engine::Vector3::zero);
        body->SetPosition(position);
        body->SetRotation(rotation);
    }
}

// The order matters. The pose is set before the tires, because the tire choice casts a ray from
// the car's position. The requester hears of the car while its driver is still off, and the launch
// comes last, after activation.
void OpponentCarFactory::MakePreparedLive(CarController& car, AICarController& driver,
                                          const OpponentSpawnRequest& request) {
    if (!IsZero(request.launchDirection)) {
        PlaceBody(car, request.position, request.rotation);
    }
    car.transform().SetPositionAndRotation(request.position, request.rotation);
    ApplyOpponentTires(car);
    car.gameObject().SetActive(true);
    car.StartEngineInstantly();
    car.CreateWheelSlipEffectsAsync();
    Announce(driver, car, request);
    driver.SetEnabled(true);
    if (request.launch) {
        ApplyStartVelocity(car, request.speedLimit, request.launchSpeedFactor, request.launchMinimumSpeed,
                           request.launchDirection);
    }
    car.headLightsOn = IsDark();
    car.FreezeDriverIkDelayed();
}

// The callback runs before the message, so the requester already holds its driver when other
// listeners react. A car is announced once: a live one in BuildCar, a prepared one in
// MakePreparedLive.
void OpponentCarFactory::Announce(AICarController& driver, CarController& car,
                                  const OpponentSpawnRequest& request) {
    if (request.onSpawned) {
        request.onSpawned(driver, car);
    }
    DataRouter::Publish(DataType::RaceOpponentInstantiated, engine::Ref<AICarController>(driver));
}

// Fails only for a missing template. A missing car record is logged and the car is still built,
// without tuning.
bool OpponentCarFactory::BuildCar(const OpponentSpawnRequest& request, engine::Ref<CarController>& carRef,
                                  engine::Ref<AICarController>& driverRef) {
    const CarController* carTemplate = request.carTemplate.Get();
    if (carTemplate == nullptr) {
        engine::Log::Error("OpponentCarFactory.SpawnOpponent: the car template is missing; no car is built.");
        return false;
    }
    GameContext& context = *context_;
    const RaceSettings& settings = Settings(context_);
    CarController& car =
        CarTemplateBuilder::Spawn(carTemplate->gameObject(), request.position, request.rotation);
    // Switched off in the step that creates it, so a prepared car does not show up on the road
    // while it is being built.
    if (request.prepared) {
        car.gameObject().SetActive(false);
    }
    car.Torquemult = request.torqueMultiplier;
    car.SetEngineTorqueCap(context.RaceType == RaceType::OpponentRace ? 0.0f
                                                                      : settings.OpponentAndCopMaxTorque);
    ApplyOpponentTires(car);
    if (!SettingsController::Sound()) {
        car.PauseAudio();
    }
    MoveToAiLayers(car);
    car.gameObject().AddComponent<PlayerCollisionDetector>().signalName = kCollisionSignal;

    car.canControl = true;
    car.TCS = false;
    car.NotPlayer = true;
    car.AIController = true;
    // Road projections that came with the template are removed, those on inactive children
    // included.
    for (RoadProjection* projection : car.gameObject().GetComponentsInChildren<RoadProjection>(true)) {
        engine::Destroy(*projection);
    }

    // A driver that comes with the template is reused, so the car does not end up with two.
    AICarController* driver = car.GetComponent<AICarController>();
    if (driver == nullptr) {
        driver = &car.gameObject().AddComponent<AICarController>();
        // Not driving before it is configured.
        driver->SetEnabled(false);
    }
    driver->context = context_;
    // A limit below 1 counts as none, and maximumSpeed is then left alone. The free ride passes 0
    // and so gets unlimited drivers.
    driver->limitSpeed = request.speedLimit >= 1.0f;
    if (driver->limitSpeed) {
        driver->maximumSpeed = request.speedLimit;
    }
    car.SetAiSteeringPrediction(settings.AISteeringHelper);
    car.SetSkidmarks(race_detail::SharedSkidmarks(context));
    // Receivers get the car before its tuning, paint and driver settings are applied, so they
    // cannot read final values from it yet. A prepared car stays unannounced until it goes live.
    if (!request.prepared) {
        Announce(*driver, car, request);
    }
    if (request.carData) {
        ApplyCarSetup(car, *request.carData, request.tuningText, request.tuningSpecific);
    } else {
        engine::Log::Error(
            "OpponentCarFactory.SpawnOpponent: the car record is missing; the car keeps its template "
            "set-up.");
    }
    carRef = engine::Ref<CarController>(car);
    driverRef = engine::Ref<AICarController>(*driver);
    return true;
}

// Takes the player's marks off a car built from a shared template, so that checks by tag or layer
// do not mistake it for the player's. Layers the project lacks are negative and leave the objects
// as they are.
void OpponentCarFactory::MoveToAiLayers(CarController& car) {
    const int32_t aiLayer = GameLayers::AiVehicle();
    const int32_t playerLayer = GameLayers::PlayerVehicle();
    const int32_t mapLayer = GameLayers::GlobalMap();
    SetLayerIfKnown(car.gameObject(), aiLayer);
    for (const engine::Ref<engine::Collider>& handle : car.allColliders) {
        engine::Collider* collider = handle.Get();
        if (collider == nullptr) {
            continue;
        }
        engine::GameObject& object = collider->gameObject();
        // Colliders that carry neither the player's tag nor the player's layer keep their own.
        if (object.CompareTag("playerCar") || (playerLayer >= 0 && object.layer() == playerLayer)) {
            object.SetTag("Untagged");
            SetLayerIfKnown(object, aiLayer);
        }
    }
    for (engine::MeshRenderer* renderer :
         car.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // Disabled renderers and those on the global map layer stay where they are.
        if (renderer->enabled() && (mapLayer < 0 || renderer->gameObject().layer() != mapLayer)) {
            SetLayerIfKnown(renderer->gameObject(), aiLayer);
        }
    }
}

void OpponentCarFactory::SetUpDriver(CarController& car, AICarController& driver,
                                     const OpponentSpawnRequest& request) {
    GameContext& context = *context_;
    const RaceSettings& settings = Settings(context_);
    driver.playerCC = context.PlayerCar;
    driver.projectedPlayer = context.ProjectedPlayer;
    CarController* player = context.PlayerCar.Get();
    driver.playerRigidbody = player != nullptr ? player->Rigid : engine::Ref<engine::Rigidbody>();
    driver.SetEnabled(!request.prepared);
    // Has to come before the Configure call, because FightDurationMultiplier reads the car's
    // maximum power.
    car.RecalculatePowerAndTorque();
    // The driver reads the far settings for its whole life; the request is gone after the spawn.
    OpponentFarHolder* far = car.GetComponent<OpponentFarHolder>();
    if (far == nullptr) {
        far = &car.gameObject().AddComponent<OpponentFarHolder>();
    }
    // Copied into a component on the car. DriverSetup stores the address of these settings, so it
    // has to be given this copy and not the one in the request.
    far->settings = request.opponentFar;
    driver.Configure(DriverSetup(request, far->settings, FightDurationMultiplier(car)));

    // Compensation works in two race types and only without level-specific tuning; in the other
    // cases the strength is 0.
    const bool compensated =
        context.RaceType == RaceType::FreeRideGM || context.RaceType == RaceType::OpponentRace;
    const float strength =
        request.tuningSpecific || !compensated ? 0.0f : settings.OpponentDriveCompensationStrength;
    driver.SetDriveCompensation(strength, settings.OpponentDriveCompensationMultiplierRange,
                                settings.OpponentDriveCompensationChangeRate);

    // Slipstream needs a body to act on, so a car without one goes without it. The default
    // settings are static, so the reference outlives this call.
    if (engine::Rigidbody* body = car.Rigid.Get()) {
        static const SlipstreamSettings noSettings;
        const SlipstreamSettings& slipstream =
            context.CarSettings ? context.CarSettings->slipstreamSettings : noSettings;
        car.gameObject().AddComponent<Slipstream>().Setup(context, slipstream, *body, false);
    }
}

void OpponentCarFactory::AddCompanions(CarController& car, AICarController& driver,
                                       const OpponentSpawnRequest& request) {
    // Stays unset when there is no paint text or it cannot be read, so the replay source can tell
    // that from an empty list.
    std::optional<std::vector<int32_t>> itemIds;
    if (!request.paintText.empty()) {
        std::vector<int32_t> ids;
        ids.reserve(10);
        if (CustomizationExtensions::DeserializeCustomization(request.paintText, ids)) {
            if (request.carData) {
                CustomizationExtensions::ApplyCustomization(car, ids, *request.carData);
            }
            // Moved only after ApplyCustomization has read the list. The ids reach the replay
            // source even when there is no car record to paint the car with.
            itemIds = std::move(ids);
        }
    }
    car.gameObject().AddComponent<ReplayOpponentSource>().Configure(car, request.carData, request.tuningText,
                                                                    request.tuningSpecific, std::move(itemIds));
    // A prepared car is not launched here, as it is about to be parked; MakePreparedLive does it
    // with the request that takes the car.
    if (request.launch && !request.prepared) {
        ApplyStartVelocity(car, request.speedLimit, request.launchSpeedFactor, request.launchMinimumSpeed,
                           request.launchDirection);
    }
    car.headLightsOn = IsDark();
    // Opponent head lights light the player's car, not the other AI cars.
    CarUtils::SetHeadlightCullingBits(car, engine::LightType::Spot, GameLayers::AiVehicleMask(), false);
    CarUtils::SetHeadlightCullingBits(car, engine::LightType::Spot, GameLayers::PlayerVehicleMask(), true);
    car.gameObject().AddComponent<OpponentResetter>().Setup(car, driver);

    // The marker is a child of the car, so it moves and disappears with it. It sits 30 units above
    // and is pitched by 90 degrees to lie flat for a view from above.
    if (!request.minimapMarker.empty()) {
        engine::GameObject& marker = engine::GameObject::Create(request.minimapMarker);
        marker.transform().SetParent(&car.transform(), false);
        marker.transform().SetLocalPosition(engine::Vector3(0.0f, 30.0f, 0.0f));
        marker.transform().SetLocalRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    }
}

// ---- Driver settings -----------------------------------------------------------------------------

float OpponentCarFactory::FightDurationMultiplier(const CarController& car) {
    // Scales fight durations by engine power, in FreeRideGM alone. No curve means 1, so durations
    // stay as set. A curve value of 1.5 turns 4 into 6, and a negative one is raised to 0, so a
    // duration is not turned negative.
    if (context_ == nullptr || context_->RaceType != RaceType::FreeRideGM) {
        return 1.0f;
    }
    const engine::AnimationCurve& curve = Settings(context_).FreeRideGMOpponentFightDurationMultiplierByPower;
    if (curve.length() < 1) {
        return 1.0f;
    }
    return std::max(curve.Evaluate(static_cast<float>(car.MaxPower())), 0.0f);
}

// Collects what the driver needs from race settings, request and race type. Several fields are
// addresses and not copies, so the race settings and farSettings have to outlive the driver that
// is configured with the result.
AiDriverSetup OpponentCarFactory::DriverSetup(const OpponentSpawnRequest& request,
                                              const OpponentFar& farSettings, float fightDurationMultiplier) {
    static const GameContext noContext;
    const GameContext& context = context_ != nullptr ? *context_ : noContext;
    const RaceSettings& settings = Settings(context_);
    const RaceType type = context.RaceType;
    const bool map = type == RaceType::FreeRideGM;
    const bool opponentRace = type == RaceType::OpponentRace;

    AiDriverSetup setup;
    setup.checkTurns = &settings.opponentCheckTurns;
    setup.navigation = &settings.OpponentNavigation;
    setup.laneOffsets = request.laneOffsets;
    setup.respawnHeight = settings.OpponentSpawnShiftY;
    setup.highSpeedSteerAngle = settings.OpponentHighspeedsteerAngle;
    setup.proximity = context.OpponentProximity;
    setup.raycastMinDistance = settings.OpponentsRaycastMinDistance;
    setup.farSettings = &farSettings;
    setup.fastForwardSpeedFactor = request.aiSpeedMultiplier;
    setup.raycastSettings = &settings.opponentRaycasts;
    // Off in opponent and endurance races, on in the other types.
    setup.rubberBanding = !opponentRace && type != RaceType::Endurance;
    // Outside FreeRideGM the fight fields get fixed values: both trigger distances are 0 and both
    // boosts are 1, which leaves a multiplied speed or torque unchanged.
    setup.farFightDistance = map ? settings.FreeRideGMOpponentFarFightDistance : 0.0f;
    setup.farFightBoost = map ? settings.FreeRideGMOpponentFarFightBoost : 1.0f;
    setup.farFightDuration =
        map ? fightDurationMultiplier * settings.FreeRideGMOpponentFarFightDuration : 3.0f;
    setup.farFightCooldown = map ? settings.FreeRideGMOpponentFarFightCooldown : 7.0f;
    setup.nearFightDistance = map ? settings.FreeRideGMOpponentNearFightDistance : 0.0f;
    setup.nearFightBehindDistance = map ? settings.FreeRideGMOpponentNearFightBehindDistance : 6.0f;
    setup.nearFightBoost = map ? settings.FreeRideGMOpponentNearFightBoost : 1.0f;
    setup.nearFightDuration =
        map ? fightDurationMultiplier * settings.FreeRideGMOpponentNearFightDuration : 3.0f;
    setup.nearFightCooldown = map ? settings.FreeRideGMOpponentNearFightCooldown : 7.0f;
    // Start matching belongs to opponent races; elsewhere its duration and both rates are 0.
    setup.startMatchDuration = opponentRace ? settings.OpponentRaceStartVelocityMatchDuration : 0.0f;
    setup.startMatchAcceleration = opponentRace ? settings.OpponentRaceStartVelocityMatchAcceleration : 0.0f;
    setup.startMatchDeceleration = opponentRace ? settings.OpponentRaceStartVelocityMatchDeceleration : 0.0f;
    setup.failedLaneChangeGasCut = true;
    setup.globalMapRace = map;
    // False in FreeRideGM, and in an opponent race that comes from an event. The same opponent
    // race started outside an event gets true.
    setup.tightRaycastCheck = !map && !(context.RaceFromEvent && opponentRace);
    setup.turnSpeedMultiplier = map ? settings.FreeRideGMOpponentTurnSpeedMultiplier : 1.0f;
    setup.denseTrafficSpeed = &settings.denseTrafficSpeed;
    setup.throttleCurve = &settings.OpponentThrottleOpenTimeByPower;
    return setup;
}

// ---- Tires, tuning, start speed --------------------------------------------------------------------

std::string OpponentCarFactory::OpponentTireId(const CarController& car) {
    // Picks the tire by the ground under the car. The ray starts 5 units above the car along its
    // own up axis and is 20 long, so it reaches 15 below. A miss, a surface without a detector or
    // an unknown triangle keeps the tire from the settings.
    std::string tireId = Settings(context_).OpponentTireId;
    const engine::Transform& transform = car.transform();
    const engine::Vector3 up = transform.up();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(transform.position() + up * 5.0f, -up, hit, 20.0f, GameLayers::RoadMask(),
                                 engine::QueryTriggerInteraction::Ignore) &&
        hit.collider != nullptr) {
        if (const auto* detector = hit.collider->GetComponent<MaterialsDetector>()) {
            CarController::GroundMaterial ground = CarController::GroundMaterial::Asphalt;
            // Snow shares the sand tire; other grounds keep the default.
            if (detector->TryGetGround(hit.triangleIndex, ground) &&
                (ground == CarController::GroundMaterial::Sand ||
                 ground == CarController::GroundMaterial::Snow)) {
                tireId = kSandTireId;
            }
        }
    }
    return tireId;
}

// Used at build time and again when a parked car goes live, because the ground at the new place
// can differ.
void OpponentCarFactory::ApplyOpponentTires(CarController& car) {
    static const GameContext noContext;
    const GameContext& context = context_ != nullptr ? *context_ : noContext;
    car.ApplyTire(OpponentTireId(car), context.TireData, race_detail::ContextTireCurves(context));
}

void OpponentCarFactory::ApplyCarSetup(CarController& car, const CarData& carData,
                                       const std::string& tuningText, bool tuningSpecific) {
    if (context_ == nullptr) {
        return;
    }
    GameContext& context = *context_;
    // Defaults come first, so what follows changes a known state and a car without text or slot
    // still ends up tuned.
    TuningExtensions::ApplyAllTuningDefault(car, carData, context);
    const std::shared_ptr<SlotCarData> slot = PlayersSlot(context);
    // Specific tuning takes one source: the text if there is one, otherwise the player's slot.
    // Text that is present but unreadable does not fall back to the slot.
    if (tuningSpecific) {
        if (!tuningText.empty()) {
            ApplyTuningText(car, carData, tuningText, context);
        } else if (slot) {
            TuningExtensions::ApplyPlayerToOpponentTuning(car, *slot, context);
        }
        return;
    }
    // Otherwise the two sources add up: first the opponent's text, then the player's tuning on
    // top, and last the player's springs and damping, which the specific branch leaves out.
    if (!tuningText.empty()) {
        ApplyTuningText(car, carData, tuningText, context);
    }
    if (slot) {
        TuningExtensions::ApplyPlayerToOpponentTuning(car, *slot, context);
        TuningExtensions::ApplyPlayerSuspensionSpringsAndDamping(car, slot.get());
    }
}

void OpponentCarFactory::ApplyStartVelocity(CarController& car, float capKmh, float factor, float minimum,
                                            engine::Vector3 direction) {
    engine::Rigidbody* body = car.Rigid.Get();
    if (body == nullptr) {
        return;
    }
    const CarController* player = context_ != nullptr ? context_->PlayerCar.Get() : nullptr;
    const engine::Rigidbody* playerBody = player != nullptr ? player->Rigid.Get() : nullptr;
    const float playerKmh = playerBody != nullptr ? playerBody->velocity().magnitude() * 3.6f : 0.0f;
    // Worked in km/h until the next line. With factor 1.2 and no cap, a player at 100 gives 120.
    // With a cap of 90, a player at 100 gives 90 straight away, while one at 80 gives 96, which
    // the cap below brings back to 90.
    float speed = capKmh > 0.0f && playerKmh > capKmh ? capKmh : playerKmh * factor;
    speed = std::max(speed * kKmhToMs, minimum);
    // Applied after the minimum, so the cap wins: a cap of 18 km/h is 5 m/s and beats a minimum of
    // 10 m/s.
    if (capKmh > 0.0f) {
        speed = std::min(speed, capKmh * kKmhToMs);
    }
    AICarController* driver = car.GetComponent<AICarController>();
    const bool cop = driver != nullptr && driver->cop;
    // Compared after the conversion, so this cap is in metres per second. Police cars are exempt.
    if (!cop && context_ != nullptr && IsFreeRide(context_->RaceType)) {
        speed = std::min(speed, kFreeRideStartSpeedCap);
    }
    if (driver != nullptr) {
        // The driver's own limit comes last and so has the final say over minimum and caps.
        speed = driver->ClampSpeed(speed);
    }
    // A zero direction means the car's own forward, and its spin is kept. A direction that is not
    // zero but shorter than 1e-5 cannot be normalised reliably and becomes zero, so the car starts
    // at rest.
    if (!IsZero(direction)) {
        body->SetAngularVelocity(engine::Vector3::zero);
        direction =
            direction.magnitude() < 1e-5f ? engine::Vector3::zero : engine::Vector3::Normalize(direction);
    } else {
        direction = car.transform().forward();
    }
    body->SetVelocity(direction * speed);
    car.SuppressWheelEffects(3.0f);
}

// Without a day cycle it counts as day, and head lights stay off.
bool OpponentCarFactory::IsDark() {
    const DayNightCycle* cycle = context_ != nullptr ? context_->DayCycle.Get() : nullptr;
    return cycle != nullptr && cycle->IsDark();
}

// ---- GPU warm-up -------------------------------------------------------------------------------------

engine::Task OpponentCarFactory::WarmUpOnGpu(engine::Ref<CarController> carRef) {
    // Renders the parked car once off screen, so that its first appearance on the road does not
    // have to pay for the GPU set-up.
    CarController* car = carRef.Get();
    if (car == nullptr) {
        co_return;
    }
    {
        // Lives in its own block, so the car is back in its parked state before the last wait at
        // the end.
        WarmupRestore restore(*car);
        car->canControl = false;
        // The car has to be active to be rendered. Kinematic and without collisions it neither
        // falls nor touches anything while it is.
        if (engine::Rigidbody* body = car->Rigid.Get()) {
            body->SetIsKinematic(true);
            body->SetDetectCollisions(false);
        }
        car->gameObject().SetActive(true);
        co_await engine::NextFrame{};
        // Read again after the wait, because the pointer from before may be stale. Leaving here
        // still runs the restore.
        car = carRef.Get();
        if (car == nullptr) {
            co_return;
        }
        // Created before the renderers are collected, so the slip effects are part of what is
        // found below.
        car->CreateWheelSlipEffects();
        // Without an AI layer this falls back to layer 0, as a negative one could not form the
        // camera's mask.
        const int32_t drawLayer = std::max(GameLayers::AiVehicle(), 0);
        std::optional<engine::Bounds> box;
        for (engine::Renderer* renderer : car->gameObject().GetComponentsInChildren<engine::Renderer>(true)) {
            engine::GameObject& object = renderer->gameObject();
            // Has to come before SetLayer, or the draw layer would be remembered as the original
            // one.
            restore.RememberLayer(object);
            object.SetLayer(drawLayer);
            const bool mesh = dynamic_cast<engine::MeshRenderer*>(renderer) != nullptr ||
                              dynamic_cast<engine::SkinnedMeshRenderer*>(renderer) != nullptr;
            // Other kinds of renderer are moved to the draw layer too, but they do not shape the
            // box, so their bounds cannot push the camera away from the car.
            if (!mesh || !renderer->enabled()) {
                continue;
            }
            const engine::Bounds bounds = renderer->bounds();
            if (box) {
                box->Encapsulate(bounds);
            } else {
                box = bounds;
            }
        }
        // Without an enabled mesh there is nothing to aim the camera at, so nothing is rendered
        // and the layers are simply put back.
        if (box) {
            const CamManager* director = context_ != nullptr ? context_->CamManager.Get() : nullptr;
            const engine::Camera* mainCamera = director != nullptr ? director->Cam.Get() : nullptr;
            RenderCarOnce(restore, *car, *box, mainCamera, drawLayer);
        }
    }
    co_await engine::NextFrame{};
}

}  // namespace zephrin
