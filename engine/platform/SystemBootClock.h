#pragma once

#include "engine/platform/BootClock.h"

namespace engine {

/// The system's boot clock (CLOCK_BOOTTIME, which includes suspended time).
class SystemBootClock final : public IBootClock {
public:
    double SecondsSinceBoot() const override;
};

}  // namespace engine
