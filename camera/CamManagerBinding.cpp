/*
 * Ties the director's cameras to one car and keeps the picture steady when the car or the world
 * jumps. Attaching hands the car to the own rigs, aims the virtual cameras and puts the car into
 * the target group beside the road target; detaching takes all of that back. Jumps have separate
 * paths: a moved car cuts every affected rig to its new place, while a moved origin only shifts
 * stored positions. The orbit rig can also have its damping frozen until the end of the frame,
 * with the old values kept in savedOrbitDamping_.
 */
#include "camera/CamManager.h"

#include "camera/components/CameraTarget.h"
#include "camera/rigs/CameraLag.h"
#include "camera/rigs/CameraOrbit.h"
#include "camera/rigs/CarCamera.h"
#include "camera/rigs/CarCameraConfig.h"
#include "camera/rigs/CockpitCamera.h"
#include "camera/rigs/HandHeldCam.h"
#include "camera/rigs/WheelCamera.h"
#include "camera/roadside/MainFixedCam.h"
#include "car/CarController.h"
#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/TargetGroup.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/roads/RoadProjection.h"

#include <span>

namespace zephrin {

namespace {

// Skips a null rig, so optional rigs can be passed in unchecked. Null transforms clear the aim.
void Aim(engine::VirtualCamera* rig, engine::Transform* follow, engine::Transform* lookAt) {
    if (rig != nullptr) {
        rig->Follow = engine::Ref<engine::Transform>(follow);
        rig->LookAt = engine::Ref<engine::Transform>(lookAt);
    }
}

}  // namespace

CarController* CamManager::Car() const {
    return car_.Get();
}
CameraTarget* CamManager::RoadSampleTarget() const {
    return roadTarget_.Get();
}
engine::TargetGroup* CamManager::TargetGroup() const {
    return targetGroup_.Get();
}

// The road target joins the group first and so stays member 0. AttachToCar and DetachFromCar rely
// on this when they treat member 1 as the car.
void CamManager::BuildRoadTargetAndGroup() {
    engine::GameObject& targetObject = engine::GameObject::Create("CameraTarget");
    engine::DontDestroyOnLoad(targetObject);
    CameraTarget& target = targetObject.AddComponent<CameraTarget>();
    target.Offset = cameraTargetOffset;
    target.OffsetX = cameraTargetOffsetX;
    roadTarget_ = engine::Ref<CameraTarget>(target);

    engine::GameObject& groupObject = engine::GameObject::Create("CameraTargetGroup");
    engine::DontDestroyOnLoad(groupObject);
    engine::TargetGroup& group = groupObject.AddComponent<engine::TargetGroup>();
    group.positionMode = static_cast<engine::TargetGroup::PositionMode>(targetGroupPositionMode);
    group.rotationMode = static_cast<engine::TargetGroup::RotationMode>(targetGroupRotationMode);
    group.AddMember(targetObject.transform(), cameraTargetWeight, cameraTargetRadius);
    targetGroup_ = engine::Ref<engine::TargetGroup>(group);

    // Both rigs follow the road sample but look at the group average. With weights 1 and 1 and a
    // sample 10 m ahead on a straight road, they look about 5 m ahead of the car.
    Aim(followTargetRig.Get(), &targetObject.transform(), &groupObject.transform());
    Aim(crashRig.Get(), &targetObject.transform(), &groupObject.transform());
    if (crashRig) {
        crashRig->SetEnabled(false);
    }
}

// May be called while another car is bound. Look-back and override end first, while car_ still
// names the old car, so their saved state is not carried over to the new one.
void CamManager::AttachToCar(CarController& car) {
    EndLookBack();
    EndOverride(true);
    car_ = engine::Ref<CarController>(car);
    // The new car takes its glass state from the current view: hidden in Cockpit, shown in every
    // other type.
    car.SetCockpitGlassVisible(currentType_ != CamTypes::Cockpit);
    if (carCamera) {
        carCamera->AttachCar(car);
    }
    if (cameraLag) {
        cameraLag->AttachCar(car);
    }
    engine::Transform& carTransform = car.transform();
    carTransform_ = engine::Ref<engine::Transform>(carTransform);
    carConfig_ = car.GetComponentInChildren<CarCameraConfig>(true);
    // A car without a config leaves chaseDistance_ and chaseHeight_ as they are, 10 and 5 if no
    // config has been read yet.
    if (carConfig_) {
        chaseDistance_ = carConfig_->distance;
        chaseHeight_ = carConfig_->height;
        if (carCamera) {
            carCamera->distance = chaseDistance_;
            carCamera->height = chaseHeight_;
        }
    }
    if (useOrbitCamera && orbitScript) {
        orbitScript->target = carTransform_;
        orbitScript->distance = chaseDistance_;
    }
    camera1_ = carTransform.Find("camera1");
    camera2_ = carTransform.Find("camera2");
    camera4_ = carTransform.Find("camera4");
    if (handHeldCam) {
        handHeldCam->SetTarget(camera1_.Get());
    }
    if (cameraLag) {
        cameraLag->attach = camera2_;
    }
    cockpitCamera_ = car.GetComponentInChildren<CockpitCamera>(true);
    wheelCamera_ = car.GetComponentInChildren<WheelCamera>(true);

    Aim(orbitRig.Get(), &carTransform, &carTransform);
    Aim(photoOrbitRig.Get(), &carTransform, &carTransform);
    Aim(gmMenuRig.Get(), &carTransform, &carTransform);
    // Only the look-at changes here; the intro rig keeps its Follow.
    if (introRig) {
        introRig->LookAt = carTransform_;
    }
    // With no Follow the menu intro rig turns towards the car but is not carried along by it.
    Aim(menuIntroRig_.Get(), nullptr, &carTransform);
    engine::Transform* raceTarget = car.raceCameraTarget ? car.raceCameraTarget.Get() : &carTransform;
    Aim(raceRig.Get(), raceTarget, raceTarget);
    Aim(race2Rig.Get(), raceTarget, raceTarget);
    // Copies the targets of race2Rig, so it must come after that rig is aimed; earlier, it would
    // pick up the previous car's.
    if (rearRig && race2Rig) {
        Aim(rearRig.Get(), race2Rig->Follow.Get(), race2Rig->LookAt.Get());
    }
    if (roadTarget_) {
        roadTarget_->projection = car.GetComponent<RoadProjection>();
    }
    if (targetGroup_) {
        // When cars are swapped without a detach, the old one is still member 1. Left in, it would
        // pull the average towards itself.
        if (targetGroup_->memberCount() > 1) {
            targetGroup_->RemoveMemberAt(1);
        }
        targetGroup_->AddMember(carTransform, carTargetWeight, carTargetRadius);
    }
}

// Runs the glass reset before car_ is cleared, since a cockpit view may have hidden the glass and
// the reference is needed to show it again.
void CamManager::DetachFromCar() {
    EndLookBack();
    EndOverride(true);
    if (car_) {
        car_->SetCockpitGlassVisible(true);
    }
    car_ = {};
    if (carCamera) {
        carCamera->DetachCar();
    }
    if (cameraLag) {
        cameraLag->DetachCar();
    }
    carTransform_ = {};
    carConfig_ = {};
    camera1_ = camera2_ = camera4_ = {};
    cockpitCamera_ = {};
    wheelCamera_ = {};
    if (handHeldCam) {
        handHeldCam->SetTarget(nullptr);
    }
    if (fixedcam) {
        fixedcam->target = {};
        fixedcam->StopTracking();
    }
    // If the chase object or the director hangs under the car, a null parent takes it out, so it
    // does not go when the car is destroyed.
    if (carCamera) {
        carCamera->transform().SetParent(nullptr, true);
    }
    transform().SetParent(nullptr, true);
    // followTargetRig and crashRig are left out because they aim at the road target and the group,
    // which outlive the car.
    for (engine::VirtualCamera* rig : {orbitRig.Get(), photoOrbitRig.Get(), gmMenuRig.Get(), raceRig.Get(),
                                       race2Rig.Get(), rearRig.Get(), introRig.Get(), menuIntroRig_.Get()}) {
        Aim(rig, nullptr, nullptr);
    }
    if (roadTarget_) {
        roadTarget_->projection = {};
    }
    if (targetGroup_ && targetGroup_->memberCount() > 1) {
        targetGroup_->RemoveMemberAt(1);
    }
}

void CamManager::SetRoadLanes(const std::vector<float>& passingOffsets,
                              const std::vector<float>& oncomingOffsets, bool trafficActive) {
    for (MainFixedCam* roadside : {fixedcam.Get(), raceIntroRoadside.Get(), menuIntroRoadside.Get()}) {
        if (roadside != nullptr) {
            roadside->SetRoadLanes(std::span<const float>(passingOffsets),
                                   std::span<const float>(oncomingOffsets), trafficActive);
        }
    }
}

void CamManager::ResetCockpitSeat() {
    if (carCamera) {
        carCamera->transform().SetLocalPosition(engine::Vector3::zero);
        carCamera->transform().SetLocalRotation(engine::Quaternion::identity);
    }
}

// A negative delta time makes the rig compute its pose without damping, as after a cut.
void CamManager::RecomputeNow(engine::VirtualCamera& rig) {
    const engine::Vector3 up = brain ? brain->DefaultWorldUp() : engine::Vector3::up;
    rig.UpdateCameraState(up, -1.0f);
}

// Order matters: the stored state is moved by delta, then marked invalid so nothing damps from it,
// then recomputed so the new pose exists before the brain next reads it.
void CamManager::WarpRig(engine::VirtualCamera* rig, engine::Vector3 delta) {
    if (rig == nullptr) {
        return;
    }
    if (rig->Follow) {
        rig->OnTargetObjectWarped(rig->Follow.Get(), delta);
    }
    rig->PreviousStateIsValid = false;
    RecomputeNow(*rig);
}

// Call it after the car has moved; delta is the distance already covered. Own rigs snap first,
// then the road target, the virtual cameras and the roadside camera, and the brain last so that it
// reads finished poses.
void CamManager::OnCarWarped(engine::Vector3 delta) {
    if (!car_) {
        return;
    }
    switch (currentType_) {
        case CamTypes::Wheel:
            if (cameraLag) {
                cameraLag->Snap();
            }
            break;
        case CamTypes::Cockpit:
            ResetCockpitSeat();
            break;
        case CamTypes::Fixed:
            if (carCamera) {
                carCamera->SnapToCar();
            }
            break;
        default:
            break;
    }
    if (roadTarget_) {
        // The car's projection still holds the sample of its old place until its next update.
        if (RoadProjection* projection = roadTarget_->projection.Get()) {
            projection->ForceProject();
        }
        // Has to precede the rig loop, which recomputes followTargetRig from this target's
        // position.
        roadTarget_->FollowRoadSample();
    }
    for (engine::VirtualCamera* rig :
         {orbitRig.Get(), raceRig.Get(), race2Rig.Get(), rearRig.Get(), followTargetRig.Get()}) {
        WarpRig(rig, delta);
    }
    if (currentType_ == CamTypes::Handheld && fixedcam) {
        fixedcam->RestartTracking();
    }
    // Switching the brain off and on starts it afresh, and the manual update places the main
    // camera in this same frame. A brain that is already off, as under the roadside camera, stays
    // off.
    if (brain && brain->enabled()) {
        brain->SetEnabled(false);
        brain->SetEnabled(true);
        brain->ManualUpdate();
    }
    NoteCut("warp");
}

// Everything moves together, so this is no cut: positions shift and damping history stays valid. A
// shift of (1000, 0, 0) moves the director by -1000 on x.
void CamManager::OnOriginShift(engine::Vector3 shift) {
    const engine::Vector3 moved = -shift;
    if (lookBackActive_) {
        for (engine::VirtualCamera* rig : {lookBackRaceRig_.Get(), rearRig.Get()}) {
            if (rig != nullptr && rig->Follow) {
                rig->OnTargetObjectWarped(rig->Follow.Get(), moved);
            }
        }
    }
    if (drivingRoadside_) {
        drivingRoadside_->ShiftOrigin(shift);
    }
    // The cockpit camera rides with the car, so it only needs its local position zeroed. Cockpit
    // and Wheel both return before the director itself is moved.
    if (currentType_ == CamTypes::Cockpit) {
        if (carCamera) {
            carCamera->transform().SetLocalPosition(engine::Vector3::zero);
        }
        return;
    }
    if (currentType_ == CamTypes::Wheel) {
        return;
    }
    transform().SetPosition(transform().position() + moved);
    if (currentType_ == CamTypes::Handheld) {
        if (fixedcam) {
            fixedcam->ShiftOrigin(shift);
        }
        return;
    }
    engine::VirtualCamera* rig = RigOf(currentType_);
    // RigRear is excluded because the look-back block above has moved the rear rig; a second warp
    // would count the shift twice.
    if (rig != nullptr && currentType_ != CamTypes::RigRear && rig->Follow) {
        rig->OnTargetObjectWarped(rig->Follow.Get(), moved);
    }
}

// Forces only the position; each rig is handed back its own rotation.
void CamManager::WarpRigTo(engine::Vector3 position) {
    transform().SetPosition(position);
    NoteCut("warp");
    for (engine::VirtualCamera* rig :
         {orbitRig.Get(), photoOrbitRig.Get(), raceRig.Get(), race2Rig.Get(), introRig.Get()}) {
        if (rig != nullptr) {
            rig->ForceCameraPosition(position, rig->transform().rotation());
        }
    }
}

void CamManager::FreezeOrbitDamping() {
    engine::FramingTransposer* body = orbitRig ? orbitRig->GetStage<engine::FramingTransposer>() : nullptr;
    if (body == nullptr) {
        return;
    }
    StopTask(dampingRestoreTask_);
    // Saves only on the first freeze. With damping of 1 on each axis, a second call before the
    // restore would otherwise read the zeros set below and keep those as the real values.
    if (!orbitDampingSaved_) {
        savedOrbitDamping_ = engine::Vector3(body->xDamping, body->yDamping, body->zDamping);
        orbitDampingSaved_ = true;
    }
    body->xDamping = body->yDamping = body->zDamping = 0.0f;
    orbitRig->PreviousStateIsValid = false;
    // An inactive object starts no task; the saved values then wait for another call of
    // RestoreOrbitDamping.
    if (gameObject().activeInHierarchy()) {
        dampingRestoreTask_ = StartTask(DampingRestoreTask(), "DampingRestoreTask");
    }
}

engine::Task CamManager::DampingRestoreTask() {
    co_await engine::WaitForEndOfFrame{};
    // Cleared first, so a later freeze does not try to stop a task that has already finished.
    dampingRestoreTask_ = {};
    RestoreOrbitDamping();
}

void CamManager::RestoreOrbitDamping() {
    if (!orbitDampingSaved_) {
        return;
    }
    orbitDampingSaved_ = false;
    if (engine::FramingTransposer* body =
            orbitRig ? orbitRig->GetStage<engine::FramingTransposer>() : nullptr) {
        body->xDamping = savedOrbitDamping_.x;
        body->yDamping = savedOrbitDamping_.y;
        body->zDamping = savedOrbitDamping_.z;
    }
}

// Acts only between a freeze and its restore, while damping is zero.
void CamManager::ResnapOrbitCamera() {
    if (!orbitDampingSaved_ || !orbitRig) {
        return;
    }
    orbitRig->PreviousStateIsValid = false;
    RecomputeNow(*orbitRig);
}

}  // namespace zephrin
