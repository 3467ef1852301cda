/*
 * Filters collisions down to the first hard sideways hit after arming and reports it through a
 * callback. Arm sets the threshold, the grace deadline and the callback, and OnCollisionEnter
 * measures each contact against them until one collision qualifies.
 */
#include "race/scoring/EnduranceCollisionDetector.h"

#include "engine/physics/PhysicsTypes.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zephrin {

namespace {

/// Contacts steeper than this against the up axis are floors or roofs.
constexpr float kMaxUpDot = 0.5f;

engine::Vector3 Horizontal(engine::Vector3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

void EnduranceCollisionDetector::Arm(float minimumImpactSpeed, float graceSeconds, Callback callback) {
    minimumImpact_ = std::max(minimumImpactSpeed, 0.0f);
    ignoreUntil_ = engine::Time::time() + std::max(graceSeconds, 0.0f);
    fired_ = false;
    callback_ = std::move(callback);
}

void EnduranceCollisionDetector::OnCollisionEnter(const engine::Collision& collision) {
    if (fired_ || !callback_ || engine::Time::time() < ignoreUntil_) {
        return;
    }
    const engine::Vector3 relative = Horizontal(collision.relativeVelocity);
    float largest = 0.0f;
    const engine::ContactPoint* hit = nullptr;
    for (const engine::ContactPoint& contact : collision.contacts) {
        const engine::Vector3 n = contact.normal;
        if (std::abs(engine::Vector3::Dot(n, engine::Vector3::up)) > kMaxUpDot) {
            continue;
        }
        const engine::Vector3 h = engine::Vector3::Normalize(Horizontal(n));
        // Takes the closing speed along the wall's normal, whichever way that points: a relative
        // velocity of (12, -3, 5) against normal (1, 0, 0) gives 12, and sliding along the wall
        // adds nothing.
        const float impact = std::abs(engine::Vector3::Dot(relative, h));
        if (hit == nullptr || impact > largest) {
            largest = impact;
            hit = &contact;
        }
    }
    if (hit == nullptr || largest < minimumImpact_) {
        return;
    }
    // Set before the call, so that a callback which arms the detector again is not overruled
    // afterwards.
    fired_ = true;
    // The callback may disarm or destroy this component: keep what it needs first.
    const Callback callback = callback_;
    callback(largest, hit->point, hit->normal);
}

}  // namespace zephrin
