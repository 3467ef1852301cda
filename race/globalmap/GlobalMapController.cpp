/*
 * Runs the map shown between races from one shared state record: which point the player stands on,
 * which points are visited or revealed, which neighbour is targeted, and where the camera heads.
 * Initialize builds that state over several frames, then router messages drive it. A tap on a
 * neighbour goes through SelectTarget, which fills the game context with a road race; the race end
 * leads to CompleteRoadRace, which clears the target and makes it the current point. Initialize
 * has to come first, because many handlers use the container and context without checking them.
 * Camera framing records an owner, so that a release returns the camera only when the same kind of
 * framing still holds it.
 */
#include "race/globalmap/GlobalMapController.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/PlayerData.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/time/Time.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapFraming.h"
#include "race/globalmap/GlobalMapLineRenderer.h"
#include "race/globalmap/GlobalMapPoint.h"
#include "race/globalmap/GlobalMapRewardController.h"

#include <algorithm>

namespace zephrin {

namespace {

// The state behind the static methods. The container, context and point pointers are plain,
// non-owning ones, so those objects have to outlive their use here.
struct ControllerState {
    GlobalMapContainer* container = nullptr;
    GameContext* context = nullptr;
    // Points the player has stood on, mirrored in the player record. `revealed` also takes in
    // their neighbours and is not saved but rebuilt at start-up: if A is visited and joins B and
    // C, visited is {A} and revealed is {A, B, C}.
    std::unordered_set<std::string> visited;
    std::unordered_set<std::string> revealed;
    GlobalMapPoint* current = nullptr;
    // Set by SelectTarget and null again after ClearTarget. It stays set through the race, since
    // CompleteRoadRace needs it to know which road was driven.
    GlobalMapPoint* target = nullptr;
    engine::TaskHandle cameraMove;
    engine::Vector3 cameraMoveTarget{};
    // The camera target's local height as the scene had it at start-up. ReturnCamera goes back to
    // it, and the framing scales from it through the view.
    float baseCameraHeight = 0.0f;
    // Centre of the last framing, in the space of the camera target's parent, not in world space.
    // ReturnCamera reads it after the framing is over.
    engine::Vector3 frameCentre{};
    CameraFrameOwner frameOwner = CameraFrameOwner::None;
    bool stateSubscribed = false;
    bool inputSubscribed = false;
    // May be empty, in which case OnRaceEnd treats the race end as an ordinary one.
    std::function<bool()> raceEndFromReplay;
};

ControllerState state;

// The designer settings win when they are there; otherwise the fallback of -58 applies. With it, a
// point at local z 100 puts the camera target at z 42.
float ScrollOffsetZ() {
    return state.context != nullptr && state.context->MenuSettings ? state.context->MenuSettings->GMScrollCameraOffsetZ
                                                                   : -58.0f;
}

// Null without a container or when the scene reference is empty, so callers have to check. It is
// looked up afresh on each call rather than kept.
engine::Transform* CameraTarget() {
    return state.container != nullptr && state.container->transCameraTarget ? &*state.container->transCameraTarget
                                                                           : nullptr;
}

// Gathers the scene values the framing maths needs into one plain struct. The container must be
// set, as it is dereferenced at once; a missing parent or scroll camera just leaves the struct's
// own defaults in place.
MapCameraView CameraView() {
    MapCameraView view;
    const GlobalMapContainer& container = *state.container;
    if (engine::Transform* target = CameraTarget(); target != nullptr && target->parent() != nullptr) {
        view.parentToWorld = target->parent()->localToWorldMatrix();
        view.hasParent = true;
    }
    if (container.camScroll) {
        view.cameraRotation = container.camScroll->transform().rotation();
        view.verticalFovDegrees = container.camScroll->lens.fieldOfView;
    }
    view.screenWidth = container.screenWidth;
    view.screenHeight = container.screenHeight;
    view.baseHeight = state.baseCameraHeight;
    view.minHeightMultiplier = container.deliveryEventCameraMinHeightMultiplier;
    view.maxHeightMultiplier = container.deliveryEventCameraMaxHeightMultiplier;
    view.screenPadding = container.deliveryEventCameraScreenPadding;
    return view;
}

// World position to the space SetLocalPosition works in. Without a parent the two spaces are the
// same, so the position comes back unchanged.
engine::Vector3 ToTargetSpace(engine::Vector3 world) {
    engine::Transform* target = CameraTarget();
    return target != nullptr && target->parent() != nullptr ? target->parent()->InverseTransformPoint(world) : world;
}

PlayerData* Player() {
    return state.context != nullptr ? state.context->PlayerData.get() : nullptr;
}

}  // namespace

engine::Task GlobalMapController::Initialize(GlobalMapContainer& container, GameContext& context) {
    // 0: the points by id
    state.container = &container;
    state.context = &context;
    // Read before anything moves the camera target. Later framings may change its height, so
    // reading it then would give a wrong base.
    if (engine::Transform* target = CameraTarget()) {
        state.baseCameraHeight = target->localPosition().y;
    }
    PlayerData* player = Player();
    // A record with no visited points gets its current point as the first one and is saved at
    // once, so that step 3 has a point to reveal from.
    if (player != nullptr && player->GlobalMapPointIdsVisited.empty()) {
        player->GlobalMapPointIdsVisited.push_back(player->GlobalMapPointIdCurrent());
        player->SaveGlobalMapPointIdsVisited();
    }
    container.dicPoints.clear();
    container.dicPoints.reserve(container.points.size());
    for (const auto& point : container.points) {
        if (!point) {
            continue;
        }
        // The record is looked up by the point's id. A point without one has its data cleared and
        // stays on the map, but joins no event group.
        const auto found = container.pointsData.find(point->Id());
        point->data = found != container.pointsData.end() ? found->second : nullptr;
        container.dicPoints[point->Id()] = point;
    }
    // The waits spread the work over frames. Container() already returns the map during them,
    // while roads, neighbours and visited points may not be filled in yet.
    co_await engine::NextFrame{};

    // 1: roads join their two points
    for (const auto& line : container.roads) {
        if (!line) {
            continue;
        }
        // The line object's name is the road id: it is the key of the road record and the value
        // stored in the player's visited roads. Renaming the object breaks both links.
        const std::string& roadId = line->gameObject().name();
        const bool visited = player != nullptr && std::ranges::find(player->GlobalMapRoadIdsVisited, roadId) !=
                                                      player->GlobalMapRoadIdsVisited.end();
        line->Init(visited, container.highlightedRoadWidthMultiplier);
        const auto record = container.roadsData.find(roadId);
        std::shared_ptr<GlobalMapRoadData> road = record != container.roadsData.end() ? record->second : nullptr;
        // The road is entered at both ends with the same record and line, so it can be looked up
        // from either point. A line lacking one end joins nothing.
        if (line->from && line->to) {
            line->from->AddNeighbour(line->to->Id(), road, line);
            line->to->AddNeighbour(line->from->Id(), road, line);
        }
    }
    co_await engine::NextFrame{};

    // 2
    container.eventGroupsPoints.clear();
    // Has to follow the road loop, which supplies the neighbours, and precede step 3, which reads
    // NeighbourIds to reveal points.
    for (const auto& point : container.points) {
        if (point) {
            point->BuildNeighbourIds();
        }
    }
    co_await engine::NextFrame{};

    // 3: visited and revealed
    state.visited.clear();
    state.revealed.clear();
    state.revealed.reserve(256);
    if (player != nullptr) {
        for (const std::string& id : player->GlobalMapPointIdsVisited) {
            // A saved id that no longer matches a point on the map is skipped here but stays in
            // the player record.
            GlobalMapPoint* point = container.FindPoint(id);
            if (point == nullptr) {
                continue;
            }
            point->MarkVisited();
            state.visited.insert(id);
            state.revealed.insert(id);
            for (const std::string& neighbour : point->NeighbourIds()) {
                state.revealed.insert(neighbour);
            }
        }
    }
    co_await engine::NextFrame{};

    // 4: revealed points join their event groups, in the map's point order
    for (const auto& point : container.points) {
        if (point && state.revealed.contains(point->Id())) {
            AddToEventGroupPoints(*point);
        }
    }
    co_await engine::NextFrame{};

    // 5
    SetCurrentPointById(player != nullptr ? player->GlobalMapPointIdCurrent() : std::string{});
    co_await GlobalMapRewardController::Initialize(container, context);

    // 6
    HideVisitedRoads();
    HideAllPoints();
    SubscribeStateMessages();
    co_await engine::NextFrame{};

    // 7
    if (context.GlobalMapContainer) {
        context.GlobalMapContainer->Root().SetActive(false);
    } else {
        container.Root().SetActive(false);
    }
}

// Appends without looking for duplicates, so callers add a point only when it is first revealed.
// The group's list is created on its first point.
void GlobalMapController::AddToEventGroupPoints(GlobalMapPoint& point) {
    if (!point.data || !point.data->EventGroup) {
        return;
    }
    auto& list = state.container->eventGroupsPoints[point.data->EventGroup->Id];
    if (list.capacity() < 10) {
        list.reserve(10);
    }
    list.emplace_back(point);
}

void GlobalMapController::SetCurrentPointById(const std::string& id) {
    if (state.container == nullptr) {
        return;
    }
    if (GlobalMapPoint* point = state.container->FindPoint(id)) {
        SetCurrentPoint(*point);
    }
}

// Moves the player to this point: clears the old highlights, stores the new id, reveals neighbours
// on a first visit, then places the camera and tells listeners. Needs the container to be set.
void GlobalMapController::SetCurrentPoint(GlobalMapPoint& point) {
    // The old highlights go off before the new ones come on. When moving from A to its neighbour
    // B, A is switched off here and lit again below as a neighbour of B; the other order would
    // leave it dark.
    if (state.current != nullptr) {
        state.current->SetCurrent(false);
        state.current->SetHighlighted(false);
        HighlightNeighbours(*state.current, false);
    }
    state.current = &point;
    PlayerData* player = Player();
    if (player != nullptr) {
        player->SetGlobalMapPointIdCurrent(point.Id());
    }
    if (state.context != nullptr) {
        state.context->CurrentPoint = engine::Ref<GlobalMapPoint>(point);
    }
    if (!state.visited.contains(point.Id())) {
        point.MarkVisited();
        state.visited.insert(point.Id());
        if (player != nullptr) {
            player->GlobalMapPointIdsVisited.push_back(point.Id());
            player->SaveGlobalMapPointIdsVisited();
        }
        for (const std::string& id : point.NeighbourIds()) {
            // The insert succeeds only for an id not revealed before, which keeps a point reached
            // from two visited neighbours from joining its event group twice.
            if (state.revealed.insert(id).second) {
                if (GlobalMapPoint* neighbour = state.container->FindPoint(id)) {
                    AddToEventGroupPoints(*neighbour);
                }
            }
        }
    }
    point.SetCurrent(true);
    point.SetHighlighted(true);
    HighlightNeighbours(point, true);
    MoveCameraTarget(point.transform().localPosition(), true);
    // Sent last, so that listeners find the current point, the revealed set and the highlights
    // already updated.
    DataRouter::Publish(DataType::GlobalMap_CurrentPointChanged, point.Id());
}

// Switches the neighbouring points and the roads leading to them, but not the point itself;
// SetCurrentPoint does that separately.
void GlobalMapController::HighlightNeighbours(GlobalMapPoint& point, bool on) {
    for (const std::string& id : point.NeighbourIds()) {
        if (GlobalMapPoint* neighbour = state.container->FindPoint(id)) {
            neighbour->SetHighlighted(on);
        }
        if (auto line = point.GetRoad(id).second) {
            line->SetHighlighted(on);
        }
    }
}

// Reacts only to direct neighbours of the current point; a tap on the current point or one farther
// away is ignored. A second tap on the chosen target pulses it and frames the road again without
// selecting the race anew.
void GlobalMapController::OnPointPointerDown() {
    const auto id = DataRouter::GetData<std::string>(DataType::GlobalMap_PointPointerDown);
    if (state.current == nullptr || id == state.current->Id() || !state.current->IsNeighbour(id)) {
        return;
    }
    if (state.target != nullptr && state.target->Id() == id) {
        state.target->PulseTarget();
        FrameTargetRoad(state.current->transform().position(), state.target->transform().position());
        return;
    }
    SelectTarget(id);
}

void GlobalMapController::SelectTarget(const std::string& id) {
    if (state.container == nullptr || state.current == nullptr) {
        return;
    }
    GlobalMapPoint* point = state.container->FindPoint(id);
    if (point == nullptr) {
        return;
    }
    // The old target is just unmarked, not passed through ClearTarget. That way no cleared message
    // goes out and the camera moves straight to the new road instead of returning first.
    if (state.target != nullptr) {
        state.target->SetTarget(false);
    }
    state.target = point;
    point->SetTarget(true);

    const auto [road, line] = state.current->GetRoad(id);
    GlobalMapLineRenderer* selected =
        state.container->lineRendererSelected ? &*state.container->lineRendererSelected : nullptr;
    // The selected line is a separate renderer laid over the road, taking its positions here and
    // its width further down. The road's own line is left as it is.
    if (selected != nullptr && line) {
        selected->SetPositions(line->BasePositions(), state.container->RootTransform().position());
        selected->gameObject().SetActive(true);
    }
    // The context is filled before the two messages below go out, so a listener reads the new race
    // and not the previous one.
    GameContext& context = *state.context;
    context.GlobalMapParams.globalRaceSelected = true;
    // True when the road is driven from its `to` end towards its `from` end. For a line from A to
    // B, standing on B and choosing A gives true; standing on A and choosing B gives false.
    context.GlobalMapParams.freeRideInverceDirection = line && line->to && line->to->Id() == state.current->Id();
    context.GlobalMapParams.freeRideLevel = road ? road->FreeRideGM : nullptr;
    context.RaceType = RaceType::FreeRideGM;
    context.TargetPoint = engine::Ref<GlobalMapPoint>(*point);
    context.TargetPointData = point->data;
    context.TargetRoadData = road;

    DataRouter::Publish(DataType::GlobalMap_PointSelected, int32_t{0});
    if (selected != nullptr && line) {
        selected->CopyWidth(*line);
    }
    FrameTargetRoad(state.current->transform().position(), point->transform().position());
    DataRouter::Publish(DataType::GlobalMap_RaceSelected, int32_t{0});
}

// Bound to several map taps as well as called directly. With no target it returns at once, so
// repeated background clicks neither move the camera nor publish anything.
void GlobalMapController::ClearTarget() {
    if (state.target == nullptr) {
        return;
    }
    state.target->SetTarget(false);
    // Reset before the message at the end, so that TargetPoint() already returns null for its
    // listeners.
    state.target = nullptr;
    ReleaseTargetFraming();
    if (state.container != nullptr && state.container->lineRendererSelected) {
        state.container->lineRendererSelected->ClearPositions();
    }
    if (state.context != nullptr) {
        state.context->TargetPointData = nullptr;
        state.context->TargetRoadData = nullptr;
    }
    DataRouter::Publish(DataType::GlobalMap_TargetPointCleared, int32_t{0});
}

void GlobalMapController::OnRaceEnd() {
    // Leaves before anything is touched, so a race end entered from the replay keeps the last
    // reward and does not complete the road again.
    if (state.raceEndFromReplay && state.raceEndFromReplay()) {
        return;
    }
    GameContext& context = *state.context;
    // Zeroed ahead of CompleteRoadRace, so that a race which completes no road does not keep
    // showing the reward of an earlier one.
    context.LastMapReward = engine::Vector2Int(0, 0);
    if (context.GlobalMapParams.globalRaceSelected && context.RaceType == RaceType::FreeRideGM) {
        CompleteRoadRace();
    }
}

void GlobalMapController::CompleteRoadRace() {
    if (state.target == nullptr || state.current == nullptr || state.context == nullptr) {
        return;
    }
    GlobalMapPoint& target = *state.target;
    const auto [road, line] = state.current->GetRoad(target.Id());
    // A road without a record or level has a goal of 0, which a distance of 0 already meets. With
    // a goal of 500, a distance of 499 leaves the target set and the road open, while 500
    // completes it.
    const int32_t goal = road && road->FreeRideGM ? road->FreeRideGM->GoalDistance : 0;
    if (state.context->FreeRideGMResult.Distance < goal) {
        return;
    }
    if (line) {
        line->MarkVisited();
        PlayerData* player = Player();
        const std::string& roadId = line->gameObject().name();
        // Driving a known road again still marks the line, but its id is stored and saved just
        // once.
        if (player != nullptr && std::ranges::find(player->GlobalMapRoadIdsVisited, roadId) ==
                                     player->GlobalMapRoadIdsVisited.end()) {
            player->GlobalMapRoadIdsVisited.push_back(roadId);
            player->SaveGlobalMapRoadIdsVisited();
        }
    }
    // Copied because SetCurrentPoint replaces state.current, and Replenish needs the point the
    // player came from. `target` is likewise taken as a reference early: ClearTarget nulls the
    // pointer in the state, not the point.
    const std::string previousId = state.current->Id();
    const bool collected = GlobalMapRewardController::CollectAt(target);
    ClearTarget();
    SetCurrentPoint(target);
    if (collected) {
        GlobalMapRewardController::Replenish(target.Id(), previousId);
    }
}

// Ends the race selection once the menu is back. The flag is dropped before publishing, so
// listeners of GlobalMap_RaceSelected must read it from the context: the same message with the
// same value announces both selecting and unselecting.
void GlobalMapController::OnMenuLoaded() {
    GameContext& context = *state.context;
    if (context.GlobalMapParams.globalRaceSelected) {
        context.GlobalMapParams.freeRideLevel = nullptr;
        context.GlobalMapParams.globalRaceSelected = false;
        DataRouter::Publish(DataType::GlobalMap_RaceSelected, int32_t{0});
    }
    if (state.target != nullptr) {
        ClearTarget();
    }
}

// ---- Showing and hiding ---------------------------------------------------------------------------

void GlobalMapController::OnTransitionIn() {
    ApplyMapFog();
    // The road lines are handed the map root's present position before the map comes into view;
    // OnMapShown does the same for the selected line.
    const engine::Vector3 offset = state.container->RootTransform().position();
    for (const auto& line : state.container->roads) {
        if (line) {
            line->ApplyOffset(offset);
        }
    }
    FrameCurrentPoint();
}

void GlobalMapController::OnMapShown() {
    ApplyMapFog();
    ShowVisitedRoads();
    ShowAllPoints();
    // A target can still be set when the map is shown again. Its highlight line then gets its
    // width and offset anew and is switched on, since OnMapTransitionFinished had switched it off.
    if (state.target != nullptr && state.current != nullptr && state.container->lineRendererSelected) {
        GlobalMapLineRenderer& selected = *state.container->lineRendererSelected;
        if (auto line = state.current->GetRoad(state.target->Id()).second) {
            selected.CopyWidth(*line);
        }
        selected.ApplyOffset(state.container->RootTransform().position());
        selected.gameObject().SetActive(true);
    }
    SubscribeMapInput();
}

// Input stops here, but roads and points stay visible until OnMapTransitionFinished, so they can
// still be seen during the transition out.
void GlobalMapController::OnMapHidden() {
    RestoreFog();
    UnsubscribeMapInput();
}

void GlobalMapController::OnMapTransitionFinished() {
    HideVisitedRoads();
    HideAllPoints();
    if (state.container->lineRendererSelected) {
        state.container->lineRendererSelected->gameObject().SetActive(false);
    }
}

void GlobalMapController::ShowVisitedRoads() { SetVisitedRoadsActive(true); }
void GlobalMapController::HideVisitedRoads() { SetVisitedRoadsActive(false); }

// Covers the roads that touch a visited point, including roads not yet driven that lead to a
// revealed neighbour. A road between two unvisited points is not touched. One joining two visited
// points is set twice to the same value.
void GlobalMapController::SetVisitedRoadsActive(bool active) {
    for (const std::string& id : state.visited) {
        GlobalMapPoint* point = state.container->FindPoint(id);
        if (point == nullptr) {
            continue;
        }
        for (const std::string& neighbour : point->NeighbourIds()) {
            if (auto line = point->GetRoad(neighbour).second) {
                line->gameObject().SetActive(active);
            }
        }
    }
}

void GlobalMapController::ShowAllPoints() { SetAllPointsActive(true); }
void GlobalMapController::HideAllPoints() { SetAllPointsActive(false); }

void GlobalMapController::SetAllPointsActive(bool active) {
    for (const auto& point : state.container->points) {
        if (point) {
            point->gameObject().SetActive(active);
        }
    }
}

// The engine keeps no scene-wide fog yet (the sky owns its own); the map's fog range waits for it.
void GlobalMapController::ApplyMapFog() {}
void GlobalMapController::RestoreFog() {}

// ---- Camera ---------------------------------------------------------------------------------------

void GlobalMapController::MoveCameraTarget(const engine::Vector3& position, bool addScrollOffset) {
    engine::Transform* target = CameraTarget();
    if (target == nullptr) {
        return;
    }
    const engine::Vector3 present = target->localPosition();
    // The target's height is kept; only x and z follow the position.
    const engine::Vector3 next(position.x, present.y, position.z + (addScrollOffset ? ScrollOffsetZ() : 0.0f));
    const engine::Vector3 jump = next - present;
    if (jump.sqrMagnitude() < 1e-10f) {
        return;
    }
    target->SetLocalPosition(next);
    // Compares squared length: a jump of 3 units gives 9 and is left to the camera's normal
    // follow, one of 4 gives 16 and is reported as a warp.
    if (jump.sqrMagnitude() > 10.0f && state.container->camScroll) {
        state.container->camScroll->OnTargetObjectWarped(target, jump);
    }
}

void GlobalMapController::FrameCurrentPoint() {
    if (state.current == nullptr || state.container == nullptr) {
        return;
    }
    const engine::Vector3 world = state.current->transform().position();
    const engine::Vector3 local = ToTargetSpace(world);
    // Uses a fixed height multiplier of 1 instead of a fitted one, as a single point needs no room
    // for a second. The owner becomes None, so neither release method will move the camera away
    // from it.
    const engine::Vector3 target = GlobalMapFraming::CameraTargetFor(CameraView(), world, local, 1.0f);
    state.frameCentre = local;
    state.frameOwner = CameraFrameOwner::None;
    MoveCamera(target);
}

void GlobalMapController::FrameTargetRoad(const engine::Vector3& a, const engine::Vector3& b) {
    FramePoints(a, b, CameraFrameOwner::TargetPoint);
}

void GlobalMapController::FrameDeliveryPoints(const engine::Vector3& start, const engine::Vector3& destination) {
    if (state.container == nullptr) {
        return;
    }
    FramePoints(start, destination, CameraFrameOwner::DeliveryEvent);
}

// Centres on the midpoint and fits the height so both world points are in view. For (0, 0, 0) and
// (100, 0, 40) the centre is (50, 0, 20). Both the world and the parent-space centre are handed
// on, as the view needs one and the target position the other.
void GlobalMapController::FramePoints(const engine::Vector3& a, const engine::Vector3& b, CameraFrameOwner owner) {
    const engine::Vector3 centre = (a + b) * 0.5f;
    const engine::Vector3 local = ToTargetSpace(centre);
    const MapCameraView view = CameraView();
    const float k = GlobalMapFraming::FitHeightMultiplier(view, a, b, local);
    const engine::Vector3 target = GlobalMapFraming::CameraTargetFor(view, centre, local, k);
    state.frameCentre = local;
    state.frameOwner = owner;
    MoveCamera(target);
}

// Stays over the last framed centre but goes back to the base height and scroll offset. With a
// centre of (50, 0, 20), a base height of 80 and the fallback offset, it heads for (50, 80, -38).
void GlobalMapController::ReturnCamera() {
    state.frameOwner = CameraFrameOwner::None;
    MoveCamera(engine::Vector3(state.frameCentre.x, state.baseCameraHeight, state.frameCentre.z + ScrollOffsetZ()));
}

void GlobalMapController::ReleaseTargetFraming() {
    // If a delivery framing has taken the camera since, clearing the target must not pull it away.
    if (state.frameOwner == CameraFrameOwner::TargetPoint) {
        ReturnCamera();
    }
}

void GlobalMapController::ReleaseDeliveryFraming() {
    if (state.container != nullptr && state.frameOwner == CameraFrameOwner::DeliveryEvent) {
        ReturnCamera();
    }
}

// Starts a smooth move, replacing one still under way so that two routines never write the
// position in the same frame. Without a task host the target jumps there at once.
void GlobalMapController::MoveCamera(const engine::Vector3& target) {
    state.cameraMoveTarget = target;
    if (state.context == nullptr || !state.context->TaskHost) {
        if (engine::Transform* camera = CameraTarget()) {
            camera->SetLocalPosition(target);
        }
        return;
    }
    if (state.cameraMove.IsRunning()) {
        state.context->TaskHost->StopTask(state.cameraMove);
    }
    state.cameraMove = state.context->TaskHost->StartTask(CameraMoveRoutine(target));
}

// The vector is taken by value because the coroutine outlives the caller's variable. It starts
// from wherever the camera target is now, so a move that replaces another continues without a
// jump.
engine::Task GlobalMapController::CameraMoveRoutine(engine::Vector3 target) {
    engine::Transform* camera = CameraTarget();
    if (camera == nullptr) {
        co_return;
    }
    const float duration = state.container->deliveryEventCameraMoveDuration;
    const engine::Vector3 start = camera->localPosition();
    if (duration <= 0.0f || (target - start).sqrMagnitude() < 1e-10f) {
        camera->SetLocalPosition(target);
        co_return;
    }
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const float u = std::clamp(elapsed / duration, 0.0f, 1.0f);
        // Smoothstep: slow at both ends, fastest in the middle. At u = 0.25 it gives 0.0625 * 2.5
        // = 0.156, at u = 0.5 exactly 0.5.
        const float s = u * u * (3.0f - 2.0f * u);
        camera->SetLocalPosition(start + (target - start) * s);
        // Unscaled time, so the move goes on when the game's time scale is lowered or zero.
        elapsed += engine::Time::unscaledDeltaTime();
        co_await engine::NextFrame{};
        // Fetched again after the wait, as the container or its target may have gone in the
        // meantime.
        camera = CameraTarget();
        if (camera == nullptr) {
            co_return;
        }
    }
    // The loop's last step usually falls short of u = 1, so the exact end position is written
    // here.
    camera->SetLocalPosition(target);
}

