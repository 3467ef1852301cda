#pragma once

#include "engine/tasks/Task.h"
#include "race/scoring/CurrencyGrant.h"

#include "engine/math/Vector2Int.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class RandomGenerator;
}  // namespace engine

namespace zephrin {

class GameContext;
class GlobalMapContainer;
class GlobalMapDeliveryEvent;
class GlobalMapDeliveryEventData;
class GlobalMapLineRenderer;

/// The static owner of the map's delivery offers, the selected offer with its drawn route, and the
/// single active delivery: accepted on the offer's start point, it must reach its destination by
/// road races before its time (device uptime, so it runs on while the game is closed) runs out.
/// Main thread only.
class GlobalMapDeliveryController {
public:
    GlobalMapDeliveryController() = delete;

    /// Start-up: makes the offer slots one per frame, restores an active delivery (or ends one whose
    /// time ran out while the game was closed), restores the offers one per frame.
    static engine::Task Initialize(GlobalMapContainer& container, GameContext& context);

    /// The bonus of the last delivery race, waiting for the map's popup; nullptr when none.
    static std::shared_ptr<HalfCurrencyGrant> PendingDeliveryGrant();
    /// Forgets the pending grant when it is the given one.
    static void ReleaseRewardClaim(const CurrencyGrant* grant);

    static void SelectOffer(GlobalMapDeliveryEvent* offer);
    static void EventPointerDown(int32_t offerId);
    /// Accepts the selected offer.
    static void GetDeliveryEvent();
    /// A road race reached its goal with a delivery active; pays through the callback at the
    /// destination.
    static void DeliveryRaceSuccess(const std::function<void(engine::Vector2Int)>& pay);
    static void OnActiveTimeout();
    static void EndActive();
    static void RestartOffers();
    static void OnTimeoutShown();
    static void Deselect();

    /// The roads of the shortest route (by road count) from one point to another, in driving
    /// order; empty when unreachable or the same point.
    static std::vector<GlobalMapLineRenderer*> FindRoute(const std::string& fromId, const std::string& toId);
    static void ShowRoute(const std::string& fromId, const std::string& toId, float alpha);
    static void ClearRoute();

    struct Remaining {
        int64_t seconds = 0;
        bool over = true;
    };
    static Remaining ReadActiveRemaining();

    static const std::vector<std::unique_ptr<GlobalMapDeliveryEvent>>& Offers();
    static GlobalMapDeliveryEvent* SelectedOffer();
    static const std::shared_ptr<GlobalMapDeliveryEventData>& ActiveData();
    static int32_t ActiveDestination();
    static int64_t ActiveStart();
    /// The road lines the drawn route styles now.
    static std::vector<GlobalMapLineRenderer*> RouteLines();

    /// The generator of every offer draw; tests seed it.
    static engine::RandomGenerator& Random();
    static void ResetForTests();

private:
    static engine::Task CreateOffersRoutine();
    static bool LoadActive();
    static void SaveActive();
    static void StartActiveTimer(int64_t seconds);
    static engine::Task ActiveTimerRoutine(int64_t seconds);
    static void ShowActiveRoute();
    static void FrameOffer(GlobalMapDeliveryEvent& offer);
    static void SubscribeMessages();
    static void SubscribeMapInput();
    static void UnsubscribeMapInput();
    static void OnMapShown();
    static void OnMapHidden();
    static void OnEventPointerDown();
    static void OnOfferTimeEnded();
    static void OnRaceSuccess();
    static void OnRaceStarting();
    static void OnRewardCalculated();
};

}  // namespace zephrin
