#pragma once

#include <cstdint>

namespace engine {
class Transform;
}

namespace zephrin {

class SlipstreamSettings;

/// Stand-in for the registry of cars that give a slipstream. Not built yet: nobody gives one.
class SlipstreamRegistry {
public:
    SlipstreamRegistry() = delete;

    /// Start-up: logs that the slipstream is not built yet.
    static void Initialize(const SlipstreamSettings& settings);
    static void Attach(int32_t leaderId, engine::Transform& leader);
    static void Release(int32_t leaderId);
    static void Reset();
    static void ResetForTests();
};

}  // namespace zephrin
