/*
 * Keeps the silver and gold pickups of the global map: which points hold one, what each is worth,
 * what is stored and which markers stand on the points. The methods share one file-level state
 * that Initialize fills, so it has to run first. It walks the map from the player's current point,
 * loads the stored list, repairs it and tops it up, then builds the markers. Later CollectAt pays
 * and removes one pickup and Replenish draws new ones, saving as they go. The last collected
 * pickup stays behind as a pending claim until it is released or replaced.
 */
#include "race/globalmap/GlobalMapRewardController.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/PlayerData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/random/RandomGenerator.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Object.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/JsonField.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapPoint.h"
#include "race/globalmap/GlobalMapRewardMarker.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace zephrin {

namespace {

struct RewardState {
    // Borrowed, not owned: Initialize stores the addresses of its arguments, so both objects must
    // outlive the use of this state.
    GlobalMapContainer* container = nullptr;
    GameContext* context = nullptr;
    // Once normalised, holds at most one entry per point; PickRewardPoint keeps it so by passing
    // over points that already have one.
    std::vector<RewardEntry> rewards;
    // Ids connected to the current point when Initialize ran, that point included. Later travel
    // does not recompute it.
    std::unordered_set<std::string> reachable;
    std::map<std::string, engine::Ref<GlobalMapRewardMarker>> markers;
    // Remembered so that markers created after the last map event start out shown or hidden like
    // the rest.
    bool markersVisible = false;
    std::string pendingPointId;
    // Shared, so a caller still holding the claim keeps it alive after this reference is dropped.
    std::shared_ptr<HalfCurrencyGrant> pendingClaim;
    bool popupOpen = false;
    // Left alone by Initialize, so a repeated start-up does not subscribe the two map observers
    // again.
    bool subscribed = false;
};

RewardState state;
// Created by the first Random() call and kept across Initialize, so a second start-up continues
// the same sequence.
std::optional<engine::RandomGenerator> generator;

// Falls back to default-constructed settings while there is no context or it carries none, so
// callers can read values without a check.
const MenuSettings& Settings() {
    static const MenuSettings defaults;
    return state.context != nullptr && state.context->MenuSettings ? *state.context->MenuSettings : defaults;
}

std::string CurrentPointId() {
    return state.context != nullptr && state.context->PlayerData ? state.context->PlayerData->GlobalMapPointIdCurrent()
                                                                 : std::string{};
}

bool HasEntryOn(const std::string& pointId) {
    return std::ranges::any_of(state.rewards, [&](const RewardEntry& e) { return e.pointId == pointId; });
}

}  // namespace

// ---- Stored form ----------------------------------------------------------------------------------

std::string RewardSaveData::ToJson() const {
    // ordered_json keeps members in insertion order; plain json would sort them by key and put
    // amount first.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const RewardEntry& entry : rewards) {
        nlohmann::ordered_json item = nlohmann::ordered_json::object();
        item["pointId"] = entry.pointId;
        item["isGold"] = entry.isGold;
        item["amount"] = entry.amount;
        list.push_back(std::move(item));
    }
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["rewards"] = std::move(list);
    // Indent -1 gives a single line. The replace handler turns invalid UTF-8 in an id into U+FFFD,
    // where the default handler would throw.
    return root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<RewardSaveData> RewardSaveData::FromJson(std::string_view text, std::string& error) {
    std::optional<nlohmann::json> parsed =
        engine::BoundedJson::Parse(text, engine::BoundedJson::LimitsOf(engine::JsonFileKind::PlayerFile), error);
    if (!parsed) {
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        error = "the text is not a JSON object";
        return std::nullopt;
    }
    const engine::JsonField root(*parsed, "GlobalMapRewardController.LoadRewards");
    RewardSaveData data;
    for (const engine::JsonField& item : root["rewards"].Elements()) {
        RewardEntry entry;
        // A missing member does not reject the record: an entry without an amount gets 0, one
        // without a point an empty id, and NormalizeRewards drops both.
        entry.pointId = item.Get<std::string>("pointId", "");
        entry.isGold = item.Get<bool>("isGold", false);
        entry.amount = item.Get<int32_t>("amount", 0);
        data.rewards.push_back(std::move(entry));
    }
    return data;
}

