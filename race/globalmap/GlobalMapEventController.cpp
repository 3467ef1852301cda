/*
 * Keeps one timed event group for each group the player has reached, plus the single selected
 * event, in file-level state shared by the static methods. Initialize rebuilds the groups from the
 * saved ids, or checks the player's current point when there are none, and then subscribes. From
 * there messages drive the code: a point change may add a group, a tap selects one, and the end of
 * an event's time drops the selection. Selecting copies the group's race into the context before
 * the messages about it go out.
 */
#include "race/globalmap/GlobalMapEventController.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "data/gamedata/PlayerData.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/random/RandomGenerator.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapEventGroup.h"
#include "race/globalmap/GlobalMapMarkers.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace zephrin {

namespace {

// The groups map owns the groups, and selected only points at one of them. Adding groups does not
// move the existing ones, but selected must be cleared before its group is destroyed.
struct EventControllerState {
    GlobalMapContainer* container = nullptr;
    GameContext* context = nullptr;
    std::vector<int32_t> visited;
    std::map<int32_t, std::unique_ptr<GlobalMapEventGroup>> groups;
    GlobalMapEventGroup* selected = nullptr;
    bool subscribed = false;
};

EventControllerState state;
std::optional<engine::RandomGenerator> generator;

// Gives null instead of reading outside the list: with 3 entries, indexes 0 to 2 return an entry,
// while -1 and 3 return null. The index may come from storage, so it need not fit the present
// list.
template <typename List>
auto LevelAt(const List& list, int32_t index) -> typename List::value_type {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return nullptr;
    }
    return list[static_cast<std::size_t>(index)];
}

}  // namespace

engine::Task GlobalMapEventController::Initialize(GlobalMapContainer& container, GameContext& context) {
    state.container = &container;
    state.context = &context;
    state.visited = GameDataManager::LoadIntList(kVisitedGroupsKey, {});
    state.visited.reserve(20);
    if (!state.visited.empty()) {
        co_await StartVisitedGroups();
    } else {
        OnCurrentPointChanged();
    }
    // Subscribed last, so on the first start no handler runs while the stored groups are still
    // being built.
    SubscribeMessages();
}

engine::Task GlobalMapEventController::StartVisitedGroups() {
    // The loop works on a copy because it suspends between groups, and an AddGroup in the meantime
    // could reallocate state.visited under the iteration.
    const std::vector<int32_t> ids = state.visited;
    for (const int32_t id : ids) {
        const auto found = state.container->eventGroupsData.find(id);
        if (found == state.container->eventGroupsData.end() || !found->second) {
            engine::Log::Error("GlobalMapEventController.StartVisitedGroups: visited group id " + std::to_string(id) +
                               " not found.");
            continue;
        }
        auto group = std::make_unique<GlobalMapEventGroup>(found->second, *state.context, *state.container);
        GlobalMapEventGroup& added = *group;
        state.groups[id] = std::move(group);
        // Spreads the work over frames, one group at a time. The reference outlives the wait
        // because the map holds the group through a pointer.
        co_await engine::NextFrame{};
        added.Restore();
    }
}

void GlobalMapEventController::OnCurrentPointChanged() {
    if (state.container == nullptr || state.context == nullptr || !state.context->PlayerData) {
        return;
    }
    const auto found = state.container->pointsData.find(state.context->PlayerData->GlobalMapPointIdCurrent());
    if (found != state.container->pointsData.end() && found->second && found->second->EventGroup) {
        AddGroup(found->second->EventGroup);
    }
}

void GlobalMapEventController::AddGroup(const std::shared_ptr<GlobalMapEventGroupData>& data) {
    if (!data || std::ranges::find(state.visited, data->Id) != state.visited.end()) {
        return;
    }
    // The visited list is what stops a second cycle: once the id is here, standing on another
    // point of the same group returns early above. It is saved at once, so a restart rebuilds the
    // group through StartVisitedGroups.
    state.visited.push_back(data->Id);
    GameDataManager::SaveIntList(kVisitedGroupsKey, state.visited);
    auto group = std::make_unique<GlobalMapEventGroup>(data, *state.context, *state.container);
    GlobalMapEventGroup& added = *group;
    state.groups[data->Id] = std::move(group);
    added.Restore();
}

void GlobalMapEventController::SelectEvent(int32_t groupId) {
    const auto found = state.groups.find(groupId);
    if (found == state.groups.end()) {
        return;
    }
    // The old marker is cleared before the new one is set, so selecting the same group again still
    // ends with its marker selected. An unknown id has already returned and leaves the selection
    // as it was.
    if (state.selected != nullptr) {
        if (GlobalMapEvent* marker = state.selected->Marker()) {
            marker->SetSelected(false);
        }
    }
    state.selected = found->second.get();
    if (GlobalMapEvent* marker = state.selected->Marker()) {
        marker->SetSelected(true);
    }
    // This publishes GlobalMap_RaceSelected, so that message precedes GlobalMap_EventSelected, and
    // the context already holds the race when either goes out.
    ApplyEventRace(*state.selected);
    DataRouter::Publish(DataType::GlobalMap_EventSelected, int32_t{0});
}

