/*
 * Sets the engine's time scale; unpausing writes 1, whatever it was.
 */
#include "core/utils/PauseUtils.h"

#include "engine/time/Time.h"

namespace zephrin {

void PauseUtils::SetPaused(bool paused) { engine::Time::SetTimeScale(paused ? 0.0f : 1.0f); }

}  // namespace zephrin
