#pragma once

#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {

class CarController;
class CarData;

/// The car shop screen. Browsing changes the car on show: a catalogue car is previewed as a fresh
/// copy with its default customization and tuning (GameContext.PreviewCar), an owned car is shown
/// with its slot's (GameContext.PlayerCar) and becomes current, a bought car's new slot becomes
/// current. Previews and selections happen behind the quick fade; leaving puts the current slot's
/// car back on show.
class StateMenuCarShop {
public:
    static constexpr MenuStateId kId = MenuStateId::CarShop;

    StateMenuCarShop() = delete;

    /// Start-up routine: waits one frame.
    static engine::Task Initialize();
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

    static void SelectCar(int32_t slotIndex);
    static void ShowPreviewCar(const std::string& carKey, const std::shared_ptr<CarData>& car,
                               const engine::Ref<CarController>& carTemplate);
    /// Runs the action while the screen is dark (at once when no fade panel listens); the orbit
    /// camera is frozen around it and snapped back after it, also when it fails.
    static void RunWithQuickFade(std::function<void()> action);

private:
    template <class>
    friend class MenuNavigation;

    static void Deactivate();
    static std::vector<MenuHandler> Handlers();
    static void MenuSelectCar();
    static void PreviewCar();
    static void CarBought();
    /// Dresses and tunes the player car as the current slot says.
    static void ApplyCurrentSlot();
    static void PublishWheelType();

    static inline bool active_ = false;
};

}  // namespace zephrin
