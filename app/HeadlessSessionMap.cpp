/*
 * Plays one travel race from the global map by publishing the menu's messages, and turns the
 * player's map progress into text lines for the session's summary and output. Each screen change
 * follows one pattern: mark the end of the trail, publish, then run frames until the expected
 * activation is heard after that mark. A wait that fails ends the travel with false. The map texts
 * are built from the game context as it stands when they are asked for.
 */
#include "app/HeadlessSession.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/PlayerData.h"
#include "engine/log/Format.h"
#include "flow/race/StateRace.h"
#include "race/globalmap/GlobalMapController.h"
#include "race/globalmap/GlobalMapPoint.h"

#include <cstdio>

namespace zephrin::app {

namespace {

// Puts one space between ids: "a" and "b" give "a b", and an empty list gives "-", so the field
// never vanishes from the line.
std::string Joined(const std::vector<std::string>& ids) {
    std::string joined;
    for (const std::string& id : ids) {
        joined += joined.empty() ? "" : " ";
        joined += id;
    }
    return joined.empty() ? "-" : joined;
}

std::string CurrentPointId() {
    const GlobalMapPoint* point = GlobalMapController::CurrentPoint();
    return point != nullptr ? point->Id() : std::string();
}

}  // namespace

// Comes back empty without a context or player data; ListMap then prints nothing.
std::string HeadlessSession::MapLine() {
    const GameContext* context = StateRace::Context();
    if (context == nullptr || !context->PlayerData) {
        return {};
    }
    const PlayerData& player = *context->PlayerData;
    return engine::Format("{0}, visited {1}, roads {2}", player.GlobalMapPointIdCurrent(),
                          Joined(player.GlobalMapPointIdsVisited), Joined(player.GlobalMapRoadIdsVisited));
}

std::string HeadlessSession::MapTravelLine(const SessionRace& race) {
    return engine::Format("{0} -> {1} by {2} ({3}), now at {4}", race.mapFrom, race.mapTo, race.mapRoad, race.level,
                          race.mapAt);
}

void HeadlessSession::ListMap() {
    summary_.mapAtStart = MapLine();
    if (options_.print && !summary_.mapAtStart.empty()) {
        std::printf("  map at: %s\n", summary_.mapAtStart.c_str());
    }
}

// The player taps the point at the far end of the first road from where it stands, as on the map
// screen, and starts the travel race from the map's bottom panel; after the race the map comes back.
bool HeadlessSession::PlayMapTravel() {
    // Marked before publishing, so an activation logged during the publish itself still counts and
    // one from an earlier visit does not.
    std::size_t from = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_Menu_GlobalMap, 0);
    if (!RunUntil([&] { return Heard("StateMenuGlobalMap_Activated", from); }, options_.stuckSeconds,
                  "the global map")) {
        return false;
    }
    const GlobalMapPoint* current = GlobalMapController::CurrentPoint();
    // front() below needs at least one neighbour.
    if (current == nullptr || current->NeighbourIds().empty()) {
        return Fail("the global map has no road from the player's point");
    }
    SessionRace race{RaceType::FreeRideGM, {}};
    race.mapFrom = current->Id();
    race.mapTo = current->NeighbourIds().front();
    DataRouter::Publish(DataType::GlobalMap_PointPointerDown, race.mapTo);
    // No frame runs between the tap and these checks, so the selection must already be in the
    // context when Publish returns.
    const GameContext* context = StateRace::Context();
    if (context == nullptr || !context->GlobalMapParams.globalRaceSelected || !context->GlobalMapParams.freeRideLevel ||
        !context->TargetRoadData) {
        return Fail("tapping " + race.mapTo + " chose no travel race");
    }
    race.level = context->GlobalMapParams.freeRideLevel->Key;
    race.mapRoad = context->TargetRoadData->Key;
    // A fresh mark is needed because the map's activation is already in the trail after the old
    // one, and the same name is passed on for the return from the race.
    from = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_GlobalMap_Bottom_Panel_Start_Race, 0);
    if (!PlayChosenRace(race, from, "StateMenuGlobalMap_Activated")) {
        return false;
    }
    // The arrival point goes into the summary's last entry, not the local race, which was filled
    // in before the start.
    SessionRace& raced = summary_.races.back();
    raced.mapAt = CurrentPointId();
    if (options_.print) {
        std::printf("  map travel: %s\n", MapTravelLine(raced).c_str());
    }
    from = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_GlobalMap_Bottom_Panel_Back, 0);
    return RunUntil([&] { return Heard("StateMenuIdle_Activated", from); }, options_.stuckSeconds,
                    "the garage after the map");
}

}  // namespace zephrin::app
