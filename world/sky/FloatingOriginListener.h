#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class FloatingOrigin;
class Rigidbody;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace zephrin {


/// Common registration of the floating-origin listeners: each is told every world shift while it is
/// enabled (the level generator's floating origin, found in the loaded scenes, inactive or not).
class FloatingOriginListenerBase : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Called with the world shift; the world moved by -shift.
    virtual void OnOriginShift(engine::Vector3 shift) = 0;
    bool registered() const { return handler_ != 0; }

protected:
    FloatingOriginListenerBase() = default;
    FloatingOriginListenerBase(const FloatingOriginListenerBase& original);

private:
    void Unregister();

    engine::Ref<engine::FloatingOrigin> origin_;
    int32_t handler_ = 0;
};

/// Keeps a plain scene object in place in the shifted world. Not on the camera director's object,
/// which handles its own shift.
class FloatingOriginListener : public FloatingOriginListenerBase {
public:
    FloatingOriginListener() = default;
    FloatingOriginListener(const FloatingOriginListener&) = default;

    void Awake() override;
    void OnOriginShift(engine::Vector3 shift) override;

private:
    engine::Ref<engine::Transform> trans_;
    bool onCamManager_ = false;
};

/// Tells a virtual camera that its follow target jumped with the world, so it does not damp across.
class FloatingOriginListenerCamera : public FloatingOriginListenerBase {
public:
    FloatingOriginListenerCamera() = default;
    FloatingOriginListenerCamera(const FloatingOriginListenerCamera&) = default;

    engine::Ref<engine::VirtualCamera> virtualCamera;

    void OnOriginShift(engine::Vector3 shift) override;
};

/// Moves a rigid body with the world through the body itself, keeping its motion.
class FloatingOriginListenerRigid : public FloatingOriginListenerBase {
public:
    FloatingOriginListenerRigid() = default;
    FloatingOriginListenerRigid(const FloatingOriginListenerRigid&) = default;

    engine::Ref<engine::Rigidbody> rigid;

    void OnOriginShift(engine::Vector3 shift) override;
};

}  // namespace zephrin
