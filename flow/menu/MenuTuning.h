#pragma once

#include "flow/menu/MenuHandlers.h"
#include "flow/menu/StateMenuTuning.h"

#include <cstdint>
#include <vector>

namespace zephrin {

/// What the five tuning tabs share: the value, step and part messages of each tab with their
/// handlers, which edit the current slot, save it and show the change on the menu car.
class MenuTuning {
public:
    MenuTuning() = delete;

    /// The value, step and part messages of a tab (navigation not included).
    static std::vector<MenuHandler> TabHandlers(TuningTab tab);

    /// The till bought or installed a part (`swapIndex` in the car's swap list): it becomes the
    /// installed one. A purchase makes the last bought entry current; an install finds the swap
    /// index in the bought list.
    static void PartBought(int32_t unit, bool install, int32_t swapIndex);
    /// The engine's turbine is taken off (free of charge).
    static void RemoveTurbine();
};

}  // namespace zephrin
