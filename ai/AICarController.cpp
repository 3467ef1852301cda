// Skeleton: bodies are filled in part by part.
#include "ai/AICarController.h"
#include "car/CarController.h"
#include "car/CarUtils.h"
#include "core/context/GameContext.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace zephrin {

AICarController::AICarController() = default;

AICarController::~AICarController() = default;

CarController* AICarController::car() const { return car_.Get(); }

void AICarController::Awake() {}

void AICarController::OnEnable() {}

void AICarController::Start() {}

void AICarController::FixedUpdate() {}

void AICarController::OnDisable() {}

void AICarController::OnDestroy() {}

void AICarController::Configure(const AiDriverSetup& setup) {}

void AICarController::RestoreMaximumSpeed() {}

void AICarController::ResetNavigator(bool resume) {}

std::span<const engine::Ref<engine::Collider>> AICarController::GetColliders() const { return {}; }

bool AICarController::IsDriving() const { return false; }

bool AICarController::IsWrecked() const { return false; }

engine::LevelGenerator* AICarController::road() const { return nullptr; }

engine::Transform& AICarController::carTransform() const { return const_cast<AICarController*>(this)->transform(); }

float AICarController::carSpeedKmh() const { return 0.0f; }

bool AICarController::TryGetDenseTrafficSpeed(float exitOffset, float& clearance) { return false; }

void AICarController::ResetAvoidance() {}

void AICarController::ResetForEnableOrDisable(bool disabling) {}

void AICarController::Step() {}

engine::Ref<AICarController> AICarController::MakeAiOpponent(CarController& car, GameContext& context,
                                                            bool limitSpeed, bool /*menu*/,
                                                            const std::vector<float>& /*laneOffsets*/,
                                                            bool /*announce*/) {
    const float helper = context.RaceSettings ? context.RaceSettings->AISteeringHelper : RaceSettings{}.AISteeringHelper;
    CarUtils::PrepareForAiDriver(car, helper);
    AICarController* driver = car.GetComponent<AICarController>();
    if (!driver) {
        driver = &car.gameObject().AddComponent<AICarController>();
    }
    driver->limitSpeed = limitSpeed;
    return engine::Ref<AICarController>(driver);
}

AiDriverSetup AiDriverSetup::Shared(const GameContext& context, const std::vector<float>& laneOffsets) {
    AiDriverSetup setup;
    setup.laneOffsets = laneOffsets;
    (void)context;
    return setup;
}

}  // namespace zephrin
