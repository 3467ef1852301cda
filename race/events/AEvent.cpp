/*
 * Keeps the progress of one event in memory and writes its changes to the player prefs through the
 * setters, so a later Load can restore it. A derived kind's constructor calls Initialize, which
 * either loads the stored state or resets it and rolls a special car from the fresh race seed.
 * After a race, the kind passes its result to ApplyRankedResult or ApplyGoalResult, which move the
 * event out of Active and set the reward. The attempt count is not touched there, so it has to be
 * current before a result is applied.
 */
#include "race/events/AEvent.h"

#include "core/messages/DataRouter.h"
#include "data/gamedata/OpponentRecords.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/random/RandomGenerator.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <utility>

namespace zephrin {

namespace {

// A function-local static is built on first use, so a source can be set without depending on the
// initialization order of other globals.
AEvent::IdentifierSource& IdentifierSlot() {
    static AEvent::IdentifierSource source;
    return source;
}

std::array<uint32_t, 4> RandomIdentifier() {
    std::random_device device;
    return {device(), device(), device(), device()};
}

// Strips whitespace at both ends and keeps it inside: " a b\n" becomes "a b". Empty or all-blank
// text gives an empty string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n\v\f");
    return text.substr(first, last - first + 1);
}

// A float reward component as currency: truncated toward zero.
int32_t Currency(float value) { return static_cast<int32_t>(value); }

}  // namespace

AEvent::AEvent(int32_t eventIndex, std::shared_ptr<EventSettings> eventSettings)
    : index(eventIndex), settings(std::move(eventSettings)) {}

// A load ignores both special-car flags, because the stored index decides. On the other path
// noSpecialCar wins over forceSpecialCar.
void AEvent::Initialize(bool load, bool forceSpecialCar, bool noSpecialCar) {
    specialCarIndex = -1;
    if (load) {
        Load();
        return;
    }
    Reset();
    if (!noSpecialCar) {
        GenerateSpecialCar(forceSpecialCar);
    }
}

std::string AEvent::Key(std::string_view name, int32_t eventIndex) {
    return std::string(name) + std::to_string(eventIndex);
}

// The shared defaults live for the whole program, so the returned reference stays valid for events
// without settings.
const EventSettings& AEvent::Settings() const {
    static const EventSettings defaults;
    return settings ? *settings : defaults;
}

void AEvent::StoreInt(std::string_view name, int32_t value) const { CryptoPlayerPrefs::SetInt(Key(name), value); }

int32_t AEvent::ReadInt(std::string_view name, int32_t defaultValue) const {
    return CryptoPlayerPrefs::GetInt(Key(name), defaultValue);
}

void AEvent::Load() {
    attempts = ReadInt("E_Attempts", 0);
    rewardSilver = ReadInt("E_Silver", 0);
    rewardGold = ReadInt("E_Gold", 0);
    state = static_cast<State>(ReadInt("E_State", 0));
    raceSeed = ReadInt("E_RaceSeed", 0);
    // RaceSeedFrom never yields 0, so 0 can only mean that no seed was stored. The replacement is
    // stored at once and the next load finds the same one.
    if (raceSeed == 0) {
        NewRaceSeed();
    }
    specialCarIndex = ReadInt("E_Car", -1);
    if (specialCarIndex < 0) {
        return;
    }
    const std::shared_ptr<OpponentsPoolData> pool = SpecialCarPool();
    if (pool == nullptr) {
        engine::Log::Error("AEvent.Load: cars == null");
        specialCarIndex = -1;
        return;
    }
    const auto at = static_cast<std::size_t>(specialCarIndex);
    specialCarId = Trimmed(pool->OpponentsCarId.at(at));
    specialCarTuning = pool->OpponentTuning.at(at);
    specialCarPaint = pool->OpponentPaint.at(at);
}

void AEvent::Reset() {
    SetAttempts(0);
    SetRewardSilver(0);
    SetRewardGold(0);
    // Not announced: a reset also runs during construction, when no shared pointer holds the event
    // yet and the message would carry an empty handle.
    SetState(State::Active, false);
    // Must come before GenerateSpecialCar, which seeds its generator with this value.
    NewRaceSeed();
    specialCarIndex = -1;
    StoreInt("E_Car", -1);
}

