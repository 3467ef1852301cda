/*
 * Trails a car's anchor with a smooth damp matched to 1/60 s steps, then turns the object towards
 * an optional look target. LateUpdate hands the frame time to Step, which moves pos and writes it
 * to the transform. The position, the damp velocity and the previous anchor position carry over
 * between frames, so a new car or anchor restarts the anchor history, and a shift of the world
 * origin has to move both stored positions alike.
 */
#include "camera/rigs/CameraLag.h"

#include "car/CarController.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Find.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

using engine::Vector3;
namespace Mathf = engine::Mathf;

CarController* CameraLag::Car() const {
    return car_.Get();
}

void CameraLag::AttachCar(CarController& car) {
    car_ = engine::Ref<CarController>(car);
    initialised_ = false;
    velocity_ = Vector3::zero;
    // Only pos jumps to the anchor here; the object itself moves with the next Step or Snap.
    if (const engine::Transform* anchor = attach.Get()) {
        pos = anchor->position();
    }
}

void CameraLag::DetachCar() {
    car_.Reset();
    initialised_ = false;
    velocity_ = Vector3::zero;
}

void CameraLag::Snap() {
    engine::Transform* anchor = attach.Get();
    if (anchor == nullptr) {
        return;
    }
    velocity_ = Vector3::zero;
    pos = anchor->position();
    lastAnchor_ = engine::Ref<engine::Transform>(anchor);
    // With the previous anchor position equal to pos, the next step sees just the movement made
    // since the snap.
    previousAnchorPosition_ = pos;
    initialised_ = true;
    transform().SetPosition(pos);
    if (const engine::Transform* lookAt = target.Get()) {
        transform().LookAt(lookAt->position(), Vector3::up);
    }
}

void CameraLag::LateUpdate() {
    Step(engine::Time::deltaTime());
}

void CameraLag::Step(float deltaTime) {
    const CarController* car = car_.Get();
    if (car == nullptr) {
        return;
    }
    if (car->changingGear) {
        // A speed of 180 reads the curve at 0.18. Once the gear change ends, the last value stays
        // in use.
        time = newTimeCurve.Evaluate(car->speed / 1000.0f) * Coeff;
    }
    engine::Transform* anchor = attach.Get();
    if (anchor == nullptr) {
        return;
    }
    const Vector3 anchorPosition = anchor->position();
    // A first or changed anchor starts with no movement; otherwise the distance between the two
    // anchors would be read as speed. pos is kept, so the camera glides over to the new anchor.
    if (!initialised_ || lastAnchor_.Get() != anchor) {
        lastAnchor_ = engine::Ref<engine::Transform>(anchor);
        previousAnchorPosition_ = anchorPosition;
        initialised_ = true;
        velocity_ = Vector3::zero;
    }
    pos = FollowMovingTarget(pos, previousAnchorPosition_, anchorPosition, velocity_, time, deltaTime);
    previousAnchorPosition_ = anchorPosition;
    transform().SetPosition(pos);
    if (const engine::Transform* lookAt = target.Get()) {
        transform().LookAt(lookAt->position(), Vector3::up);
    }
}

Vector3 CameraLag::FollowMovingTarget(Vector3 position, Vector3 previousAnchor, Vector3 anchor,
                                      Vector3& velocity, float smoothTime, float deltaTime) {
    if (!(deltaTime > 0.0f)) {
        return position;
    }
    if (deltaTime == kReferenceStep) {
        return Vector3::SmoothDamp(position, anchor, velocity, smoothTime, deltaTime);
    }
    // The closed form of n = dt / h reference steps behind an anchor of constant velocity: the
    // steady lag G and velocity offset D' of the discrete damp, plus its decaying transient.
    const float h = kReferenceStep;
    // The floor keeps a zero smooth time from dividing by zero; 0.18 s gives an omega of about
    // 11.1.
    const float omega = 2.0f / Mathf::Max(smoothTime, 0.0001f);
    const float t = omega * h;
    const float u = 1.0f / (1.0f + t + 0.48f * t * t + 0.235f * t * t * t);
    // Raised to the number of reference steps in this frame, so dt = 1/30 gives u squared, about
    // 0.69.
    const float decay = Mathf::Pow(u, deltaTime / h);
    const float e = 1.0f - u;
    const Vector3 anchorVelocity = (anchor - previousAnchor) / deltaTime;
    // Seconds of anchor movement by which the camera trails once settled: about 0.172 for a smooth
    // time of 0.18 s, or 8.6 m behind an anchor moving at 50 m/s.
    const float lag = u * h * (t + e) / (e * e);
    const Vector3 lagOffset = anchorVelocity * lag;
    const float k = -t * omega * u * h / (e * e);
    const Vector3 velocityOffset = anchorVelocity * k;
    const float i = omega * deltaTime;
    // How far the camera was from its settled trailing point when the frame began. If this is zero
    // and the velocity is the settled one, the decaying part vanishes and the camera ends exactly
    // lagOffset behind the anchor.
    const Vector3 c = position - previousAnchor + lagOffset;

    const Vector3 newVelocity =
        (c * (-omega * i) + (velocityOffset + velocity) * (1.0f - i)) * decay - velocityOffset;
    const Vector3 newPosition =
        anchor - lagOffset + (c * (1.0f + i) + (velocityOffset + velocity) * deltaTime) * decay;
    // A positive product means the new position lies beyond the anchor as seen from the old one,
    // so the camera stops on the anchor instead of overshooting.
    if (Vector3::Dot(anchor - position, newPosition - anchor) > 0.0f) {
        velocity = Vector3::zero;
        return anchor;
    }
    velocity = newVelocity;
    return newPosition;
}

void CameraLag::OnOriginShift(Vector3 shift) {
    // Both points move together, so the shift does not look like anchor movement; the velocity
    // does not depend on the origin and stays.
    pos -= shift;
    previousAnchorPosition_ -= shift;
}

void CameraLag::OnEnable() {
    initialised_ = false;
    velocity_ = Vector3::zero;
    if (const CarController* car = car_.Get()) {
        time = newTimeCurve.Evaluate(car->speed / 1000.0f) * Coeff;
    }
    RegisterOriginShift();
}

void CameraLag::OnDisable() {
    UnregisterOriginShift();
    initialised_ = false;
}

void CameraLag::RegisterOriginShift() {
    // A handler number of 0 or more means already registered, which prevents a second handler.
    if (originShift_.handler >= 0) {
        return;
    }
    engine::FloatingOrigin* origin = engine::FindObjectOfType<engine::FloatingOrigin>(true);
    if (origin == nullptr) {
        return;
    }
    originShift_.origin = engine::Ref<engine::FloatingOrigin>(*origin);
    // The handler holds a reference that it checks on each call, not a bare this, so it does
    // nothing once the camera is gone.
    const engine::Ref<CameraLag> self(*this);
    originShift_.handler = origin->AddHandler([self](Vector3 shift) {
        if (CameraLag* lag = self.Get()) {
            lag->OnOriginShift(shift);
        }
    });
}

void CameraLag::UnregisterOriginShift() {
    if (engine::FloatingOrigin* origin = originShift_.origin.Get();
        origin != nullptr && originShift_.handler >= 0) {
        origin->RemoveHandler(originShift_.handler);
    }
    // Reset even when the origin no longer exists, so that a later enable can register again.
    originShift_.origin.Reset();
    originShift_.handler = -1;
}

}  // namespace zephrin
