/*
 * Turns hub signals into SetActive calls on a list of objects. Awake resolves the two name lists
 * once and subscribes one callback for each list; OnDestroy removes them by the same keys.
 */
#include "core/components/GoEnableSignals.h"

#include "core/components/SignalNames.h"
#include "core/messages/DataRouter.h"
#include "engine/scene/GameObject.h"

namespace zephrin {

namespace {
using Callback = DataRouter::ObserverCallback;
}

void GoEnableSignals::Awake() {
    enableKeys_ = ResolveSignalNames(signalsEnable, "GoEnableSignals.Awake: ");
    disableKeys_ = ResolveSignalNames(signalsDisable, "GoEnableSignals.Awake: ");
    // A name given in both lists subscribes both callbacks to that key.
    for (DataType key : enableKeys_) {
        DataRouter::Subscribe(key, Callback::Bind<&GoEnableSignals::EnableAll>(this));
    }
    for (DataType key : disableKeys_) {
        DataRouter::Subscribe(key, Callback::Bind<&GoEnableSignals::DisableAll>(this));
    }
}

// The callbacks hold a plain this pointer, so they must be gone before the component is.
void GoEnableSignals::OnDestroy() {
    for (DataType key : enableKeys_) {
        DataRouter::Unsubscribe(key, Callback::Bind<&GoEnableSignals::EnableAll>(this));
    }
    for (DataType key : disableKeys_) {
        DataRouter::Unsubscribe(key, Callback::Bind<&GoEnableSignals::DisableAll>(this));
    }
    enableKeys_.clear();
    disableKeys_.clear();
}

void GoEnableSignals::SetAll(bool active) {
    // The list is read at each signal, so objects added after Awake are switched too.
    for (const auto& object : gos) {
        // Entries destroyed meanwhile (or never set) are skipped.
        if (object) {
            object->SetActive(active);
        }
    }
}

}  // namespace zephrin
