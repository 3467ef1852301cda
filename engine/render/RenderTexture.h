#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

enum class RenderTextureFormat { Default, DefaultHDR, Depth };
enum class FilterMode { Point, Bilinear, Trilinear };

/// An off-screen colour (and optional depth) target. In the headless backend it holds no pixels: it
/// remembers its size and format and what was last cleared into it, so tests can read that.
class RenderTexture {
public:
    RenderTexture() = default;
    RenderTexture(int32_t width, int32_t height, int32_t depthBits,
                  RenderTextureFormat format = RenderTextureFormat::Default)
        : width(width), height(height), depthBits(depthBits), format(format) {}

    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    /// 0, 16 or 24.
    int32_t depthBits = 0;
    RenderTextureFormat format = RenderTextureFormat::Default;
    FilterMode filterMode = FilterMode::Bilinear;
    /// Samples per pixel: 1, 2, 4 or 8.
    int32_t antiAliasing = 1;

    /// Clears since creation, and the colour of the last colour clear.
    int32_t clearCount = 0;
    Color lastClearColor = Color(0, 0, 0, 0);
    bool lastClearedDepth = false;

    /// The target that immediate clears go to; nullptr is the screen.
    static std::shared_ptr<RenderTexture> active();
    static void SetActive(std::shared_ptr<RenderTexture> target);
    /// Clears the active target (the screen: nothing is recorded).
    static void ClearActive(bool clearDepth, bool clearColor, Color color);
};

}  // namespace engine
