#include "flow/startup/CoreWiring.h"

#include "car/CarRaceView.h"
#include "core/common/ProgressIntStore.h"
#include "core/components/UserSettingsView.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings/SettingsController.h"
#include "flow/race/StateRace.h"
#include "replay/ReplaySoundEvents.h"

namespace zephrin {

void WireCoreToData() {
    ProgressIntStore::Install(&CryptoPlayerPrefs::SetInt, &CryptoPlayerPrefs::GetInt);
    UserSettingsView::Install(&SettingsController::Sound,
                              [] { return SettingsController::GetSteeringSensitivity(Controls::Analog); });
}

void WireCarToRace() {
    CarRaceView::Install(&StateRace::IsActive, &StateRace::IsPlayerOrOpponentCar, &ReplaySoundEvents::IsPlayingBack);
}

}  // namespace zephrin
