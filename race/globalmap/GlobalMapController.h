#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace zephrin {

class GameContext;
class GlobalMapContainer;
class GlobalMapPoint;

/// Who placed the map camera last: framing the current point or returning leaves None.
enum class CameraFrameOwner : int32_t { None = 0, DeliveryEvent = 1, TargetPoint = 2 };

/// The static owner of the global map between races: the current, visited and revealed points, the
/// target chosen by a tap on a neighbour (which selects a road race to it), the road completed when
/// that race reaches the road's goal distance, and the map camera's framing. The current point and
/// the visited points and roads live in the player data record. Main thread only.
class GlobalMapController {
public:
    GlobalMapController() = delete;

    /// Start-up, over eight frames (the reward pickups are set up in the middle). Subscribes the
    /// state messages for the life of the process.
    static engine::Task Initialize(GlobalMapContainer& container, GameContext& context);

    /// Puts the scroll camera's target over a local position (plus the scroll offset when asked) at
    /// once; a jump longer than sqrt(10) tells the scroll camera its target was warped.
    static void MoveCameraTarget(const engine::Vector3& position, bool addScrollOffset);
    /// Frames a delivery offer's start and destination (world positions).
    static void FrameDeliveryPoints(const engine::Vector3& start, const engine::Vector3& destination);
    /// Returns the camera when the delivery framing owns it.
    static void ReleaseDeliveryFraming();

    static void SetCurrentPointById(const std::string& id);
    static void SetCurrentPoint(GlobalMapPoint& point);
    /// Makes the neighbour of that id the target and selects the road race to it.
    static void SelectTarget(const std::string& id);
    static void ClearTarget();
    /// A road race ended: completes the road when its goal distance was reached.
    static void CompleteRoadRace();

    static GlobalMapContainer* Container();
    static GlobalMapPoint* CurrentPoint();
    static GlobalMapPoint* TargetPoint();
    static const std::unordered_set<std::string>& VisitedPoints();
    static const std::unordered_set<std::string>& RevealedPoints();
    static CameraFrameOwner FrameOwner();
    static engine::Vector3 FrameCentre();
    static float BaseCameraHeight();
    /// The camera target position the running or last move heads for.
    static engine::Vector3 CameraMoveTarget();
    static bool IsMapInputSubscribed();
    /// Whether the race end now running was entered from the replay (then the map stays as it is).
    static void SetRaceEndFromReplayQuery(std::function<bool()> query);

    static void ResetForTests();

private:
    static void OnMapShown();
    static void OnMapHidden();
    static void OnTransitionIn();
    static void OnMapTransitionFinished();
    static void OnMenuLoaded();
    static void OnRaceEnd();
    static void OnPointPointerDown();
    static void SubscribeStateMessages();
    static void SubscribeMapInput();
    static void UnsubscribeMapInput();
    static void HighlightNeighbours(GlobalMapPoint& point, bool on);
    static void AddToEventGroupPoints(GlobalMapPoint& point);
    static void FrameCurrentPoint();
    static void FrameTargetRoad(const engine::Vector3& a, const engine::Vector3& b);
    static void FramePoints(const engine::Vector3& a, const engine::Vector3& b, CameraFrameOwner owner);
    static void ReleaseTargetFraming();
    static void ReturnCamera();
    static void MoveCamera(const engine::Vector3& target);
    static engine::Task CameraMoveRoutine(engine::Vector3 target);
    static void ShowVisitedRoads();
    static void HideVisitedRoads();
    static void ShowAllPoints();
    static void HideAllPoints();
    static void SetVisitedRoadsActive(bool active);
    static void SetAllPointsActive(bool active);
    static void ApplyMapFog();
    static void RestoreFog();
};

}  // namespace zephrin
