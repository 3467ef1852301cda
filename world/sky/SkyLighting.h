#pragma once

#include "engine/math/Color.h"

namespace zephrin {

enum class AmbientMode { Skybox, Trilight, Flat };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

/// The renderer's ambient light and fog as the sky sets them. The engine has no scene-wide render
/// settings yet, so the sky keeps them here for the renderer (and the tests) to read.
struct SkyLighting {
    AmbientMode ambientMode = AmbientMode::Skybox;
    engine::Color ambientSkyColor = engine::Color::black;
    engine::Color ambientEquatorColor = engine::Color::black;
    engine::Color ambientGroundColor = engine::Color::black;
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    engine::Color fogColor = engine::Color::gray;
    /// m.
    float fogStartDistance = 0.0f;
    /// m.
    float fogEndDistance = 300.0f;
};

}  // namespace zephrin
