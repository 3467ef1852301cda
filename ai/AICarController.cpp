#include "ai/AICarController.h"

#include "car/CarController.h"
#include "car/CarUtils.h"
#include "core/context/GameContext.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zephrin {

void AICarController::Awake() {
    static const bool noted = [] {
        engine::Log::Info("AICarController: stand-in, the AI driver does not steer or drive yet");
        return true;
    }();
    (void)noted;
}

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

void AICarController::TeleportTo(engine::Vector3 position, engine::Quaternion rotation) {
    engine::Transform& root = transform();
    CarController* car = GetComponent<CarController>();
    engine::Rigidbody* joint = car ? car->jointRigid.Get() : nullptr;
    // The jointed chassis keeps its pose relative to the car body.
    const engine::Quaternion inverseRoot = engine::Quaternion::Inverse(root.rotation());
    const engine::Vector3 jointOffset = joint ? inverseRoot * (joint->position() - root.position()) : engine::Vector3::zero;
    const engine::Quaternion jointTurn = joint ? inverseRoot * joint->rotation() : engine::Quaternion::identity;
    root.SetPositionAndRotation(position, rotation);
    if (car && car->Rigid) {
        PlaceBodyAtRest(*car->Rigid, position, rotation);
    }
    if (joint && (!car || joint != car->Rigid.Get())) {
        PlaceBodyAtRest(*joint, position + rotation * jointOffset, rotation * jointTurn);
    }
}

void AICarController::PlaceBodyAtRest(engine::Rigidbody& body, engine::Vector3 position, engine::Quaternion rotation) {
    body.SetPosition(position);
    body.SetRotation(rotation);
    body.SetVelocity(engine::Vector3::zero);
    body.SetAngularVelocity(engine::Vector3::zero);
}

}  // namespace zephrin
