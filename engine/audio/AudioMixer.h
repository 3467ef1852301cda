#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

/// An output group of a mixer that sources route into.
struct AudioMixerGroup {
    std::string name;
    std::weak_ptr<AudioMixer> mixer;
};

/// A mixer with named groups and exposed parameters in decibels. Held as std::shared_ptr.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    /// Quietest level; silence.
    static constexpr float kMinDecibels = -80.0f;

    explicit AudioMixer(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    /// Exposes a parameter with its design-time value (dB).
    void ExposeParameter(std::string name, float defaultDecibels);
    /// False for a parameter that is not exposed or a value that is not finite.
    bool SetFloat(std::string_view name, float decibels);
    /// The parameter's current value; nothing when it is not exposed.
    std::optional<float> GetFloat(std::string_view name) const;
    /// Back to the design-time value; false when not exposed.
    bool ClearFloat(std::string_view name);

    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name);
    /// The group of that name, or nullptr.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    /// 0..1 volume to dB, kMinDecibels at or below 0.0001.
    static float LinearToDecibels(float volume);
    static float DecibelsToLinear(float decibels);

private:
    struct Parameter {
        float defaultValue;
        float value;
    };
    std::string name_;
    std::map<std::string, Parameter, std::less<>> parameters_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
};

}  // namespace engine
