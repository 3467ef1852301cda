#pragma once

#include "race/events/AEvent.h"

#include <memory>

namespace zephrin {

class EnduranceData;

/// An endurance event (stand-in kind: holds its level, no result rules yet).
class EventEndurance final : public AEvent {
public:
    std::shared_ptr<EnduranceData> Data;
};

}  // namespace zephrin