// ---- Subscriptions --------------------------------------------------------------------------------

void GlobalMapController::SubscribeStateMessages() {
    // Makes a second Initialize harmless to the router: the handlers would otherwise be registered
    // twice.
    if (state.stateSubscribed) {
        return;
    }
    state.stateSubscribed = true;
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_Activated, ObserverCallback::Bind<&OnMapShown>());
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_Deactivated, ObserverCallback::Bind<&OnMapHidden>());
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_TransitionIn_Activated,
                          ObserverCallback::Bind<&OnTransitionIn>());
    // Leaving for the menu and leaving for a race both end in the same clean-up.
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_TransitionOut_Deactivated,
                          ObserverCallback::Bind<&OnMapTransitionFinished>());
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_TransitionRace_Deactivated,
                          ObserverCallback::Bind<&OnMapTransitionFinished>());
    DataRouter::Subscribe(DataType::StateMenuLoading_Deactivated, ObserverCallback::Bind<&OnMenuLoaded>());
    DataRouter::Subscribe(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&OnRaceEnd>());
}

// Taps are listened to only between OnMapShown and OnMapHidden. The list must match
// UnsubscribeMapInput entry for entry, or a handler would stay bound while the map is hidden.
void GlobalMapController::SubscribeMapInput() {
    state.inputSubscribed = true;
    DataRouter::Subscribe(DataType::GlobalMap_PointPointerDown, ObserverCallback::Bind<&OnPointPointerDown>());
    DataRouter::Subscribe(DataType::GlobalMap_EventPointerDown, ObserverCallback::Bind<&ClearTarget>());
    DataRouter::Subscribe(DataType::GlobalMap_DeliveryEventPointerDown, ObserverCallback::Bind<&ClearTarget>());
    DataRouter::Subscribe(DataType::GlobalMap_BackgroundClicked, ObserverCallback::Bind<&ClearTarget>());
}

