#pragma once

#include "engine/curve/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <memory>

namespace engine {
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace zephrin {

/// Answers whether the cockpit camera is the current camera (the camera director).
class ICockpitViewQuery {
public:
    virtual ~ICockpitViewQuery() = default;
    virtual bool IsCockpitView() const = 0;
};

/// The cockpit's speed and engine-speed gauges, needles or digit wheels, driven by the race's speed
/// and engine-speed messages while the cockpit camera is in use.
class CarDashboard final : public engine::Component {
public:
    /// Shown speed from the published speed: the gauges read a little under it.
    static constexpr float SpeedScale = 0.8130081f;
    /// The digit texture's offset property: (scale x, scale y, offset x, offset y).
    static constexpr const char* DigitOffsetProperty = "_MainTex_ST";

    engine::Ref<engine::Transform> speedArrow;
    engine::Ref<engine::Transform> rpmArrow;
    /// Shown speed -> needle angle, degrees.
    engine::AnimationCurve speedArrowCurve;
    /// Engine rpm -> needle angle, degrees.
    engine::AnimationCurve rpmArrowCurve;
    bool digitalSpeed = false;
    engine::Ref<engine::Renderer> digitalSpeed1;
    engine::Ref<engine::Renderer> digitalSpeed10;
    engine::Ref<engine::Renderer> digitalSpeed100;
    bool digitalRpm = false;
    engine::Ref<engine::Renderer> digitalRpm1;
    engine::Ref<engine::Renderer> digitalRpm10;
    engine::Ref<engine::Renderer> digitalRpm100;
    engine::Ref<engine::Renderer> digitalRpm1000;

    CarDashboard() = default;
    CarDashboard(const CarDashboard& original);

    /// Keeps the query, takes the digit materials (own copies) or the needles' rest angles, follows
    /// camera changes and activates when the cockpit view is on.
    void Initialize(const ICockpitViewQuery& query);
    void Activate();
    void Deactivate();
    bool IsActive() const { return active_; }
    bool HasEngineSpeedDisplay() const { return hasRpmDisplay_; }

    void OnDestroy() override;

    /// The shown value of a published speed, halves to even.
    static int32_t ShownSpeed(int32_t speed);
    /// The x offset of a digit wheel's texture for one digit.
    static float DigitOffset(int32_t digit) { return static_cast<float>(digit) / 10.0f; }

private:
    void OnCameraChanged();
    void OnSpeed();
    void OnEngineRpm();
    void ShowSpeed(int32_t shown);
    void ShowRpm(int32_t rpm);
    static std::shared_ptr<engine::Material> OwnMaterial(engine::Renderer* renderer);
    static void SetDigit(const std::shared_ptr<engine::Material>& material, int32_t digit);

    const ICockpitViewQuery* query_ = nullptr;
    /// A query that is a component is asked only while it lives.
    engine::Ref<engine::Component> queryHost_;
    bool queryIsComponent_ = false;
    bool active_ = false;
    bool cameraSubscribed_ = false;
    bool hasRpmDisplay_ = false;
    int32_t lastSpeed_ = -1;
    int32_t lastRpm_ = -1;
    float speedRestX_ = 0.0f;
    float speedRestY_ = 0.0f;
    float rpmRestX_ = 0.0f;
    float rpmRestY_ = 0.0f;
    std::array<std::shared_ptr<engine::Material>, 3> speedDigits_;
    std::array<std::shared_ptr<engine::Material>, 4> rpmDigits_;
};

}  // namespace zephrin
