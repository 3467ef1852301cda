#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "world/sky/SkyLighting.h"

#include <memory>

namespace engine {
class GameObject;
class Material;
class Animator;
}  // namespace engine

namespace zephrin {

/// The sky's rendering half: the sky animation writes the colour fields below, and Apply pushes
/// those that changed into the ambient light, the fog and the sky dome's materials.
class Ambient : public engine::Component {
public:
    Ambient() = default;
    Ambient(const Ambient&) = default;

    // The sky dome's parts, each with a renderer; SkyBG carries three materials: background,
    // horizon, second horizon.
    engine::Ref<engine::GameObject> Stars;
    engine::Ref<engine::GameObject> SkyBG;
    engine::Ref<engine::GameObject> Back;
    engine::Ref<engine::GameObject> Clouds;
    engine::Ref<engine::GameObject> Moon;

    /// Random dome turn and cloud scale at set-up.
    bool Random = true;
    /// Apply every frame, not only when the sky asks.
    bool editmode = false;
    bool UseFog = true;
    FogMode FogModeValue = FogMode::ExponentialSquared;
    float FogDensity = 0.005f;

    // Written by the sky animation.
    engine::Color AmbientLightColor = engine::Color::white;
    engine::Color FogColor = engine::Color::gray;
    engine::Color SkyBGColor = engine::Color::white;
    engine::Color HorizonColor = engine::Color::white;
    engine::Color HorizonColor2 = engine::Color::white;
    engine::Color BackColor = engine::Color::white;
    engine::Color CloudsColor = engine::Color::white;

    /// Clouds material property taking `CloudsColor`.
    static constexpr const char* kEmissionColorProperty = "_EmisColor";
    /// Material property holding a texture's scale (xy) and offset (zw).
    static constexpr const char* kMainTextureScaleProperty = "_MainTex_ST";

    void Setup();
    void Apply();
    /// Finds the seven materials once; false while any is missing.
    bool ResolveMaterials();
    /// m; the fog never ends nearer than this.
    void SetMinimumFogEnd(float distance) { minimumFogEnd_ = distance; }
    /// Turns the sky about the vertical so that the target direction, seen from above, lies within
    /// spread / 2 degrees of direction (at random). False when either is (nearly) vertical.
    bool TurnToward(engine::Vector3 direction, engine::Vector3 target, float spreadDeg);
    /// Binds the colour fields to the animator's colour curves of the same names.
    void BindColors(engine::Animator& animator);

    /// The ambient light and fog as last applied.
    const SkyLighting& lighting() const { return lighting_; }
    bool resolved() const { return resolved_; }

    void Update() override;

private:
    struct Materials {
        std::shared_ptr<engine::Material> stars, background, horizon, horizon2, back, clouds, moon;
    };
    struct Applied {
        bool fog = false;
        FogMode fogMode = FogMode::ExponentialSquared;
        engine::Color ambient, fogColor, sky, horizon, horizon2, back, clouds;
    };

    static bool Changed(engine::Color colour, engine::Color last);
    void SetMaterialColorIfChanged(engine::Material& material, engine::Color colour, engine::Color& last);
    void ApplyAmbientAndFog();

    Materials materials_;
    bool resolved_ = false;
    bool appliedOnce_ = false;
    Applied applied_;
    float minimumFogEnd_ = 0.0f;
    SkyLighting lighting_;
};

}  // namespace zephrin
