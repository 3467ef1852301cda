#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"
#include "flow/menu/MenuStateId.h"

#include <cstdint>
#include <functional>

namespace zephrin {

class AICarController;
class CarController;
class CarData;
class GameContext;

/// The garage's static state machine. It owns no screen: its nested states follow the menu panels'
/// messages and announce themselves on the hub. The root is entered from start-up or after a race
/// and left only through StateMenuExiting, which hands over to the race machine.
class StateMenu {
public:
    StateMenu() = delete;

    /// Start-up routine: keeps the context, then runs the nested states' set-up routines in order.
    static engine::Task Initialize(GameContext& context);
    /// Enters the menu; after a race the menu car is put on the race road.
    static void Activate(bool fromRace);
    /// Gives the road generator the distances of the current draw-distance setting.
    static void ApplyDrawDistance();
    /// The only hand-over to the race: leaves the menu, then activates the race machine.
    static void StartRace();

    /// Creates and dresses an AI-driven menu car from a template; `ai` receives its driver.
    static engine::Ref<CarController> SpawnMenuCar(const engine::Ref<CarController>& carTemplate,
                                                   engine::Vector3 position, engine::Quaternion rotation,
                                                   engine::Ref<AICarController>& ai);
    /// Replaces the car on show by a new copy of the template in the same pose, launched forward.
    static engine::Ref<CarController> SwapMenuCar(const engine::Ref<CarController>& shown,
                                                  const engine::Ref<CarController>& carTemplate);
    /// Shows the car of a slot and makes the slot current; false when its car has no template.
    static bool SwitchSlot(int32_t slotIndex, bool fromPreview);
    /// The tire check in front of every race start from the menu: without a usable tire the tire
    /// screen opens (returning to `fromState` once a tire is ready); otherwise the action runs and
    /// the menu starts exiting. The caller has already deactivated itself.
    static void ProceedToRace(MenuStateId fromState, const std::function<void()>& action = {});

    /// The template of a car record (by its template name); empty when there is none.
    static engine::Ref<CarController> FindCarTemplate(const CarData& car);

    /// The context given to Initialize; null before it.
    static GameContext* Context();
    /// True between Activate and the hand-over to the race.
    static bool IsActive();
    /// Returns the machine and every nested state to their initial values.
    static void ResetForTests();

private:
    static void Deactivate();
};

}  // namespace zephrin
