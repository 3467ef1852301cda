#pragma once

#include "core/components/AudioSourceSetings.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class AudioSource;
}

namespace zephrin {

/// Stand-in for the game's music: no track is played yet.
class MusicPlayer {
public:
    /// Start-up: logs that music is not built yet.
    static void Initialize(engine::Ref<engine::AudioSource> source, std::vector<engine::AudioClipPtr> playlist,
                           AudioSourceSetings settings, engine::AudioClipPtr tutorialFirstClip);
};

}  // namespace zephrin
