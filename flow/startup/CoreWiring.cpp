#include "flow/startup/CoreWiring.h"

#include "car/CarEffectsReplay.h"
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
    // The car's sparks go to the replay's effect stream, and stay off while a replay plays its own.
    CarEffectsReplay::Install(&ReplaySoundEvents::IsPlayingBack, &ReplaySoundEvents::RecordParticles,
                              &ReplaySoundEvents::RecordCollisionEffect);
}

}  // namespace zephrin
