#pragma once

#include "engine/level/SplineSample.h"
#include "engine/render/Light.h"

#include <cstdint>

namespace zephrin {

class CarController;

/// The shared helpers' car operations: righting a tipped car, preparing a car for an AI driver and
/// switching headlight culling bits. Stateless; main thread only.
class CarUtils {
public:
    /// Rights a car lying on its side or roof onto the road sample `road` (lifted by `liftM` along
    /// world up), or only re-aligns it to the sample; a car slower than 10 m/s also gets full
    /// throttle. Without a road sample (the car has no road projection) nothing happens.
    static void RecoverTippedCar(CarController& car, float liftM, const engine::SplineSample* road);

    /// The car side of turning a car into an AI-driven one: the AI steering look-ahead from the race
    /// settings' helper amount, then, unless the car already is AI-driven, the AI flag with control
    /// on, traction control off and the automatic gearbox. True when the car already was AI-driven
    /// (the driver is then left as it is).
    static bool PrepareForAiDriver(CarController& car, float aiSteeringHelper);

    /// For each headlight of `type`: with `add`, the mask's bits are added when none of them is set;
    /// without, they are removed when all are set; partial overlaps stay as they are.
    static void SetHeadlightCullingBits(CarController& car, engine::LightType type, int32_t mask, bool add);
    /// The culling mask after that rule.
    static int32_t ToggledCullingMask(int32_t cullingMask, int32_t mask, bool add);
};

}  // namespace zephrin