bool AEvent::TryGetRanks(const std::vector<std::string>*& names, const std::vector<engine::Vector2>*& rewards,
                         const std::vector<int32_t>*& thresholds) const {
    names = nullptr;
    rewards = nullptr;
    thresholds = nullptr;
    return false;
}

bool AEvent::TryGetGoal(std::string& text, engine::Vector2Int& reward) const {
    text.clear();
    reward = engine::Vector2Int(0, 0);
    return false;
}

void AEvent::AddAttempt() {
    if (attempts < MaxAttempts()) {
        SetAttempts(attempts + 1);
    }
}

// The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when its
// bounds are reversed. With a maximum of 3, a stored 5 shows as 3.
int32_t AEvent::AttemptsUsed() const { return std::clamp(attempts, 0, std::max(0, MaxAttempts())); }

int32_t AEvent::AttemptsUsedBeforeCurrent() const {
    return std::clamp(attempts - 1, 0, std::max(0, MaxAttempts()));
}

bool AEvent::TryGetSpecialCar(std::string& carKey, std::string& tuning, std::string& paint) const {
    if (!HasSpecialCar()) {
        carKey.clear();
        tuning.clear();
        paint.clear();
        return false;
    }
    carKey = specialCarId;
    tuning = specialCarTuning;
    paint = specialCarPaint;
    return true;
}

void AEvent::SetAttempts(int32_t value) {
    attempts = value;
    StoreInt("E_Attempts", value);
}

void AEvent::SetRewardSilver(int32_t value) {
    rewardSilver = value;
    StoreInt("E_Silver", value);
}

void AEvent::SetRewardGold(int32_t value) {
    rewardGold = value;
    StoreInt("E_Gold", value);
}

void AEvent::SetState(State value, bool announce) {
    state = value;
    StoreInt("E_State", static_cast<int32_t>(value));
    if (announce) {
        // Locking the weak pointer yields an empty handle for an unowned event, where
        // shared_from_this would throw.
        DataRouter::Publish(DataType::Events_Event_StateUpdate, weak_from_this().lock());
    }
}

int32_t AEvent::RaceSeedFrom(const std::array<uint32_t, 4>& identifier) {
    // The identifier's hash: its four words folded together.
    const uint32_t hash = identifier[0] ^ identifier[1] ^ identifier[2] ^ identifier[3];
    // Dropping the top bit keeps the seed non-negative as int32_t. Words 0x80000005, 0, 0, 0 give
    // 5; four equal words cancel to 0 and give 1.
    const auto seed = static_cast<int32_t>(hash & 0x7fffffffu);
    return seed == 0 ? 1 : seed;
}

void AEvent::SetIdentifierSource(IdentifierSource source) { IdentifierSlot() = std::move(source); }

void AEvent::NewRaceSeed() {
    const IdentifierSource& source = IdentifierSlot();
    raceSeed = RaceSeedFrom(source ? source() : RandomIdentifier());
    StoreInt("E_RaceSeed", raceSeed);
}

void AEvent::GenerateSpecialCar(bool force) {
    const std::shared_ptr<OpponentsPoolData> pool = SpecialCarPool();
    if (pool == nullptr) {
        return;
    }
    const auto& cars = pool->OpponentsCarId;
    if (cars.empty()) {
        engine::Log::Error("AEvent.GenerateSpecialCar: Count == 0");
        return;
    }
    // Seeding from raceSeed makes the roll repeatable: the same seed, pool, chance and force flag
    // pick the same car. A forced roll skips the chance draw, so it can pick another car than an
    // unforced one with that seed.
    engine::RandomGenerator random(raceSeed);
    if (!force) {
        const engine::Vector2Int chance = Settings().specialCarChance;
        const int32_t lo = std::min(chance.x, chance.y);
        const int32_t hi = std::max(chance.x, chance.y);
        // The upper bound of Range is exclusive, hence hi + 1. A chance of (-3, 1) rolls -3 to 1,
        // and only the 1 brings a car; equal bounds use their value without a draw.
        const int32_t roll = lo == hi ? lo : random.Range(lo, hi + 1);
        if (roll <= 0) {
            return;
        }
    }
    specialCarIndex = random.Range(0, static_cast<int32_t>(cars.size()));
    StoreInt("E_Car", specialCarIndex);
    const auto at = static_cast<std::size_t>(specialCarIndex);
    specialCarId = Trimmed(cars[at]);
    // The tuning and paint lists may be shorter than the car list; a missing entry becomes empty
    // text.
    specialCarTuning = at < pool->OpponentTuning.size() ? pool->OpponentTuning[at] : std::string();
    specialCarPaint = at < pool->OpponentPaint.size() ? pool->OpponentPaint[at] : std::string();
}

