#pragma once

#include "core/common/SystemLanguage.h"
#include "core/config/LocalizationSharedMeta.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zephrin {

/// The interface language: the current language and its table, the player's stored choice
/// ("LanguageType", -1 or absent: none chosen) and the language-changed event. Follows the
/// settings screen's UI_Settings_Language messages once Init has run. Main thread only.
class LanguageState {
public:
    using LanguageChangedHandler = std::function<void(SystemLanguage)>;
    /// Returned by AddLanguageChanged; pass it to RemoveLanguageChanged.
    using HandlerId = uint64_t;

    static constexpr std::string_view kPrefsKey = "LanguageType";

    /// Selects the stored language, else the device's, and starts following the settings message.
    static void Init();
    /// Stops following the settings message (tests, shutdown).
    static void Shutdown();

    /// Makes the first configured table of the language current, else the first English one
    /// (the language then becomes English); stores the language and raises the event. With
    /// neither table configured the empty table stays current and the requested language is kept.
    static void SelectLanguage(SystemLanguage language);

    static SystemLanguage LanguageType();
    static const LocalizationSharedMeta& Current();
    /// The current table's text of the key ("" for an empty key), or nothing.
    static std::optional<std::string> GetText(std::string_view key);

    static HandlerId AddLanguageChanged(LanguageChangedHandler handler);
    static void RemoveLanguageChanged(HandlerId id);

    /// Where Init reads the device's language (tests); an empty function goes back to the locale.
    static void SetDeviceLanguageSource(std::function<SystemLanguage()> source);

    /// Back to English with an empty table, no handlers and no subscription (tests).
    static void ResetForTests();

private:
    static void OnSettingsLanguage();
    static void RaiseLanguageChanged();
};

}  // namespace zephrin
