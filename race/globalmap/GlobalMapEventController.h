#pragma once

#include "engine/tasks/Task.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class RandomGenerator;
}  // namespace engine

namespace zephrin {

class GameContext;
class GlobalMapContainer;
class GlobalMapEventGroup;
class GlobalMapEventGroupData;

/// The static owner of the map's timed event groups and of the selected event. A group starts its
/// cycle the first time the player stands on one of its points; tapping an event's marker writes
/// its race into the context. Start-up does not run it: nothing calls Initialize in the game yet.
/// Main thread only.
class GlobalMapEventController {
public:
    static constexpr std::string_view kVisitedGroupsKey = "GlobalMap_VisitedGroups";

    GlobalMapEventController() = delete;

    /// Needs the map controller's start-up first (the groups' revealed points).
    static engine::Task Initialize(GlobalMapContainer& container, GameContext& context);

    static void AddGroup(const std::shared_ptr<GlobalMapEventGroupData>& data);
    static void SelectEvent(int32_t groupId);
    static void ApplyEventRace(GlobalMapEventGroup& group);
    static void Deselect();

    static const std::vector<int32_t>& VisitedGroupIds();
    static const std::map<int32_t, std::unique_ptr<GlobalMapEventGroup>>& Groups();
    static GlobalMapEventGroup* SelectedGroup();

    /// The generator of every event draw; tests seed it.
    static engine::RandomGenerator& Random();
    static void ResetForTests();

private:
    static engine::Task StartVisitedGroups();
    static void SubscribeMessages();
    static void OnMapShown();
    static void OnMapHidden();
    static void OnCurrentPointChanged();
    static void OnEventTimeEnded();
    static void OnEventPointerDown();
};

}  // namespace zephrin
