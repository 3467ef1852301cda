/*
 * Ties an audio source to hub signals: Awake publishes the source for registration, then
 * subscribes Play to each resolved key, and OnDestroy takes those subscriptions back.
 */
#include "core/components/AudioSourceSignals.h"

#include "core/components/SignalNames.h"
#include "core/components/UserSettingsView.h"
#include "core/messages/DataRouter.h"

namespace zephrin {

void AudioSourceSignals::Awake() {
    DataType registerKey = outputType == OutputType::UI ? DataType::Sound_UI_Register : DataType::Sound_Effect_Register;
    DataRouter::Publish(registerKey, audioSource);
    subscribedKeys_ = ResolveSignalNames(signals, "AudioSourceSignals.Awake: ");
    for (DataType key : subscribedKeys_) {
        DataRouter::Subscribe(key, DataRouter::ObserverCallback::Bind<&AudioSourceSignals::Play>(this));
    }
}

void AudioSourceSignals::OnDestroy() {
    // Uses the keys kept from Awake, so later edits to signals cannot leave a callback bound to a
    // dead component.
    for (DataType key : subscribedKeys_) {
        DataRouter::Unsubscribe(key, DataRouter::ObserverCallback::Bind<&AudioSourceSignals::Play>(this));
    }
    subscribedKeys_.clear();
}

void AudioSourceSignals::Play() {
    // A source destroyed before this component leaves nothing to play.
    if (UserSettingsView::Sound() && audioSource) {
        audioSource->Play();
    }
}

}  // namespace zephrin