// Best score and best rank only ever rise, and each is stored separately, so a better score within
// the same rank is still kept.
void AEvent::ApplyRankedResult(int32_t& rank, int32_t& best, std::string_view bestName, int32_t score,
                               int32_t rankIdx, const std::vector<std::string>& rankNames,
                               const std::vector<engine::Vector2>& rankRewards) {
    if (score > best) {
        best = score;
        StoreInt(bestName, best);
    }
    if (rankIdx > rank) {
        rank = rankIdx;
        StoreInt("E_Rank", rank);
        // A closed event still records a better rank, but its state and reward stay as they are.
        if (!IsActive()) {
            return;
        }
        // Ranks count from 0, so with three names reaching rank 2 completes the event even if
        // attempts remain.
        if (static_cast<int32_t>(rankNames.size()) == rank + 1) {
            SetState(State::Completed, true);
        }
        // The reward of the new rank replaces the earlier one instead of adding to it: 500 silver
        // followed by 800 leaves 800.
        if (static_cast<std::size_t>(rank) < rankRewards.size()) {
            const engine::Vector2 reward = rankRewards[static_cast<std::size_t>(rank)];
            if (reward.x > 0.0f) {
                SetRewardSilver(Currency(reward.x));
            }
            if (reward.y > 0.0f) {
                SetRewardGold(Currency(reward.y));
            }
        }
    }
    // Once the attempts are used up, any rank reached, even 0, counts as completed; -1 means none
    // was reached and fails the event.
    if (IsOutOfAttempts() && state != State::Completed) {
        SetState(rank < 0 ? State::Failed : State::Completed, true);
    }
}

// Closes an event without a new result. The active check keeps a closed one from being announced
// again.
void AEvent::CloseRankedIfOutOfAttempts(int32_t rank) {
    if (IsOutOfAttempts() && IsActive()) {
        SetState(rank < 0 ? State::Failed : State::Completed, true);
    }
}

// Compares after the same truncation used when storing, so a reward of 250.9 matches a stored 250.
// Searching from the end returns the later of equal rewards.
int32_t AEvent::RankOfStoredReward(const std::vector<engine::Vector2>& rankRewards) const {
    if (rewardSilver <= 0 && rewardGold <= 0) {
        return -1;
    }
    for (auto i = static_cast<int32_t>(rankRewards.size()) - 1; i >= 0; --i) {
        const engine::Vector2 reward = rankRewards[static_cast<std::size_t>(i)];
        if (Currency(reward.x) == rewardSilver && Currency(reward.y) == rewardGold) {
            return i;
        }
    }
    return -1;
}

// The win is checked first, so winning on the last attempt completes the event. A loss with
// attempts left changes nothing.
void AEvent::ApplyGoalResult(bool won, engine::Vector2 reward) {
    if (!IsActive()) {
        return;
    }
    if (won) {
        SetState(State::Completed, true);
        if (reward.x > 0.0f) {
            SetRewardSilver(Currency(reward.x));
        }
        if (reward.y > 0.0f) {
            SetRewardGold(Currency(reward.y));
        }
    } else if (IsOutOfAttempts()) {
        SetState(State::Failed, true);
    }
}

void AEvent::CloseGoalIfOutOfAttempts() {
    if (state != State::Failed && state != State::Completed && IsOutOfAttempts()) {
        SetState(State::Failed, true);
    }
}

}  // namespace zephrin
