/*
 * Drives child-camera mode, where the output camera rides on hand-placed children instead of
 * roadside shots. Start collects the children and their ranges, and Update compares each range
 * with the target's distance. A child in range takes the camera and zooms it; when the target
 * leaves the child that holds it, the camera is detached, the director is asked to switch and
 * tracking goes off.
 */
#include "camera/CamManager.h"
#include "camera/roadside/ChildFixedCam.h"
#include "camera/roadside/MainFixedCam.h"
#include "engine/math/MathUtil.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <cmath>

namespace zephrin {

using engine::Vector3;

void MainFixedCam::Start() {
    if (useRoadsidePositions) {
        return;
    }
    if (random) {
        // The lowest possible maximum, 30, lies above every minimum drawn here, so the bounds stay
        // in order.
        maximumFOV = static_cast<float>(engine::Random::Range(30, 100));
        minimumFOV = static_cast<float>(engine::Random::Range(1, 10));
    }
    CollectChildCameras();
}

void MainFixedCam::CollectChildCameras() {
    childCameras_.clear();
    childCameraRanges_.clear();
    for (ChildFixedCam* child : GetComponentsInChildren<ChildFixedCam>(false)) {
        child->SetEnabled(false);
        child->player = target;
        childCameras_.emplace_back(child);
        // Ranges are copied into a list that shares its index with childCameras_, so both must
        // grow together. A later change to a child's distance has no effect.
        childCameraRanges_.push_back(child->distance);
    }
}

void MainFixedCam::Update() {
    if (useRoadsidePositions || !target) {
        return;
    }
    if (canTrackNow) {
        UpdateChildCameras();
    }
    // This runs even while tracking is off, so children collected before a target was set still
    // receive it.
    for (const engine::Ref<ChildFixedCam>& child : childCameras_) {
        if (child && child->player.Get() != target.Get()) {
            child->player = target;
        }
    }
}

void MainFixedCam::UpdateChildCameras() {
    const engine::Transform* tracked = target.Get();
    if (tracked == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < childCameras_.size(); ++i) {
        ChildFixedCam* child = childCameras_[i].Get();
        if (child == nullptr) {
            continue;
        }
        const float range = childCameraRanges_[i];
        if (Vector3::Distance(child->transform().position(), tracked->position()) > range) {
            ReleaseFromChild(*child);
        } else {
            HoldInChild(*child, range);
        }
    }
}

void MainFixedCam::ReleaseFromChild(ChildFixedCam& child) {
    if (child.enabled()) {
        child.SetEnabled(false);
    }
    engine::Camera* camera = outputCamera_.Get();
    // Only the child that holds the camera goes on to call the director; otherwise every child out
    // of range would ask for a switch on each update.
    if (camera == nullptr || camera->transform().parent() != &child.transform()) {
        return;
    }
    camera->transform().SetParent(nullptr, true);
    child.transform().SetLocalRotation(engine::Quaternion::identity);
    if (CamManager* director = switcher.Get()) {
        director->SwitchCamera(CamTypes::Fixed, true);
    }
    canTrackNow = false;
}

void MainFixedCam::HoldInChild(ChildFixedCam& child, float range) {
    if (!child.enabled()) {
        child.SetEnabled(true);
    }
    engine::Camera* camera = outputCamera_.Get();
    if (camera == nullptr) {
        return;
    }
    engine::Transform& pose = camera->transform();
    if (pose.parent() != &child.transform()) {
        pose.SetParent(&child.transform(), false);
        pose.SetLocalPosition(Vector3::zero);
        pose.SetLocalRotation(engine::Quaternion::identity);
    }
    const float blend = engine::Mathf::Clamp01(1.0f - std::exp(-3.0f * engine::Time::deltaTime()));
    const float distance = Vector3::Distance(pose.position(), target->position());
    // A child without range shows its narrowest view instead of dividing by zero.
    const float reach = range > 0.0f ? engine::Mathf::Clamp01(2.0f * distance / range) : 1.0f;
    const float goal = maximumFOV + (minimumFOV - maximumFOV) * reach;
    camera->fieldOfView += blend * (goal - camera->fieldOfView);
}

}  // namespace zephrin
