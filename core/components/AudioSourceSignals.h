#pragma once

#include "core/messages/DataType.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zephrin {

/// Plays its audio source from the start whenever one of the named hub keys is published, while
/// sound is switched on in the user settings. Registers the source with the sound manager first.
class AudioSourceSignals : public engine::Component {
public:
    /// Which sound manager volume the source follows.
    enum class OutputType : int32_t { Effect = 0, UI = 1 };

    engine::Ref<engine::AudioSource> audioSource;
    /// Hub key names, exactly as the keys are spelt.
    std::vector<std::string> signals;
    OutputType outputType = OutputType::Effect;

    void Awake() override;
    void OnDestroy() override;

    /// The keys it subscribed to, in the order named.
    const std::vector<DataType>& subscribedKeys() const { return subscribedKeys_; }

private:
    void Play();

    std::vector<DataType> subscribedKeys_;
};

}  // namespace zephrin
