#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A setting of an effect that a profile may override: the value counts only while overrideState.
template <class T>
struct OverridableParameter {
    bool overrideState = false;
    T value{};
    void Override(T newValue) {
        overrideState = true;
        value = newValue;
    }
};

/// The settings of one image effect in a profile. Copies are independent (Clone).
class PostProcessEffectSettings {
public:
    virtual ~PostProcessEffectSettings() = default;
    /// The effect's own switch.
    OverridableParameter<bool> enabled;
    virtual std::unique_ptr<PostProcessEffectSettings> Clone() const = 0;

protected:
    PostProcessEffectSettings() = default;
    PostProcessEffectSettings(const PostProcessEffectSettings&) = default;
    PostProcessEffectSettings& operator=(const PostProcessEffectSettings&) = default;
};

class MotionBlur final : public PostProcessEffectSettings {
public:
    /// Degrees of the 360-degree frame the shutter is open.
    OverridableParameter<float> shutterAngle{false, 270.0f};
    OverridableParameter<int> sampleCount{false, 10};
    std::unique_ptr<PostProcessEffectSettings> Clone() const override { return std::make_unique<MotionBlur>(*this); }
};

class Vignette final : public PostProcessEffectSettings {
public:
    OverridableParameter<float> intensity{false, 0.0f};
    OverridableParameter<float> smoothness{false, 0.2f};
    std::unique_ptr<PostProcessEffectSettings> Clone() const override { return std::make_unique<Vignette>(*this); }
};

class ColorGrading final : public PostProcessEffectSettings {
public:
    /// Exposure in EV, saturation and contrast as -100..100.
    OverridableParameter<float> postExposure{false, 0.0f};
    OverridableParameter<float> saturation{false, 0.0f};
    OverridableParameter<float> contrast{false, 0.0f};
    std::unique_ptr<PostProcessEffectSettings> Clone() const override { return std::make_unique<ColorGrading>(*this); }
};

/// A named, ordered set of effect settings, shared as std::shared_ptr<PostProcessProfile>.
class PostProcessProfile {
public:
    PostProcessProfile() = default;
    explicit PostProcessProfile(std::string name) : name(std::move(name)) {}

    std::string name;

    const std::vector<std::unique_ptr<PostProcessEffectSettings>>& settings() const { return settings_; }
    /// Takes ownership; returns the settings as added, or nullptr for none (refused, logged).
    PostProcessEffectSettings* AddSettings(std::unique_ptr<PostProcessEffectSettings> effect);
    /// The first settings of type T, or nullptr.
    template <class T>
    T* TryGetSettings() const {
        for (const auto& effect : settings_) {
            if (auto* typed = dynamic_cast<T*>(effect.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    bool HasSettings() const {
        return TryGetSettings<T>() != nullptr;
    }

private:
    std::vector<std::unique_ptr<PostProcessEffectSettings>> settings_;
};

}  // namespace engine
