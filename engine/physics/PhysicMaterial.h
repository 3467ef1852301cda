#pragma once

#include <string>

namespace engine {

/// How the values of two touching materials combine; the higher-ranked mode of the pair wins
/// (Average < Minimum < Multiply < Maximum).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

/// Surface properties of a collider, shared as std::shared_ptr<PhysicMaterial>.
struct PhysicMaterial {
    std::string name;
    /// Friction while sliding, 0..1 and above.
    float dynamicFriction = 0.6f;
    /// Friction at rest (the game reads it as a grip factor).
    float staticFriction = 0.6f;
    /// 0 = no bounce, 1 = no energy lost.
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    /// Combines two values by the higher-ranked of two modes.
    static float Combine(float a, float b, PhysicMaterialCombine modeA, PhysicMaterialCombine modeB);
};

}  // namespace engine
