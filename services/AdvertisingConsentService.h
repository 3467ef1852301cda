#pragma once

namespace zephrin {

/// Stand-in for the advertising consent prompt: no prompt is shown.
class AdvertisingConsentService {
public:
    /// Start-up: logs that the consent prompt is not built yet.
    static void Initialize();
};

}  // namespace zephrin