void GlobalMapController::UnsubscribeMapInput() {
    state.inputSubscribed = false;
    DataRouter::Unsubscribe(DataType::GlobalMap_PointPointerDown, ObserverCallback::Bind<&OnPointPointerDown>());
    DataRouter::Unsubscribe(DataType::GlobalMap_EventPointerDown, ObserverCallback::Bind<&ClearTarget>());
    DataRouter::Unsubscribe(DataType::GlobalMap_DeliveryEventPointerDown, ObserverCallback::Bind<&ClearTarget>());
    DataRouter::Unsubscribe(DataType::GlobalMap_BackgroundClicked, ObserverCallback::Bind<&ClearTarget>());
}

// ---- Queries --------------------------------------------------------------------------------------

GlobalMapContainer* GlobalMapController::Container() { return state.container; }
GlobalMapPoint* GlobalMapController::CurrentPoint() { return state.current; }
GlobalMapPoint* GlobalMapController::TargetPoint() { return state.target; }
const std::unordered_set<std::string>& GlobalMapController::VisitedPoints() { return state.visited; }
const std::unordered_set<std::string>& GlobalMapController::RevealedPoints() { return state.revealed; }
CameraFrameOwner GlobalMapController::FrameOwner() { return state.frameOwner; }
engine::Vector3 GlobalMapController::FrameCentre() { return state.frameCentre; }
float GlobalMapController::BaseCameraHeight() { return state.baseCameraHeight; }
engine::Vector3 GlobalMapController::CameraMoveTarget() { return state.cameraMoveTarget; }
bool GlobalMapController::IsMapInputSubscribed() { return state.inputSubscribed; }

void GlobalMapController::SetRaceEndFromReplayQuery(std::function<bool()> query) {
    state.raceEndFromReplay = std::move(query);
}

// The replay query is dropped with the rest, so a test relying on it has to set it again
// afterwards.
void GlobalMapController::ResetForTests() {
    state = ControllerState{};
}

}  // namespace zephrin
