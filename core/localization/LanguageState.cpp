/*
 * Keeps one process-wide language state: the current table, its language and the change handlers.
 * Init picks a starting language and then subscribes to the settings message; both routes end in
 * SelectLanguage, which swaps the table, stores the language and only then notifies the handlers.
 * GetText and Current read the table selected last, or an empty one, with English as the language,
 * before the first selection.
 */
#include "core/localization/LanguageState.h"

#include "core/common/CommonUtils.h"
#include "core/config/SharedConfigManager.h"
#include "core/messages/DataRouter.h"
#include "engine/storage/PlayerPrefs.h"

#include <utility>
#include <vector>

namespace zephrin {

namespace {

struct State {
    std::shared_ptr<LocalizationSharedMeta> current = std::make_shared<LocalizationSharedMeta>();
    SystemLanguage language = SystemLanguage::English;
    std::vector<std::pair<LanguageState::HandlerId, LanguageState::LanguageChangedHandler>> handlers;
    LanguageState::HandlerId nextId = 1;
    std::function<SystemLanguage()> deviceLanguage;
};

State& S() {
    static State state;
    return state;
}

// Searches in two passes, so an exact match wins even when an English table is listed before it.
// Null means that neither exists.
std::shared_ptr<LocalizationSharedMeta> FindTable(SystemLanguage language) {
    auto tables = SharedConfigManager::Instance().GetAll<LocalizationSharedMeta>();
    for (const auto& table : tables) {
        if (table->language == language) {
            return table;
        }
    }
    for (const auto& table : tables) {
        if (table->language == SystemLanguage::English) {
            return table;
        }
    }
    return nullptr;
}

}  // namespace

void LanguageState::Init() {
    auto language = static_cast<SystemLanguage>(engine::PlayerPrefs::GetInt(kPrefsKey, -1));
    // A stored number that is no defined language is treated like a missing one.
    if (static_cast<int32_t>(language) == -1 || !IsDefined(language)) {
        language = S().deviceLanguage ? S().deviceLanguage() : DeviceSystemLanguage();
    }
    // This raises the event too, so handlers added before Init hear the starting language.
    SelectLanguage(language);
    DataRouter::Subscribe(DataType::UI_Settings_Language,
                          DataRouter::ObserverCallback::Bind<&LanguageState::OnSettingsLanguage>());
}

void LanguageState::Shutdown() {
    DataRouter::Unsubscribe(DataType::UI_Settings_Language,
                            DataRouter::ObserverCallback::Bind<&LanguageState::OnSettingsLanguage>());
}

void LanguageState::OnSettingsLanguage() {
    SelectLanguage(DataRouter::GetData<SystemLanguage>(DataType::UI_Settings_Language));
}

// Asked for a language without a table while an English one exists, it stores English and passes
// English to the handlers; the next Init then finds English and does not ask for the device's
// language.
void LanguageState::SelectLanguage(SystemLanguage language) {
    State& s = S();
    s.current = std::make_shared<LocalizationSharedMeta>();
    s.language = language;
    if (auto table = FindTable(language)) {
        s.current = std::move(table);
        s.language = s.current->language;
    }
    engine::PlayerPrefs::SetInt(kPrefsKey, static_cast<int32_t>(s.language));
    RaiseLanguageChanged();
}

void LanguageState::RaiseLanguageChanged() {
    // A copy: a handler may add or remove handlers while the event runs.
    auto handlers = S().handlers;
    for (const auto& [id, handler] : handlers) {
        // The language is read afresh for each call: if a handler selects another one, the nested
        // event runs to its end first and the remaining handlers here get the new language as
        // well. A handler removed during the event is still called from the copy.
        CommonUtils::SafeInvoke(handler, S().language);
    }
}

SystemLanguage LanguageState::LanguageType() { return S().language; }

// The reference points into the table the state shares; do not keep it across a language change,
// which drops that share.
const LocalizationSharedMeta& LanguageState::Current() { return *S().current; }

std::optional<std::string> LanguageState::GetText(std::string_view key) { return S().current->Get(key); }

LanguageState::HandlerId LanguageState::AddLanguageChanged(LanguageChangedHandler handler) {
    // Ids count up from 1 and are not reused after a removal; only ResetForTests starts them
    // again.
    HandlerId id = S().nextId++;
    S().handlers.emplace_back(id, std::move(handler));
    return id;
}

void LanguageState::RemoveLanguageChanged(HandlerId id) {
    std::erase_if(S().handlers, [id](const auto& entry) { return entry.first == id; });
}

void LanguageState::SetDeviceLanguageSource(std::function<SystemLanguage()> source) {
    S().deviceLanguage = std::move(source);
}

void LanguageState::ResetForTests() {
    // Needed first because the subscription lives in DataRouter, so replacing the state would not
    // end it. The stored preference is left as it is.
    Shutdown();
    S() = State{};
}

}  // namespace zephrin
