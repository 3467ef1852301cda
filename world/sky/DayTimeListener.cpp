/*
 * Switches a list of lights by the sky's darkness, through one path, SetLights, for both the first
 * answer and later changes. If no sky answers the question, the lights keep their state until the
 * next DayTime.
 */
#include "world/sky/DayTimeListener.h"

#include "core/messages/DataRouter.h"
#include "engine/render/Light.h"

#include <functional>

namespace zephrin {

void DayTimeListener::Awake() {
    DataRouter::Subscribe(DataType::DayTime,
                          DataRouter::ObserverCallback::Bind<&DayTimeListener::OnDayTime>(this));
    // The sky answers at once, inside this call, so the callback never outlives the listener.
    DataRouter::Publish(DataType::Get_IsDark,
                        std::function<void(bool)>([this](bool dark) { SetLights(dark); }));
}

void DayTimeListener::OnDestroy() {
    // The hub's callback is bound to this object, so it must be removed before the object goes.
    DataRouter::Unsubscribe(DataType::DayTime,
                            DataRouter::ObserverCallback::Bind<&DayTimeListener::OnDayTime>(this));
}

void DayTimeListener::OnDayTime() {
    SetLights(DataRouter::GetData<bool>(DataType::DayTime));
}

void DayTimeListener::SetLights(bool dark) {
    for (const engine::Ref<engine::Light>& light : lights) {
        if (light) {
            light->SetEnabled(dark);
        }
    }
}

}  // namespace zephrin
