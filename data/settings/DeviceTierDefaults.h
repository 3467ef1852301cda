#pragma once

#include <cstdint>

namespace zephrin {

/// What the device reports, as the settings read it at start-up.
struct DeviceSpecs {
    int32_t systemMemoryMb = 0;
    int32_t graphicsMemoryMb = 0;
    /// Shader model times ten (30, 45, 50, ...).
    int32_t shaderLevel = 0;
    /// The PC edition of the platform's game service; never true on this platform.
    bool isPcEdition = false;

    /// This machine, from the engine's device info. The engine reports no graphics memory or shader
    /// level, so they read as 0 and 50 (a current shader model); the PC-edition probe answers false.
    static DeviceSpecs FromDevice();
};

/// The settings a device of a given size gets when the player has chosen nothing yet.
struct DeviceTierDefaults {
    bool halfResolutionTextures = false;
    int32_t maxMsaa = 0;
    bool motionBlur = false;
    bool shadows = false;
    /// Frame rate level 0..2 (30, 45, 60 frames per second).
    int32_t frameRateLevel = 0;
    int32_t drawDistance = 0;
    /// Graphics quality 0..3.
    int32_t quality = 0;

    static DeviceTierDefaults For(const DeviceSpecs& device);
};

/// Frames per second of a frame rate level (0 -> 30, 1 -> 45, 2 -> 60).
int32_t FramesPerSecondOfLevel(int32_t level);

}  // namespace zephrin
