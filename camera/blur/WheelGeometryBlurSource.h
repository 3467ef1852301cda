#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Renderer;
class Transform;
class WheelCollider;
}  // namespace engine

namespace zephrin {

/// One blurred wheel of a car: the pivot its rims turn about, the physics wheel whose spin drives the
/// blur, the rim renderers drawn blurred and the blur angle limits. Every enabled source is listed
/// in a registry shared by all sources, which the blur cameras read.
class WheelGeometryBlurSource : public engine::Component {
public:
    /// Centre and frame of the wheel's rotation; the source's own object when unset.
    engine::Ref<engine::Transform> rotationPivot;
    /// Wheel whose rotation speed (rpm) drives the blur; found at set-up when unset.
    engine::Ref<engine::WheelCollider> wheelCollider;
    /// Meshes drawn blurred.
    std::vector<engine::Ref<engine::Renderer>> rimRenderers;
    /// Spin axis in the pivot's local frame.
    engine::Vector3 localSpinAxis{1.0f, 0.0f, 0.0f};
    /// Degrees; below it there is no blur.
    float minimumBlurAngle = 1.5f;
    /// Degrees; limit of the blur angle either way.
    float maximumBlurAngle = 90.0f;
    /// Collect the rim renderers under the pivot when the list is empty.
    bool autoCollectWhenEmpty = false;
    /// Object names holding one of these (ignoring case) are not rims.
    std::vector<std::string> excludedNameFragments{"tire", "tyre", "calip",  "brake",   "rotor",
                                                   "disc", "disk", "shadow", "collider"};

    /// Fragments refused whatever a source's own list says.
    static std::span<const std::string_view> SharedExcludedFragments();
    /// Registered sources, in registration order.
    static const std::vector<engine::Ref<WheelGeometryBlurSource>>& Registry();
    /// Goes up at every change of the registry.
    static int32_t RegistryVersion();

    void Register();
    void Unregister();
    /// Fills in the pivot, the own mesh renderer, the zero-motion mode of the rims and the wheel.
    void Setup();
    /// Replaces `rimRenderers` by every allowed mesh renderer under the pivot, in hierarchy order.
    void CollectRimRenderers();
    /// Active and enabled, with pivot, wheel, rims and a spin axis.
    bool IsUsable() const;
    /// Degrees turned during the open shutter: frame time t (s, capped at 0.05) and shutter fraction f
    /// (0..1); 0 for an unusable source; signed like the wheel's spin.
    float GetBlurAngle(float frameTime, float shutterFraction) const;
    bool IsRimRendererAllowed(const engine::Renderer* renderer) const;
    /// The physics wheel on this object, a parent, or the nearest one under the car's body.
    engine::WheelCollider* FindWheelCollider() const;
    /// The designer edited the fields: limits raised to their floors, spin axis normalised.
    void OnValidate();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    bool NameRefused(std::string_view name) const;

    /// Unscaled seconds of the next set-up retry.
    float nextRetryTime_ = 0.0f;
};

}  // namespace zephrin
