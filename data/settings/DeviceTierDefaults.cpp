/*
 * Turns system memory, shader level and the PC flag into default settings through fixed
 * thresholds. A 6000 MB device that isn't the PC edition gets full-resolution textures, shadows
 * and quality 1, but no motion blur or MSAA, and 30 frames per second.
 */
#include "data/settings/DeviceTierDefaults.h"

#include "engine/platform/DeviceInfo.h"

namespace zephrin {

namespace {

int32_t MaxMsaa(const DeviceSpecs& device) {
    if (device.shaderLevel < 30 || device.systemMemoryMb < 6501) {
        return 0;
    }
    // Both limits must be met: shader level 50 with 8000 MB still stops at 2.
    if (device.shaderLevel < 45 || device.systemMemoryMb < 8501) {
        return 2;
    }
    return 8;
}

int32_t Quality(const DeviceSpecs& device) {
    if (device.isPcEdition) {
        return 2;
    }
    if (device.systemMemoryMb < 4501) {
        return 0;
    }
    return device.systemMemoryMb < 6501 ? 1 : 2;
}

}  // namespace

DeviceSpecs DeviceSpecs::FromDevice() {
    return {engine::DeviceInfo::SystemMemoryMB(), 0, 50, false};
}

DeviceTierDefaults DeviceTierDefaults::For(const DeviceSpecs& device) {
    int32_t memory = device.systemMemoryMb;
    DeviceTierDefaults defaults;
    defaults.halfResolutionTextures = memory < 4501;
    defaults.maxMsaa = MaxMsaa(device);
    defaults.motionBlur = memory > 6500;
    defaults.shadows = memory > 4500;
    defaults.frameRateLevel = memory < 6501 && !device.isPcEdition ? 0 : 2;
    defaults.drawDistance = memory > 8500 ? 1 : 0;
    defaults.quality = Quality(device);
    return defaults;
}

int32_t FramesPerSecondOfLevel(int32_t level) {
    static constexpr int32_t kFps[] = {30, 45, 60};
    // Out-of-range levels clamp, so -1 gives 30 and 7 gives 60.
    return kFps[level < 0 ? 0 : level > 2 ? 2 : level];
}

}  // namespace zephrin
