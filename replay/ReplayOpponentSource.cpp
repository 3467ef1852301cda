/*
 * Holds one program-wide list of the enabled opponent sources and, per source, the data that
 * rebuilds its car. OnEnable and OnDisable keep the list, while Configure and SetCustomization
 * replace the data and raise the revision.
 */
#include "replay/ReplayOpponentSource.h"

#include "car/CarController.h"

#include <algorithm>
#include <utility>

namespace zephrin {

namespace {

// Built on the first call, so it is ready whenever it is first asked for; the 16 is only reserved
// room.
std::vector<engine::Ref<ReplayOpponentSource>>& EnabledList() {
    static std::vector<engine::Ref<ReplayOpponentSource>> list = [] {
        std::vector<engine::Ref<ReplayOpponentSource>> sources;
        sources.reserve(16);
        return sources;
    }();
    return list;
}

}  // namespace

const std::vector<engine::Ref<ReplayOpponentSource>>& ReplayOpponentSource::Enabled() {
    return EnabledList();
}

// `zephrin::CarData` is written out because the member function CarData hides the class name here.
void ReplayOpponentSource::Configure(CarController& car, std::shared_ptr<const zephrin::CarData> carData,
                                     std::string tuning, bool playerStyleTuning,
                                     std::optional<std::vector<int32_t>> customizationItems) {
    car_ = engine::Ref<CarController>(car);
    carData_ = std::move(carData);
    tuning_ = std::move(tuning);
    playerStyleTuning_ = playerStyleTuning;
    customizationItems_ = std::move(customizationItems);
    // Raised without comparing, so setting equal values counts as a change too.
    ++revision_;
}

void ReplayOpponentSource::SetCustomization(std::vector<int32_t> customizationItems) {
    customizationItems_ = std::move(customizationItems);
    ++revision_;
}

void ReplayOpponentSource::OnEnable() {
    ++revision_;
    auto& list = EnabledList();
    // A destroyed source leaves through OnDisable; dead handles are dropped here all the same.
    std::erase_if(list, [this](const engine::Ref<ReplayOpponentSource>& source) {
        return !source || source.Get() == this;
    });
    // The erase above removed this source's earlier entry, so it stands in the list once, at the
    // end.
    list.emplace_back(this);
}

void ReplayOpponentSource::OnDisable() {
    // Erasing shifts the vector, so a loop over Enabled() must not disable sources on its way.
    std::erase_if(EnabledList(), [this](const engine::Ref<ReplayOpponentSource>& source) {
        return !source || source.Get() == this;
    });
}

}  // namespace zephrin