// ---- Start-up -------------------------------------------------------------------------------------

engine::Task GlobalMapRewardController::Initialize(GlobalMapContainer& container, GameContext& context) {
    // Set before anything else because the steps below reach the map, the player and the settings
    // through these pointers.
    state.container = &container;
    state.context = &context;
    state.pendingClaim.reset();
    state.pendingPointId.clear();
    state.popupOpen = false;
    state.markersVisible = false;
    // LoadRewards appends, so without this clear a second start-up would mix the old list with the
    // stored one.
    state.rewards.clear();
    DestroyMarkers();
    // Reachable ids must be known before normalising, which checks entries against them and
    // derives the target count from them. Markers come last because normalising can move, drop,
    // add or turn entries to gold.
    ComputeReachable();
    LoadRewards();
    NormalizeRewards();
    CreateMarkers();
    if (!state.subscribed) {
        state.subscribed = true;
        DataRouter::Subscribe(DataType::StateMenuGlobalMap_Activated, ObserverCallback::Bind<&OnMapShown>());
        DataRouter::Subscribe(DataType::StateMenuGlobalMap_Deactivated, ObserverCallback::Bind<&OnMapHidden>());
    }
    co_await engine::NextFrame{};
}

void GlobalMapRewardController::DestroyMarkers() {
    state.markers.clear();
    if (state.container == nullptr) {
        return;
    }
    const GlobalMapRewardMarker* silver =
        state.container->silverRewardMarkerTemplate ? &*state.container->silverRewardMarkerTemplate : nullptr;
    const GlobalMapRewardMarker* gold =
        state.container->goldRewardMarkerTemplate ? &*state.container->goldRewardMarkerTemplate : nullptr;
    // Searches the scene rather than the map of markers, so it can also catch copies that were
    // never recorded there. The two templates are spared because CreateMarker still copies from
    // them.
    for (GlobalMapRewardMarker* marker : state.container->Root().GetComponentsInChildren<GlobalMapRewardMarker>(true)) {
        if (marker == silver || marker == gold) {
            continue;
        }
        // Deactivated first, so the marker is hidden from here on, whenever the destruction itself
        // takes effect.
        marker->gameObject().SetActive(false);
        engine::Destroy(marker->gameObject());
    }
}

// Breadth-first walk over neighbour ids. Without a start point the set stays empty, TargetCount()
// becomes 0 and no pickup is placed.
void GlobalMapRewardController::ComputeReachable() {
    state.reachable.clear();
    GlobalMapPoint* start = state.container->FindPoint(CurrentPointId());
    if (start == nullptr) {
        return;
    }
    std::deque<GlobalMapPoint*> queue{start};
    state.reachable.insert(start->Id());
    while (!queue.empty()) {
        GlobalMapPoint* point = queue.front();
        queue.pop_front();
        for (const std::string& id : point->NeighbourIds()) {
            // The insert doubles as the visited test, so a ring such as A-B-C-A ends when A comes
            // up again.
            if (!state.reachable.insert(id).second) {
                continue;
            }
            if (GlobalMapPoint* next = state.container->FindPoint(id)) {
                queue.push_back(next);
            }
        }
    }
}

// A text that cannot be parsed is logged and leaves the list as it was. During Initialize that
// means empty, so NormalizeRewards draws a fresh set and its save replaces the stored text.
void GlobalMapRewardController::LoadRewards() {
    const std::string text = CryptoPlayerPrefs::GetString(kStoreKey, "");
    if (text.empty()) {
        return;
    }
    std::string error;
    std::optional<RewardSaveData> data = RewardSaveData::FromJson(text, error);
    if (!data) {
        engine::Log::Warning("GlobalMapRewardController.LoadRewards: " + error);
        return;
    }
    state.rewards.insert(state.rewards.end(), data->rewards.begin(), data->rewards.end());
}

