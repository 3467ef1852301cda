#pragma once

#include "core/messages/DataType.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace zephrin {

/// Plays its audio source whenever one hub key is published, whatever the sound setting.
class SingleAudioSourcePlayer : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    /// Stored in scene data as its number.
    DataType signal{};

    void Start() override;
    void OnDestroy() override;

private:
    void Play();

    bool subscribed_ = false;
};

}  // namespace zephrin