// Writes only the level field that matches the race type; the other Selected fields keep their
// earlier values, so readers must go by RaceType. A config index outside its list stores null.
void GlobalMapEventController::ApplyEventRace(GlobalMapEventGroup& group) {
    GameContext& context = *state.context;
    context.SelectedEventGroupData = group.Data();
    context.RaceType = group.RaceType();
    context.GlobalMapParams.globalRaceSelected = true;
    if (group.Data()->EventRandom) {
        const GlobalMapEventRandomData& random = *group.Data()->EventRandom;
        switch (group.RaceType()) {
            case RaceType::SinglePlayer:
                context.SelectedSinglePlayerData = LevelAt(random.SinglePlayerConfigs, group.ConfigIndex());
                break;
            case RaceType::OpponentRace:
                context.SelectedOpponentRaceData = LevelAt(random.OpponentRaceConfigs, group.ConfigIndex());
                break;
            case RaceType::Tandem:
                context.SelectedTandemData = LevelAt(random.TandemConfigs, group.ConfigIndex());
                break;
            case RaceType::TimeRace:
                context.SelectedTimeRaceData = LevelAt(random.TimeRaceConfigs, group.ConfigIndex());
                break;
            default:
                engine::Log::Error(std::string("GlobalMapEventGroup.GenerateAndSaveRace: не поддерживается ") +
                                   std::string(RaceTypeName(group.RaceType())));
                break;
        }
    }
    DataRouter::Publish(DataType::GlobalMap_RaceSelected, int32_t{0});
}

// Clears the marker and the pointer only. The race that ApplyEventRace wrote into the context
// stays there.
void GlobalMapEventController::Deselect() {
    if (state.selected != nullptr) {
        if (GlobalMapEvent* marker = state.selected->Marker()) {
            marker->SetSelected(false);
        }
    }
    state.selected = nullptr;
}

void GlobalMapEventController::OnEventTimeEnded() {
    const auto id = DataRouter::GetData<int32_t>(DataType::GlobalMap_EventTimeEnded);
    // Each group announces its own end, so the id is compared first: another group running out
    // must not drop the player's selection.
    if (state.selected != nullptr && state.selected->Data()->Id == id) {
        Deselect();
    }
}

void GlobalMapEventController::OnEventPointerDown() {
    const auto id = DataRouter::GetData<int32_t>(DataType::GlobalMap_EventPointerDown);
    // A tap on the event already selected does nothing, so its race is not written or published
    // again.
    if (state.selected == nullptr || state.selected->Data()->Id != id) {
        SelectEvent(id);
    }
}

// Taps and point selections are handled only while the map is open. OnMapHidden must remove the
// same pairs that are added here.
void GlobalMapEventController::OnMapShown() {
    DataRouter::Subscribe(DataType::GlobalMap_EventPointerDown, ObserverCallback::Bind<&OnEventPointerDown>());
    DataRouter::Subscribe(DataType::GlobalMap_PointSelected, ObserverCallback::Bind<&Deselect>());
}

void GlobalMapEventController::OnMapHidden() {
    DataRouter::Unsubscribe(DataType::GlobalMap_EventPointerDown, ObserverCallback::Bind<&OnEventPointerDown>());
    DataRouter::Unsubscribe(DataType::GlobalMap_PointSelected, ObserverCallback::Bind<&Deselect>());
}

void GlobalMapEventController::SubscribeMessages() {
    // The flag keeps a repeated Initialize from registering these handlers twice.
    if (state.subscribed) {
        return;
    }
    state.subscribed = true;
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_Activated, ObserverCallback::Bind<&OnMapShown>());
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_Deactivated, ObserverCallback::Bind<&OnMapHidden>());
    DataRouter::Subscribe(DataType::StateMenuExiting_Activated, ObserverCallback::Bind<&Deselect>());
    DataRouter::Subscribe(DataType::GlobalMap_CurrentPointChanged, ObserverCallback::Bind<&OnCurrentPointChanged>());
    DataRouter::Subscribe(DataType::GlobalMap_EventTimeEnded, ObserverCallback::Bind<&OnEventTimeEnded>());
}

const std::vector<int32_t>& GlobalMapEventController::VisitedGroupIds() { return state.visited; }
const std::map<int32_t, std::unique_ptr<GlobalMapEventGroup>>& GlobalMapEventController::Groups() {
    return state.groups;
}
GlobalMapEventGroup* GlobalMapEventController::SelectedGroup() { return state.selected; }

engine::RandomGenerator& GlobalMapEventController::Random() {
    // Seeded on first use and then kept, so later draws continue one sequence instead of starting
    // afresh.
    if (!generator) {
        generator.emplace(engine::Random::Range(1, std::numeric_limits<int32_t>::max()));
    }
    return *generator;
}

void GlobalMapEventController::ResetForTests() {
    // The order matters: the pointer into the map goes first, then each group drops its wait and
    // its subscriptions, which refer to the group itself, and only then are the groups destroyed.
    state.selected = nullptr;
    for (auto& [id, group] : state.groups) {
        group->Release();
    }
    state.groups.clear();
    state = EventControllerState{};
    generator.reset();
}

}  // namespace zephrin
