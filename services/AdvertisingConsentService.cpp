/*
 * Start-up only writes a log line; no state is kept.
 */
#include "services/AdvertisingConsentService.h"

#include "engine/log/Log.h"

namespace zephrin {

void AdvertisingConsentService::Initialize() {
    engine::Log::Info("AdvertisingConsentService: stand-in, the advertising consent prompt is not built yet");
}

}  // namespace zephrin
