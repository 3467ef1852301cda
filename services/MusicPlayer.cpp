/*
 * Start-up only writes a log line; the source, playlist, settings and tutorial clip passed in are
 * ignored.
 */
#include "services/MusicPlayer.h"

#include "engine/log/Log.h"

namespace zephrin {

void MusicPlayer::Initialize(engine::Ref<engine::AudioSource> /*source*/, std::vector<engine::AudioClipPtr> /*playlist*/,
                             AudioSourceSetings /*settings*/, engine::AudioClipPtr /*tutorialFirstClip*/) {
    engine::Log::Info("MusicPlayer: stand-in, the music playlist is not built yet");
}

}  // namespace zephrin
