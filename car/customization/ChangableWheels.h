#pragma once

#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Mesh;
}  // namespace engine

namespace zephrin {

/// The rim templates a bought rim picks by its model index, built from the packaged resource
/// "CC Assets/ChangableWheels". Each template is made at the instantiator's template size (0.5 m
/// across, 0.15 m deep) and carries a CustomizationMaterialModifier linking its paintable slots, so
/// rim colours and lacquers work on whichever rim is fitted.
class ChangableWheels {
public:
    struct ChangableWheelsData {
        engine::Ref<engine::GameObject> wheel;
    };

    static constexpr const char* kResource = "CC Assets/ChangableWheels";

    std::vector<ChangableWheelsData> wheels;

    /// Loaded on first use and kept; made again only when its templates went with the world that
    /// held them.
    static const ChangableWheels& Instance();
    /// The set described by JSON text; entries that cannot be read are logged and left out.
    static ChangableWheels Parse(std::string_view json);
    /// The rim template at `index`, or empty when there is none.
    engine::Ref<engine::GameObject> Wheel(int32_t index) const;

    /// A rim's mesh: the two faces of a wheel disc `radius` across the x axis, `depth` apart, with
    /// `spokes` segments on each face.
    static std::shared_ptr<engine::Mesh> RimMesh(float radius, float depth, int spokes);

    static void ResetForTests();

private:
    static std::unique_ptr<ChangableWheels>& Kept();
};

}  // namespace zephrin
