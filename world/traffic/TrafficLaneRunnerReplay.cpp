/*
 * Answers the AI's and the replay recorder's questions about a traffic vehicle, and turns that
 * vehicle into a puppet a replay can pose. The road queries pass through IsDriving, then the
 * cached projection, then the body's velocity. For a replay, FreezeForReplay must come first: it
 * saves the state of bodies, colliders and audio and stores the trailer's offset. SetReplayPose
 * then moves vehicle and trailer for each pose, and UnfreezeFromReplay puts the saved state back.
 * The flag frozen_ ties the two halves together, since a frozen vehicle does not count as driving.
 */
#include "world/traffic/TrafficLaneRunner.h"

#include "core/services/GameLayers.h"
#include "engine/audio/AudioSource.h"
#include "engine/level/LevelSegment.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace zephrin {

// --- road state for the AI and the replay recorder ---

bool TrafficLaneRunner::IsDriving() const {
    // ProjectOnSegment and TryGetRoadState dereference the segment and the body without checking
    // them again, so those two tests must stay part of this condition.
    const engine::BoxCollider* box = boxCollider.Get();
    return isActiveAndEnabled() && !frozen_ && !collisionsHeld_ && follow && !isSpinning() &&
           currentSegment() != nullptr && body_ && box != nullptr && box->isActiveAndEnabled();
}

// Call only after IsDriving has returned true. The last projection is kept, so several queries in
// one physics step share a single Project call.
bool TrafficLaneRunner::ProjectOnSegment(engine::SplineSample& result) {
    const engine::LevelSegment* segment = currentSegment();
    const engine::Transform& road = segment->transform();
    const double now = engine::Time::fixedTimeAsDouble();
    const engine::Vector3 bodyPosition = body_->position();
    // The road's own transform is part of the key because the same body position projects
    // differently once the segment has been moved, turned or scaled, even within one fixed step.
    const bool same = projection_.valid && projection_.time == now && projection_.segment == segment &&
                      projection_.bodyPosition == bodyPosition && projection_.segmentPosition == road.position() &&
                      projection_.segmentRotation == road.rotation() && projection_.segmentScale == road.lossyScale();
    if (!same) {
        Project(bodyPosition, *segment, projection_.sample, projection_.chord);
        projection_.valid = true;
        projection_.time = now;
        projection_.segment = segment;
        projection_.bodyPosition = bodyPosition;
        projection_.segmentPosition = road.position();
        projection_.segmentRotation = road.rotation();
        projection_.segmentScale = road.lossyScale();
    }
    result = projection_.sample;
    return true;
}

// The speed is signed: positive along the road's forward direction, negative against it. The span
// views colliders_ rather than copying it, so it must not be kept past a change to that list.
bool TrafficLaneRunner::TryGetRoadState(engine::SplineSample& roadSample, engine::LevelSegment*& segment,
                                        float& speedAlongRoad,
                                        std::span<const engine::Ref<engine::Collider>>& vehicleColliders) {
    if (!IsDriving() || !ProjectOnSegment(roadSample)) {
        return false;
    }
    segment = currentSegment();
    speedAlongRoad = engine::Vector3::Dot(body_->velocity(), roadSample.forward);
    vehicleColliders = colliders_;
    return true;
}

// Reports only vehicles whose direction_ is -1; for others it returns before touching the outputs.
// A velocity of 20 against the road's forward gives speedAlongRoad -20 and closingSpeed 20, while
// a drift of +3 along it gives 0.
bool TrafficLaneRunner::TryGetOncomingState(engine::SplineSample& roadSample, engine::LevelSegment*& segment,
                                            float& closingSpeed) {
    if (direction_ != -1) {
        return false;
    }
    float speedAlongRoad = 0.0f;
    std::span<const engine::Ref<engine::Collider>> unused;
    if (!TryGetRoadState(roadSample, segment, speedAlongRoad, unused)) {
        return false;
    }
    closingSpeed = std::max(0.0f, -speedAlongRoad);
    return true;
}

// --- replay puppet ---

void TrafficLaneRunner::FreezeForReplay() {
    // A second call would otherwise save the puppet's own state over the real one, and unfreezing
    // would then restore a puppet.
    if (frozen_) {
        return;
    }
    // Cancels a pending EnableRenderers call, as the renderers are switched on right here. The
    // collision calls below run before FreezeColliders, so the state it records is the one they
    // leave behind.
    CancelInvoke("EnableRenderers");
    ReleaseCollisionDetection();
    EnableVehicleCollisions();
    SetRenderersEnabled(true);
    if (audioSource_) {
        savedAudioMode_ = audioSource_->velocityUpdateMode;
        audioSource_->velocityUpdateMode = engine::AudioVelocityUpdateMode::Dynamic;
    }
    if (rigidTrailer) {
        engine::Rigidbody& trailer = *rigidTrailer;
        // The trailer's pose is stored relative to the vehicle, in its rotated but unscaled frame,
        // so SetReplayPose can rebuild it from the vehicle's pose alone.
        const engine::Quaternion inverse = engine::Quaternion::Inverse(transform().rotation());
        replayTrailerLocalPosition_ = inverse * (trailer.transform().position() - transform().position());
        replayTrailerLocalRotation_ = inverse * trailer.transform().rotation();
        MakePuppet(trailer, trailerReplay_);
    }
    frozen_ = true;
    // With no last position, the first replayed pose yields no speed and no wheel spin instead of
    // a jump from wherever the vehicle stood.
    lastReplayPosition_.reset();
    follow = false;
    if (body_) {
        MakePuppet(*body_, bodyReplay_);
    }
    FreezeColliders();
    replaySpeedSq_ = 0.0f;
    ClearSkidIndices();
}

