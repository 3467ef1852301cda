#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace zephrin {

/// One node of the global map (stand-in: only its identity and flags; no materials, roads or tweens).
class GlobalMapPoint : public engine::Component {
public:
    /// Key of the point's record.
    std::string id;

    void SetCurrent(bool on) { current_ = on; }
    bool IsCurrent() const { return current_; }
    void SetTarget(bool on) { target_ = on; }
    bool IsTarget() const { return target_; }
    void MarkVisited() { visited_ = true; }
    bool IsVisited() const { return visited_; }

private:
    bool current_ = false;
    bool target_ = false;
    bool visited_ = false;
};

}  // namespace zephrin
