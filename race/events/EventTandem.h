#pragma once

#include "race/events/AEvent.h"

#include <memory>

namespace zephrin {

class TandemData;

/// A tandem event (stand-in kind: holds its level, no result rules yet).
class EventTandem final : public AEvent {
public:
    std::shared_ptr<TandemData> Data;
};

}  // namespace zephrin