// Brings the loaded list into shape in stages: filter, cut to the target, move unreachable
// entries, draw new ones, ensure a gold one, save. The target is a ceiling, since the filling
// loops stop early once no free point is left.
void GlobalMapRewardController::NormalizeRewards() {
    const std::string current = CurrentPointId();
    std::vector<RewardEntry> kept;
    std::vector<RewardEntry> setAside;
    std::unordered_set<std::string> met;
    // Walking from the back lets the last stored entry win when several name one point; the
    // reverse below restores the stored order.
    for (auto it = state.rewards.rbegin(); it != state.rewards.rend(); ++it) {
        RewardEntry entry = *it;
        // The insert must stay last in this chain: an entry rejected earlier then does not claim
        // its point. With P1/1000 followed by P1/0, the 0 is dropped first and P1/1000 is still
        // kept.
        const bool stays = entry.amount > 0 && !entry.pointId.empty() && entry.pointId != current &&
                           met.insert(entry.pointId).second;
        if (!stays) {
            continue;
        }
        if (!entry.isGold) {
            entry.amount = RoundSilver(entry.amount);
        }
        // Entries on points that can't be reached are not lost yet: they keep colour and amount
        // and wait for a new point.
        if (!state.reachable.contains(entry.pointId)) {
            setAside.push_back(std::move(entry));
        } else {
            kept.push_back(std::move(entry));
        }
    }
    std::ranges::reverse(kept);
    state.rewards = std::move(kept);

    const auto n = static_cast<std::size_t>(TargetCount());
    // Cuts from the end: with a target of 3 and five kept entries, the first three in stored order
    // remain.
    if (state.rewards.size() > n) {
        state.rewards.resize(n);
    }
    for (RewardEntry& entry : setAside) {
        if (state.rewards.size() >= n) {
            break;
        }
        // The pick looks at the entries already listed, so each one must be pushed before the next
        // pick or two could land on the same point.
        std::string point = PickRewardPoint({});
        if (point.empty()) {
            break;
        }
        entry.pointId = std::move(point);
        state.rewards.push_back(std::move(entry));
    }
    while (state.rewards.size() < n) {
        std::optional<RewardEntry> entry = CreateReward({});
        if (!entry) {
            break;
        }
        state.rewards.push_back(std::move(*entry));
    }
    // CreateReward already forces gold when there is none, so this covers a list filled by loaded
    // silver entries alone. The amount is rolled anew because the old one came from the silver
    // range.
    if (!state.rewards.empty() && NeedsGold()) {
        RewardEntry& entry = state.rewards[static_cast<std::size_t>(
            Random().Range(0, static_cast<int32_t>(state.rewards.size())))];
        entry.isGold = true;
        entry.amount = RollAmount(Settings().GlobalMapGoldRewardRange.x, Settings().GlobalMapGoldRewardRange.y, true);
    }
    SaveRewards();
}

int32_t GlobalMapRewardController::TargetCount() {
    const int32_t count = Settings().GlobalMapRewardsCount;
    if (count < 0) {
        return 0;
    }
    // The reachable set includes the current point, which never gets a pickup, hence the minus 1:
    // a setting of 5 with 4 reachable ids gives 3. An empty set gives 0, not -1.
    return std::min(count, std::max(static_cast<int32_t>(state.reachable.size()) - 1, 0));
}

// A chance of 0 or less switches off the guarantee of one gold pickup as well as the random gold.
bool GlobalMapRewardController::NeedsGold() {
    if (Settings().GlobalMapGoldRewardChancePercent <= 0.0f) {
        return false;
    }
    return std::ranges::none_of(state.rewards, [](const RewardEntry& e) { return e.isGold; });
}

