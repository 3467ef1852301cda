#pragma once

#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"
#include "race/scoring/CurrencyGrant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {
class RandomGenerator;
}  // namespace engine

namespace zephrin {

class GameContext;
class GlobalMapContainer;
class GlobalMapPoint;
class GlobalMapRewardMarker;

/// One pickup on the map: silver or gold on a point.
struct RewardEntry {
    std::string pointId;
    bool isGold = false;
    int32_t amount = 0;

    friend bool operator==(const RewardEntry&, const RewardEntry&) = default;
};

/// The stored form of the pickups.
struct RewardSaveData {
    std::vector<RewardEntry> rewards;

    /// {"rewards":[{"pointId":"P1","isGold":false,"amount":1000},...]}, compact, in that member order.
    std::string ToJson() const;
    /// Nothing, with the parser's message in error, when the text is not such a record; members
    /// other than these are ignored, missing ones keep their defaults.
    static std::optional<RewardSaveData> FromJson(std::string_view text, std::string& error);
};

/// The static owner of the map's silver and gold pickups: up to `GlobalMapRewardsCount` reachable
/// points other than the current one hold one each, spread apart, at least one gold while the gold
/// chance is above 0. A road race onto a pickup pays it and places a new one elsewhere. Stored as
/// one JSON text. Main thread only.
class GlobalMapRewardController {
public:
    static constexpr std::string_view kStoreKey = "GlobalMapRewardsV1";

    GlobalMapRewardController() = delete;

    /// Start-up, in one frame: loads, normalises and stores the pickups, makes their markers.
    static engine::Task Initialize(GlobalMapContainer& container, GameContext& context);

    /// Pays the pickup on the point, if any (into the player and `GameContext.LastMapReward`) and
    /// keeps a half-amount claim for the map's popup.
    static bool CollectAt(GlobalMapPoint& point);
    /// Tops the pickups up after a collection, away from the collected point and, while another
    /// point is free, from the point the player came from.
    static void Replenish(const std::string& collectedId, const std::string& previousId);

    static void NormalizeRewards();
    static int32_t TargetCount();
    static bool NeedsGold();
    /// The free reachable point farthest from the pickups; empty when none is free.
    static std::string PickRewardPoint(const std::unordered_set<std::string>& excluded);
    static std::optional<RewardEntry> CreateReward(const std::unordered_set<std::string>& excluded);
    /// An amount in a..b (either order): gold any integer, silver whole thousands where the range
    /// holds one, else rounded to thousands.
    static int32_t RollAmount(int32_t a, int32_t b, bool gold);
    /// To the nearest thousand, at least 1000.
    static int32_t RoundSilver(int32_t amount);
    static void SaveRewards();
    static void LoadRewards();

    static const std::vector<RewardEntry>& Rewards();
    static const std::unordered_set<std::string>& ReachablePointIds();
    static const std::map<std::string, engine::Ref<GlobalMapRewardMarker>>& Markers();

    // for the map's collected-reward popup
    static std::shared_ptr<HalfCurrencyGrant> PendingRewardClaim();
    static const std::string& PendingRewardPointId();
    /// Forgets the claim when it is the pending one.
    static void ReleaseRewardClaim(const CurrencyGrant* grant);
    /// A marker copy on the claimed point for the pickup animation, or nullptr.
    static GlobalMapRewardMarker* InstantiateCollectedMarker();
    static bool RewardPopupOpen();
    static void SetRewardPopupOpen(bool open);
    static void SetMarkersActive(bool active);

    /// The generator of every pickup draw; tests seed it.
    static engine::RandomGenerator& Random();
    static void ResetForTests();

private:
    static void DestroyMarkers();
    static void ComputeReachable();
    static void CreateMarkers();
    static void CreateMarker(const RewardEntry& entry);
    static void RemoveMarker(GlobalMapPoint& point);
    static void OnMapShown();
    static void OnMapHidden();
};

}  // namespace zephrin
