/*
 * Captures once where the caliper sits relative to its wheel, then replays that offset each frame
 * from the wheel collider's rotation and steer angle. Set-up finds the wheel model that contains
 * this object and stores the references, offsets and renderers the frame update needs. Start tries
 * it first and LateUpdate retries it, both counting failures in one counter that finally disables
 * the component. The player's car is a static reference shared by all instances, and opponents'
 * calipers measure their culling distance to it.
 */
#include "car/wheels/BrakeCaliperVisual.h"

#include "car/CarController.h"
#include "engine/log/Log.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zephrin {

namespace {

// The function-local static is created on first use and is the same reference for every instance.
engine::Ref<CarController>& SharedPlayerCar() {
    static engine::Ref<CarController> car;
    return car;
}

/// The child of `ancestor` on the way down to `node`; nullptr when `node` is not below it.
engine::Transform* ChildTowards(engine::Transform& ancestor, engine::Transform& node) {
    // Climbs from the node until the parent is the ancestor. Running past the top of the hierarchy
    // ends the loop with null, which also happens when both arguments are the same transform.
    engine::Transform* step = &node;
    while (step != nullptr && step->parent() != &ancestor) {
        step = step->parent();
    }
    return step;
}

engine::Vector3 Scale(engine::Vector3 a, engine::Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

}  // namespace

// Set-up state is the instance's own: a copy starts over.
BrakeCaliperVisual::BrakeCaliperVisual(const BrakeCaliperVisual& original)
    : engine::Component(original),
      frontAxleAngle(original.frontAxleAngle),
      rearAxleAngle(original.rearAxleAngle),
      cullOpponentCalipersByDistance(original.cullOpponentCalipersByDistance),
      opponentVisibleDistance(original.opponentVisibleDistance),
      opponentVisibilityCheckInterval(original.opponentVisibilityCheckInterval) {}

CarController* BrakeCaliperVisual::PlayerCar() { return SharedPlayerCar().Get(); }

void BrakeCaliperVisual::ForgetPlayerCar() { SharedPlayerCar().Reset(); }

void BrakeCaliperVisual::Start() {
    // The counter rises only when set-up fails. With SetupAttempts at 3, that means this call and
    // two LateUpdate retries before the component turns itself off.
    if (!TrySetUp() && ++failedAttempts_ >= SetupAttempts) {
        SetEnabled(false);
    }
}

bool BrakeCaliperVisual::TrySetUp() {
    CarController* car = GetComponentInParent<CarController>(true);
    engine::Transform& self = transform();
    engine::Transform* model = nullptr;
    engine::WheelCollider* collider = nullptr;
    bool rear = false;
    bool left = false;
    if (car != nullptr) {
        // The order front left, front right, rear left, rear right matters, because axle and side
        // are derived from the index: 2 is rear and left, 3 is rear and right.
        const std::array<std::pair<engine::Transform*, engine::WheelCollider*>, 4> wheels{{
            {car->FrontLeftWheelTransform.Get(), car->FrontLeftWheelCollider.Get()},
            {car->FrontRightWheelTransform.Get(), car->FrontRightWheelCollider.Get()},
            {car->RearLeftWheelTransform.Get(), car->RearLeftWheelCollider.Get()},
            {car->RearRightWheelTransform.Get(), car->RearRightWheelCollider.Get()},
        }};
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            if (wheels[i].first != nullptr && (&self == wheels[i].first || self.IsChildOf(*wheels[i].first))) {
                model = wheels[i].first;
                collider = wheels[i].second;
                rear = i >= 2;
                left = i % 2 == 0;
                break;
            }
        }
    }
    if (model == nullptr || collider == nullptr) {
        if (!warned_) {
            engine::Log::Warning(
                "BrakeCaliperVisual must be placed inside one of the four wheel model transforms assigned to "
                "CarController.");
            // Set-up is retried, so the flag keeps this warning to one per instance.
            warned_ = true;
        }
        return false;
    }
    // Both branch roots are found by walking up from this object. Sitting on the wheel model or
    // directly on the model root leaves caliperRoot null, and set-up is refused.
    engine::Transform* modelRoot = &self == model ? nullptr : ChildTowards(*model, self);
    engine::Transform* caliperRoot = modelRoot == nullptr || modelRoot == &self ? nullptr : ChildTowards(*modelRoot, self);
    if (caliperRoot == nullptr) {
        engine::Log::Warning("BrakeCaliperVisual on " + gameObject().name() +
                             ": it must sit on the caliper branch inside the wheel model, not on the model's root.");
        return false;
    }
    // The inverse transform takes out the model root's scale and the multiplication puts its local
    // scale back, which leaves p in the wheel model's units.
    engine::Vector3 p = Scale(modelRoot->InverseTransformPoint(caliperRoot->position()), modelRoot->localScale());
    engine::Vector3 scale = caliperRoot->localScale();
    if (left) {
        scale.x = std::fabs(scale.x);
    } else {
        // Right-hand wheels use the mirrored caliper. Taking fabs first sets the sign outright, so
        // a scale.x of 1 or -1 ends as -1 here and as 1 on the left.
        scale.x = -std::fabs(scale.x);
        p.x = -p.x;
    }
    caliperRoot->SetLocalScale(scale);
    positionOffset_ = p + modelRoot->localPosition();
    rotationOffset_ = engine::Quaternion::Inverse(modelRoot->rotation()) * caliperRoot->rotation();
    const engine::Quaternion axle = engine::Quaternion::AngleAxis(rear ? rearAxleAngle : frontAxleAngle, engine::Vector3::right);
    // The world scale is applied last, because LateUpdate adds this offset to a world position
    // after a pure rotation that carries no scale.
    positionOffset_ = Scale(axle * positionOffset_, model->lossyScale());
    rotationOffset_ = axle * rotationOffset_;

