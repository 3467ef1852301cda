// Skeleton: bodies are filled in part by part.
#include "ai/AICarController.h"

#include "car/CarController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace zephrin {

void AICarController::OnCollisionStay(const engine::Collision& collision) {}

void AICarController::TeleportTo(engine::Vector3 position, engine::Quaternion rotation) {
    // Interim: the pose at rest, the jointed chassis kept in its pose relative to the body.
    engine::Transform& root = transform();
    CarController* owner = GetComponent<CarController>();
    engine::Rigidbody* joint = owner ? owner->jointRigid.Get() : nullptr;
    const engine::Quaternion inverseRoot = engine::Quaternion::Inverse(root.rotation());
    const engine::Vector3 jointOffset = joint ? inverseRoot * (joint->position() - root.position()) : engine::Vector3::zero;
    const engine::Quaternion jointTurn = joint ? inverseRoot * joint->rotation() : engine::Quaternion::identity;
    root.SetPositionAndRotation(position, rotation);
    auto place = [](engine::Rigidbody& body, engine::Vector3 p, engine::Quaternion r) {
        body.SetPosition(p);
        body.SetRotation(r);
        body.SetVelocity(engine::Vector3::zero);
        body.SetAngularVelocity(engine::Vector3::zero);
    };
    if (owner && owner->Rigid) {
        place(*owner->Rigid, position, rotation);
    }
    if (joint && (!owner || joint != owner->Rigid.Get())) {
        place(*joint, position + rotation * jointOffset, rotation * jointTurn);
    }
}

void AICarController::StartGhost(float seconds) {}

void AICarController::ApplyGhostLayers() {}

void AICarController::RestoreCollisionLayers() {}

void AICarController::EnableVehicleCollisions() {}

void AICarController::UpdateGhost() {}

void AICarController::UpdateContactState() {}

void AICarController::ResetContacts(bool notDriving) {}

void AICarController::TrackPush(engine::Rigidbody& body, double now) {}

void AICarController::ResolveSideBySide(double now) {}

void AICarController::UpdateRoadPosition() {}

void AICarController::UpdateDistanceFromPlayer() {}

void AICarController::RespawnAtSegmentStart(engine::LevelSegment& segment, float height) {}

void AICarController::FastForward() {}

void AICarController::MoveCar(engine::Vector3 position, engine::Quaternion rotation) {}

void AICarController::RepairDamage() {}

void AICarController::PauseInterpolation() {}

void AICarController::OnOriginShift(engine::Vector3 shift) {}

}  // namespace zephrin
