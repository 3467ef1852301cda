#include "core/components/SingleAudioSourcePlayer.h"

#include "core/messages/DataRouter.h"

namespace zephrin {

namespace {
using Callback = DataRouter::ObserverCallback;
}

// The subscription is this component's own, not the source's Play: two players sharing a source stay
// independent, and a source destroyed first leaves no callback behind to a dead object.
void SingleAudioSourcePlayer::Start() {
    DataRouter::Subscribe(signal, Callback::Bind<&SingleAudioSourcePlayer::Play>(this));
    subscribed_ = true;
}

void SingleAudioSourcePlayer::OnDestroy() {
    if (subscribed_) {
        DataRouter::Unsubscribe(signal, Callback::Bind<&SingleAudioSourcePlayer::Play>(this));
        subscribed_ = false;
    }
}

void SingleAudioSourcePlayer::Play() {
    if (audioSource) {
        audioSource->Play();
    }
}

}  // namespace zephrin