    // References are stored only after every check has passed, so ready_ implies that all four
    // were set.
    car_ = engine::Ref<CarController>(*car);
    wheelModel_ = engine::Ref<engine::Transform>(*model);
    wheelCollider_ = engine::Ref<engine::WheelCollider>(*collider);
    caliperRoot_ = engine::Ref<engine::Transform>(*caliperRoot);
    renderers_.clear();
    for (engine::Renderer* renderer : caliperRoot->gameObject().GetComponentsInChildren<engine::Renderer>(true)) {
        renderers_.emplace_back(*renderer);
    }
    if (!car->NotPlayer) {
        SharedPlayerCar() = car_;
    }
    ready_ = true;
    return true;
}

void BrakeCaliperVisual::SetRenderersVisible(bool visible) {
    visible_ = visible;
    for (const engine::Ref<engine::Renderer>& ref : renderers_) {
        if (engine::Renderer* renderer = ref.Get()) {
            renderer->SetEnabled(visible);
        }
    }
}

void BrakeCaliperVisual::LateUpdate() {
    if (!ready_) {
        if (!TrySetUp()) {
            if (++failedAttempts_ >= SetupAttempts) {
                SetEnabled(false);
            }
            return;
        }
    }
    CarController* car = car_.Get();
    engine::Transform* model = wheelModel_.Get();
    engine::WheelCollider* collider = wheelCollider_.Get();
    engine::Transform* caliper = caliperRoot_.Get();
    // The referenced objects can go away after set-up, so they are looked up and tested again each
    // frame.
    if (car == nullptr || model == nullptr || collider == nullptr || caliper == nullptr) {
        return;
    }
    if (cullOpponentCalipersByDistance && car->AIController && car->NotPlayer) {
        const double now = engine::Time::unscaledTime();
        if (now >= nextVisibilityCheck_) {
            // The floor of 0.05 s limits the checks to about 20 a second even when the interval is
            // 0 or negative. Unscaled time keeps them running in slow motion.
            nextVisibilityCheck_ = now + std::max(opponentVisibilityCheckInterval, 0.05f);
            const CarController* player = PlayerCar();
            // With no player's car known the caliper stays visible. With one known, a distance of
            // 0 or less hides it at any range.
            const bool visible =
                player == nullptr ||
                (opponentVisibleDistance > 0.0f &&
                 (player->transform().position() - car->transform().position()).magnitude() <= opponentVisibleDistance);
            // Renderers are touched only when the answer changes, not at each check.
            if (visible != visible_) {
                SetRenderersVisible(visible);
            }
        }
        // A hidden caliper is not moved either. When a check shows it again, the code below places
        // it in the same frame.
        if (!visible_) {
            return;
        }
    } else if (!visible_) {
        // Reached when culling no longer applies to this car, for instance after the option is
        // switched off while the caliper was hidden.
        SetRenderersVisible(true);
    }
    // The rotation is built from the collider and its steer angle, so the model's spin never
    // enters it. The position still comes from the model, so the caliper goes wherever the wheel
    // is moved.
    const engine::Quaternion r =
        collider->transform().rotation() * engine::Quaternion::AngleAxis(collider->steerAngle, engine::Vector3::up);
    caliper->SetPosition(model->position() + r * positionOffset_);
    caliper->SetRotation(r * rotationOffset_);
}

}  // namespace zephrin
