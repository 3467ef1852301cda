/*
 * Stores exposed decibel parameters by name, owns the output groups and converts between linear
 * volume and decibels. A parameter keeps its design-time value beside the current one, so
 * ClearFloat can undo SetFloat. SetFloat does not create entries, so a parameter has to be exposed
 * first.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioMixer::ExposeParameter(std::string name, float defaultDecibels) {
    // Exposing a name again replaces both values and so discards an earlier SetFloat.
    parameters_[std::move(name)] = Parameter{defaultDecibels, defaultDecibels};
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    auto found = parameters_.find(name);
    if (found == parameters_.end() || !std::isfinite(decibels)) {
        return false;
    }
    found->second.value = decibels;
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view name) const {
    auto found = parameters_.find(name);
    return found == parameters_.end() ? std::nullopt : std::optional<float>(found->second.value);
}

bool AudioMixer::ClearFloat(std::string_view name) {
    auto found = parameters_.find(name);
    if (found == parameters_.end()) {
        return false;
    }
    found->second.value = found->second.defaultValue;
    return true;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name) {
    // The back reference is weak because the mixer owns its groups; a shared one would form a
    // cycle that keeps both alive.
    auto group = std::make_shared<AudioMixerGroup>(AudioMixerGroup{std::move(name), weak_from_this()});
    groups_.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    auto found = std::find_if(groups_.begin(), groups_.end(), [name](const auto& group) { return group->name == name; });
    return found == groups_.end() ? nullptr : *found;
}

float AudioMixer::LinearToDecibels(float volume) {
    // The negated test also sends NaN to silence. A volume of 0.1 gives -20 dB.
    if (!(volume > 0.0001f)) {
        return kMinDecibels;
    }
    return std::max(kMinDecibels, 20.0f * std::log10(volume));
}

float AudioMixer::DecibelsToLinear(float decibels) {
    return decibels <= kMinDecibels ? 0.0f : std::pow(10.0f, decibels / 20.0f);
}

}  // namespace engine