void TrafficLaneRunner::MakePuppet(engine::Rigidbody& body, BodyReplayState& saved) {
    saved.kinematic = body.isKinematic();
    saved.interpolation = body.interpolation();
    // Velocities are cleared while the body is still dynamic, because a kinematic body does not
    // take them.
    if (!body.isKinematic()) {
        body.SetVelocity(engine::Vector3::zero);
        body.SetAngularVelocity(engine::Vector3::zero);
    }
    body.SetInterpolation(engine::RigidbodyInterpolation::None);
    body.SetIsKinematic(true);
}

void TrafficLaneRunner::RestoreFromPuppet(engine::Rigidbody& body, const BodyReplayState& saved) {
    // The kinematic flag goes back first, so the velocity reset below reaches a body that has
    // become dynamic again and it starts from rest.
    body.SetIsKinematic(saved.kinematic);
    body.SetInterpolation(saved.interpolation);
    if (!body.isKinematic()) {
        body.SetVelocity(engine::Vector3::zero);
        body.SetAngularVelocity(engine::Vector3::zero);
    }
}

// Light blocks stay as they are for the lights to see; nothing else may touch a puppet.
void TrafficLaneRunner::FreezeColliders() {
    replayColliders_.clear();
    const int32_t lightBlock = GameLayers::LightBlock();
    for (engine::Collider* collider : GetComponentsInChildren<engine::Collider>(true)) {
        // The enabled flag is saved as found, so a collider that was already off is still off
        // after unfreezing.
        replayColliders_.push_back({engine::Ref<engine::Collider>(collider), collider->excludeLayers(), collider->enabled()});
        // If the light-block layer does not exist, its index is negative and every collider is
        // disabled.
        if (lightBlock >= 0 && collider->gameObject().layer() == lightBlock) {
            collider->SetExcludeLayers(engine::LayerMask(~0));
        } else {
            collider->SetEnabled(false);
        }
    }
}

void TrafficLaneRunner::UnfreezeFromReplay() {
    if (!frozen_) {
        return;
    }
    if (audioSource_) {
        audioSource_->velocityUpdateMode = savedAudioMode_;
    }
    if (rigidTrailer) {
        RestoreFromPuppet(*rigidTrailer, trailerReplay_);
    }
    frozen_ = false;
    if (body_) {
        RestoreFromPuppet(*body_, bodyReplay_);
    }
    for (const ColliderSetup& saved : replayColliders_) {
        // A collider destroyed during the replay resolves to null and is skipped.
        if (engine::Collider* collider = saved.collider.Get()) {
            collider->SetEnabled(saved.enabled);
            collider->SetExcludeLayers(saved.excluded);
        }
    }
    replayColliders_.clear();
    replaySpeedSq_ = 0.0f;
}

void TrafficLaneRunner::SetReplayPose(engine::Vector3 position, engine::Quaternion rotation, float elapsedSec) {
    // Near-zero elapsed time would blow up the division, so such a step only places the vehicle
    // and reports speed 0.
    if (elapsedSec > 0.0001f && lastReplayPosition_) {
        const float moved = (position - *lastReplayPosition_).magnitude();
        const float radius = FrontLeftWheelCollider ? FrontLeftWheelCollider->radius : 0.0f;
        // Rolling without slip: 0.5 m on a 0.32 m wheel is 1.5625 rad, about 89.5 degrees. The
        // floor of 0.01 avoids dividing by zero when there is no wheel. Over 0.02 s the same move
        // gives speed 25 and replaySpeedSq_ 625.
        const float turned = moved / std::max(radius, 0.01f) * engine::Mathf::Rad2Deg;
        for (float& angle : spinAngles_) {
            angle += turned;
        }
        const float speed = moved / elapsedSec;
        replaySpeedSq_ = speed * speed;
    } else {
        replaySpeedSq_ = 0.0f;
    }
    transform().SetPositionAndRotation(position, rotation);
    if (body_) {
        body_->SetPosition(position);
        body_->SetRotation(rotation);
    }
    // For an unrotated vehicle at (10, 0, 50) and a stored offset of (0, 0, -6), the trailer lands
    // at (10, 0, 44).
    SetTrailerPose(position + rotation * replayTrailerLocalPosition_, rotation * replayTrailerLocalRotation_);
    lastReplayPosition_ = position;
}

void TrafficLaneRunner::SetTrailerPose(engine::Vector3 position, engine::Quaternion rotation) {
    // Outside a replay the trailer belongs to the physics, so a pose is ignored then.
    if (!frozen_ || !rigidTrailer) {
        return;
    }
    rigidTrailer->transform().SetPositionAndRotation(position, rotation);
    rigidTrailer->SetPosition(position);
    rigidTrailer->SetRotation(rotation);
}

bool TrafficLaneRunner::TryGetTrailerPose(engine::Vector3& position, engine::Quaternion& rotation) const {
    if (!rigidTrailer) {
        position = engine::Vector3::zero;
        rotation = engine::Quaternion::identity;
        return false;
    }
    position = rigidTrailer->position();
    rotation = rigidTrailer->rotation();
    return true;
}

}  // namespace zephrin