std::string GlobalMapRewardController::PickRewardPoint(const std::unordered_set<std::string>& excluded) {
    if (state.container == nullptr) {
        return {};
    }
    const std::string current = CurrentPointId();
    std::vector<GlobalMapPoint*> candidates;
    for (const auto& point : state.container->points) {
        if (!point) {
            continue;
        }
        const std::string& id = point->Id();
        if (state.reachable.contains(id) && id != current && !HasEntryOn(id) && !excluded.contains(id)) {
            candidates.push_back(&*point);
        }
    }
    if (candidates.empty()) {
        return {};
    }
    // With no pickups there is no distance to compare, so the draw is uniform.
    if (state.rewards.empty()) {
        return candidates[static_cast<std::size_t>(Random().Range(0, static_cast<int32_t>(candidates.size())))]->Id();
    }
    GlobalMapPoint* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (GlobalMapPoint* candidate : candidates) {
        // Squared distance to the nearest pickup; the candidate where this is largest wins.
        // Squares rank like the distances themselves, so no root is needed. Pickups at 3 and 10
        // units give 9, and lose to a candidate whose nearest is 5 units away, with 25.
        float least = std::numeric_limits<float>::infinity();
        for (const RewardEntry& entry : state.rewards) {
            if (GlobalMapPoint* other = state.container->FindPoint(entry.pointId)) {
                least = std::min(least, (candidate->transform().position() - other->transform().position()).sqrMagnitude());
            }
        }
        // Up to 2 % of noise either way lets near ties fall differently: 100 against 99 can swap,
        // 100 against 90 cannot, as 98 still beats 91.8.
        const float score = least * Random().Range(0.98f, 1.02f);
        // The null test takes the first candidate whatever its score, so best is set when the loop
        // ends.
        if (best == nullptr || score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best->Id();
}

std::optional<RewardEntry> GlobalMapRewardController::CreateReward(const std::unordered_set<std::string>& excluded) {
    std::string point = PickRewardPoint(excluded);
    if (point.empty()) {
        return std::nullopt;
    }
    // While gold is owed the chance is not drawn at all; otherwise it is a percentage, with
    // settings above 100 acting as 100.
    bool gold = NeedsGold();
    if (!gold) {
        const float chance = std::clamp(Settings().GlobalMapGoldRewardChancePercent, 0.0f, 100.0f);
        gold = Random().value() * 100.0f < chance;
    }
    const engine::Vector2Int range = gold ? Settings().GlobalMapGoldRewardRange : Settings().GlobalMapSilverRewardRange;
    return RewardEntry{std::move(point), gold, RollAmount(range.x, range.y, gold)};
}

int32_t GlobalMapRewardController::RollAmount(int32_t a, int32_t b, bool gold) {
    // Accepts the bounds in either order and lifts them to at least 1: 5 and -3 become 1..5.
    int32_t lo = std::max(std::min(a, b), 1);
    const int32_t hi = std::max(std::max(a, b), lo);
    // Integer Range excludes its upper bound, hence to + 1. With a larger range ending at the
    // int32_t maximum that sum would overflow, so the top value itself is given up.
    auto inclusive = [](int32_t from, int32_t to) {
        return to == std::numeric_limits<int32_t>::max() && from < to ? Random().Range(from, to)
                                                                       : Random().Range(from, to + 1);
    };
    if (gold) {
        return inclusive(lo, hi);
    }
    // Rounds the lower bound up and the upper one down to whole thousands, so the result stays in
    // range: 1500..4200 gives 2..4, thus 2000, 3000 or 4000.
    const int32_t kLo = lo / 1000 + (lo % 1000 != 0 ? 1 : 0);
    const int32_t kHi = hi / 1000;
    if (kHi >= kLo) {
        return inclusive(kLo, kHi) * 1000;
    }
    // No whole thousand fits, as in 1200..1800 (2 against 1). The rounded roll may then leave the
    // range: 1200 becomes 1000 and 1600 becomes 2000.
    return RoundSilver(inclusive(lo, hi));
}

int32_t GlobalMapRewardController::RoundSilver(int32_t amount) {
    // Adding 500 before the division rounds halves up: 1499 gives 1000, 1500 gives 2000. The
    // 64-bit sum cannot overflow near the int32_t maximum.
    const int64_t k = (static_cast<int64_t>(amount) + 500) / 1000;
    if (k <= 1) {
        return 1000;
    }
    // Capped at 2147483000, the largest whole thousand an int32_t can hold.
    return static_cast<int32_t>(std::min<int64_t>(k * 1000, std::numeric_limits<int32_t>::max() / 1000 * 1000));
}

void GlobalMapRewardController::SaveRewards() {
    CryptoPlayerPrefs::SetString(kStoreKey, RewardSaveData{state.rewards}.ToJson());
}

// ---- Markers --------------------------------------------------------------------------------------

void GlobalMapRewardController::CreateMarkers() {
    if (state.container == nullptr || !state.container->silverRewardMarkerTemplate ||
        !state.container->goldRewardMarkerTemplate) {
        engine::Log::Warning("GlobalMapRewardController.CreateMarkers: reward marker templates are not assigned.");
        return;
    }
    for (const RewardEntry& entry : state.rewards) {
        CreateMarker(entry);
    }
}

void GlobalMapRewardController::CreateMarker(const RewardEntry& entry) {
    if (state.container == nullptr) {
        return;
    }
    const auto& templ = entry.isGold ? state.container->goldRewardMarkerTemplate
                                     : state.container->silverRewardMarkerTemplate;
    GlobalMapPoint* point = state.container->FindPoint(entry.pointId);
    // An existing marker for the point is kept, so calling this twice for one entry does not stack
    // two.
    if (!templ || point == nullptr || state.markers.contains(entry.pointId)) {
        return;
    }
    engine::InstantiatePlacement placement;
    placement.parent = &point->transform();
    GlobalMapRewardMarker& marker = engine::Instantiate(*templ, placement);
    // Resets whatever local placement the copy took from the template, so it sits exactly on its
    // parent point.
    marker.transform().SetLocalPosition(engine::Vector3::zero);
    marker.transform().SetLocalRotation(engine::Quaternion::identity);
    marker.transform().SetLocalScale(engine::Vector3::one);
    marker.gameObject().SetName("GlobalMapReward_" + entry.pointId);
    marker.gameObject().SetActive(state.markersVisible);
    state.markers[entry.pointId] = engine::Ref<GlobalMapRewardMarker>(marker);
}

// Clears the point of marker components below it, not just the recorded one, so a leftover pickup
// animation copy goes too.
void GlobalMapRewardController::RemoveMarker(GlobalMapPoint& point) {
    state.markers.erase(point.Id());
    for (GlobalMapRewardMarker* marker : point.GetComponentsInChildren<GlobalMapRewardMarker>(true)) {
        marker->gameObject().SetActive(false);
        engine::Destroy(marker->gameObject());
    }
}

// Changes the existing markers only; the map observers set markersVisible alongside, for markers
// made later.
void GlobalMapRewardController::SetMarkersActive(bool active) {
    for (auto& [id, marker] : state.markers) {
        if (marker) {
            marker->gameObject().SetActive(active);
        }
    }
}

void GlobalMapRewardController::OnMapShown() {
    state.markersVisible = true;
    SetMarkersActive(true);
}

void GlobalMapRewardController::OnMapHidden() {
    state.markersVisible = false;
    SetMarkersActive(false);
}

// ---- Collection -----------------------------------------------------------------------------------

bool GlobalMapRewardController::CollectAt(GlobalMapPoint& point) {
    // False means nothing was changed: no pickup here, or no start-up yet. On success the list is
    // one short until Replenish runs.
    const auto found = std::ranges::find_if(state.rewards, [&](const RewardEntry& e) { return e.pointId == point.Id(); });
    if (found == state.rewards.end() || state.context == nullptr) {
        return false;
    }
    GameContext& context = *state.context;
    if (PlayerData* player = context.PlayerData.get()) {
        // The sum is made in 64 bits and capped, so a balance of 2147483000 plus 1000 ends at
        // 2147483647 instead of wrapping.
        const int64_t limit = std::numeric_limits<int32_t>::max();
        if (found->isGold) {
            player->SetGold(static_cast<int32_t>(std::min<int64_t>(int64_t{player->Gold()} + found->amount, limit)));
        } else {
            player->SetSilver(
                static_cast<int32_t>(std::min<int64_t>(int64_t{player->Silver()} + found->amount, limit)));
        }
    }
    // x carries silver and y gold. Read before the erase below, which invalidates found.
    context.LastMapReward = found->isGold ? engine::Vector2Int(0, found->amount) : engine::Vector2Int(found->amount, 0);
    auto claim = HalfCurrencyGrant::Create(context.PlayerData, context.LastMapReward.x, context.LastMapReward.y);
    // Replaces an earlier claim that was not released; when no grant could be created, nothing is
    // pending.
    state.pendingClaim = claim ? std::make_shared<HalfCurrencyGrant>(std::move(*claim)) : nullptr;
    state.pendingPointId = point.Id();
    RemoveMarker(point);
    state.rewards.erase(found);
    SaveRewards();
    return true;
}

// Expects CollectAt to have removed the entry already. Saves even when no new pickup could be
// placed.
void GlobalMapRewardController::Replenish(const std::string& collectedId, const std::string& previousId) {
    std::unordered_set<std::string> excluded{collectedId, previousId};
    const auto n = static_cast<std::size_t>(TargetCount());
    while (state.rewards.size() < n) {
        std::optional<RewardEntry> entry = CreateReward(excluded);
        if (!entry) {
            // With both ids equal, lifting the exclusion would reopen the collected point itself,
            // so the refill stops instead.
            if (collectedId == previousId) {
                break;
            }
            // The point the player came from is only a last resort. Once allowed it stays allowed
            // for the remaining rounds.
            excluded.erase(previousId);
            entry = CreateReward(excluded);
            if (!entry) {
                break;
            }
        }
        state.rewards.push_back(*entry);
        CreateMarker(*entry);
    }
    SaveRewards();
}

// ---- Popup ----------------------------------------------------------------------------------------

std::shared_ptr<HalfCurrencyGrant> GlobalMapRewardController::PendingRewardClaim() {
    return state.pendingClaim;
}

const std::string& GlobalMapRewardController::PendingRewardPointId() { return state.pendingPointId; }

// Compares addresses, so a popup releasing an older grant cannot clear the claim of a newer
// pickup.
void GlobalMapRewardController::ReleaseRewardClaim(const CurrencyGrant* grant) {
    if (grant != nullptr && grant == state.pendingClaim.get()) {
        state.pendingClaim.reset();
        state.pendingPointId.clear();
    }
}

// The copy is active at once and is not entered in state.markers, so showing or hiding the map
// does not switch it. The list entry is gone by now, so its colour comes from the claim's gold
// amount.
GlobalMapRewardMarker* GlobalMapRewardController::InstantiateCollectedMarker() {
    if (!state.pendingClaim || state.container == nullptr) {
        return nullptr;
    }
    GlobalMapPoint* point = state.container->FindPoint(state.pendingPointId);
    const auto& templ = state.pendingClaim->Amounts().y > 0 ? state.container->goldRewardMarkerTemplate
                                                            : state.container->silverRewardMarkerTemplate;
    if (point == nullptr || !templ) {
        return nullptr;
    }
    engine::InstantiatePlacement placement;
    placement.parent = &point->transform();
    GlobalMapRewardMarker& marker = engine::Instantiate(*templ, placement);
    marker.transform().SetLocalPosition(engine::Vector3::zero);
    marker.transform().SetLocalRotation(engine::Quaternion::identity);
    marker.transform().SetLocalScale(engine::Vector3::one);
    marker.gameObject().SetActive(true);
    return &marker;
}

bool GlobalMapRewardController::RewardPopupOpen() { return state.popupOpen; }
void GlobalMapRewardController::SetRewardPopupOpen(bool open) { state.popupOpen = open; }

const std::vector<RewardEntry>& GlobalMapRewardController::Rewards() { return state.rewards; }
const std::unordered_set<std::string>& GlobalMapRewardController::ReachablePointIds() { return state.reachable; }
const std::map<std::string, engine::Ref<GlobalMapRewardMarker>>& GlobalMapRewardController::Markers() {
    return state.markers;
}

engine::RandomGenerator& GlobalMapRewardController::Random() {
    if (!generator) {
        // Seeded from the engine's shared generator on first use, with 1 as the lowest seed.
        generator.emplace(engine::Random::Range(1, std::numeric_limits<int32_t>::max()));
    }
    return *generator;
}

// Dropping the generator as well makes the next draw start from a new seed.
void GlobalMapRewardController::ResetForTests() {
    state = RewardState{};
    generator.reset();
}

}  // namespace zephrin
