/*
 * Walks the numeric range of message keys once at construction, subscribes to those whose names
 * pass a filter, and appends an entry with game time and frame for each message heard. Entries are
 * added at the end and not removed here, so a list size noted earlier can later be handed to
 * ActivatedSince to read what came after it. The stored key list records what the destructor must
 * unsubscribe, and its address serves as the callbacks' identity.
 */
#include "app/StateTrail.h"

#include "core/messages/DataRouter.h"
#include "core/messages/ObserverCallback.h"
#include "engine/time/Time.h"

#include <cstdio>
#include <string_view>

namespace zephrin::app {
namespace {

constexpr std::string_view kMilestones[] = {
    "StartManager_Finished", "Tutorial_RaceSelected", "Tutorial_ControlsRequested", "TutorialMessage",
    "RacePlayerInstantiated",
};

bool EndsWith(std::string_view text, std::string_view tail) {
    // The size test comes first: with a shorter text the unsigned subtraction would wrap and
    // substr would throw.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

}  // namespace

bool StateTrail::IsTrailed(std::string_view name) {
    // "_Activated_2" needs its own test, since such a name does not end in "_Activated"; neither
    // does "_Deactivated", so ActivatedSince and the echo leave both out.
    if (StartsWith(name, "State") && (EndsWith(name, "_Activated") || EndsWith(name, "_Deactivated") ||
                                      EndsWith(name, "_Activated_2") || EndsWith(name, "_DecayDone") ||
                                      EndsWith(name, "_TrafficSettingsSet") || EndsWith(name, "_CameraBlend"))) {
        return true;
    }
    // Race results and their rewards: "Race...Result" and "Race...RewardCalculated".
    if (StartsWith(name, "Race") && (EndsWith(name, "Result") || EndsWith(name, "RewardCalculated"))) {
        return true;
    }
    // The till's answers: what was bought, charged or refused.
    if (StartsWith(name, "CurrencyPurchaseService_")) {
        return true;
    }
    for (std::string_view milestone : kMilestones) {
        if (name == milestone) {
            return true;
        }
    }
    return false;
}

StateTrail::StateTrail() {
    for (int32_t number = 0; number <= kDataTypeLastNumber; ++number) {
        const auto key = static_cast<DataType>(number);
        const std::string_view name = DataTypeName(key);
        if (name.empty() || !IsTrailed(name)) {
            continue;
        }
        keys_.push_back(key);
        // One identity per key, so each subscription is its own callback.
        DataRouter::Subscribe(key, ObserverCallback::FromFunction(
                                       &keys_, [this, key] { Heard(key); }, std::string("StateTrail.") + std::string(name)));
    }
}

StateTrail::~StateTrail() {
    for (DataType key : keys_) {
        // Uses the same &keys_ identity as the subscription, with no function or name. That
        // address holds for the object's life because the trail cannot be copied.
        DataRouter::Unsubscribe(key, ObserverCallback::FromFunction(&keys_, {}, {}));
    }
}

void StateTrail::Heard(DataType key) {
    TrailEntry entry{key, std::string(DataTypeName(key)), static_cast<double>(engine::Time::time()), engine::Time::frameCount()};
    if (echo_ && EndsWith(entry.name, "_Activated")) {
        std::printf("%9.2f s  %s\n", entry.gameTime,
                    entry.name.substr(0, entry.name.size() - std::string_view("_Activated").size()).c_str());
    }
    // Moved in last, because the echo above still reads the entry's name.
    entries_.push_back(std::move(entry));
}

std::vector<std::string> StateTrail::ActivatedSince(std::size_t from) const {
    std::vector<std::string> names;
    for (std::size_t i = from; i < entries_.size(); ++i) {
        if (EndsWith(entries_[i].name, "_Activated")) {
            names.push_back(entries_[i].name);
        }
    }
    return names;
}

}  // namespace zephrin::app
