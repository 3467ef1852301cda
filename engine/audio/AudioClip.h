#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// A sound asset: the headless backend keeps only its description, no samples.
struct AudioClip {
    std::string name;
    /// Seconds at pitch 1.
    float length = 0.0f;
    int32_t channels = 1;
    /// Samples per second.
    int32_t frequency = 44100;

    /// A shared clip, as sources and settings records hold them.
    static std::shared_ptr<const AudioClip> Create(std::string name, float lengthSec, int32_t channels = 1,
                                                   int32_t frequency = 44100) {
        return std::make_shared<const AudioClip>(AudioClip{std::move(name), lengthSec, channels, frequency});
    }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
