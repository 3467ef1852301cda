#pragma once

#include "engine/scene/Component.h"

namespace zephrin {

/// A component with no behaviour of its own: the host on which the states and static controllers
/// start their frame-stepped tasks (GameContext::TaskHost).
class EmptyComponent final : public engine::Component {};

}  // namespace zephrin
