#pragma once

#include "core/messages/RaceType.h"
#include "engine/math/Vector2Int.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

class EventSettings;
class GameDataRecord;
class OpponentsPoolData;

/// One race of the events screen: a level of one race kind with limited attempts, a goal, a reward,
/// a road seed of its own and perhaps a special car the player must drive. Every change of its
/// state is stored at once under the event's index ("E_Attempts3" and so on).
class AEvent : public std::enable_shared_from_this<AEvent> {
public:
    enum class State : int32_t { Active = 0, Failed = 1, Completed = 2 };
    /// The 128 random bits a new race seed is hashed from.
    using IdentifierSource = std::function<std::array<uint32_t, 4>()>;

    virtual ~AEvent() = default;

    int32_t index = 0;
    std::shared_ptr<EventSettings> settings;
    int32_t attempts = 0;
    int32_t rewardSilver = 0;
    int32_t rewardGold = 0;
    State state = State::Active;
    /// Into the special-car pool's lists; -1 none.
    int32_t specialCarIndex = -1;
    std::string specialCarId;
    std::string specialCarTuning;
    std::string specialCarPaint;
    /// The road seed of the event's races, 1..2^31-1 once the event exists.
    int32_t raceSeed = 0;

    virtual int32_t SpriteIndex() const = 0;
    virtual int32_t SpriteBackIndex() const = 0;
    virtual RaceType EventRaceType() const = 0;
    virtual std::string LevelKey() const = 0;
    virtual std::string Name() const = 0;
    virtual void CloseIfOutOfAttempts() = 0;
    virtual int32_t MaxAttempts() const = 0;
    virtual std::shared_ptr<OpponentsPoolData> SpecialCarPool() const = 0;
    /// Reads the stored state. Throws std::out_of_range for a stored special car outside its pool,
    /// which ends the load of the whole list.
    virtual void Load();
    /// A fresh state (no attempts, no reward, active, a new seed, no special car), stored.
    virtual void Reset();
    virtual bool TryGetRanks(const std::vector<std::string>*& names, const std::vector<engine::Vector2>*& rewards,
                             const std::vector<int32_t>*& thresholds) const;
    virtual bool TryGetGoal(std::string& text, engine::Vector2Int& reward) const;
    /// Appended to rank thresholds on the card (" DP", " M").
    virtual std::string GoalUnit() const { return {}; }
    /// The rank whose reward is the stored reward, the later of equal ones; -1 none.
    virtual int32_t RewardRankIndex() const { return -1; }
    /// The event is thrown away by a new generation.
    virtual void Discard() {}

    void AddAttempt();
    bool IsOutOfAttempts() const { return attempts >= MaxAttempts(); }
    bool HasAttemptsLeft() const { return attempts < MaxAttempts(); }
    /// Attempts clamped to 0..MaxAttempts, for the cards and result screens.
    int32_t AttemptsUsed() const;
    /// The attempt being raced shown as the next one: attempts - 1 clamped to 0..MaxAttempts.
    int32_t AttemptsUsedBeforeCurrent() const;
    bool IsActive() const { return state == State::Active; }
    State CurrentState() const { return state; }
    bool HasSpecialCar() const { return specialCarIndex >= 0; }
    /// The special car's key, tuning and paint texts and true; three empty texts and false without one.
    bool TryGetSpecialCar(std::string& carKey, std::string& tuning, std::string& paint) const;
    void SetAttempts(int32_t value);
    void SetRewardSilver(int32_t value);
    void SetRewardGold(int32_t value);
    /// Stores the state; announce publishes `Events_Event_StateUpdate` with the event (an empty
    /// handle for an event that no shared pointer holds).
    void SetState(State value, bool announce);
    /// Draws and stores a new road seed, never 0.
    void NewRaceSeed();
    /// Rolls the special car from the event's own seed (always one when forced) and stores it.
    void GenerateSpecialCar(bool force);

    /// The stored key of a field of the event at `eventIndex`: the name followed by the index.
    static std::string Key(std::string_view name, int32_t eventIndex);
    /// The low 31 bits of a hash of 128 random bits, 1 for 0.
    static int32_t RaceSeedFrom(const std::array<uint32_t, 4>& identifier);
    /// Tests make the seeds repeatable; an empty source restores the random one.
    static void SetIdentifierSource(IdentifierSource source);

protected:
    AEvent() = default;
    AEvent(int32_t eventIndex, std::shared_ptr<EventSettings> eventSettings);
    /// Runs Load, or Reset and the special-car roll; called by each kind's constructor once its
    /// level is in place, since both reach the kind's own operations.
    void Initialize(bool load, bool forceSpecialCar, bool noSpecialCar);
    std::string Key(std::string_view name) const { return Key(name, index); }
    /// The settings, or the designer defaults for an event built without them.
    const EventSettings& Settings() const;
    void StoreInt(std::string_view name, int32_t value) const;
    int32_t ReadInt(std::string_view name, int32_t defaultValue) const;

    // The rules shared by the ranked kinds (drift, endurance): rank is the kind's best rank, best
    // its best score stored under bestName.
    void ApplyRankedResult(int32_t& rank, int32_t& best, std::string_view bestName, int32_t score, int32_t rankIdx,
                           const std::vector<std::string>& rankNames, const std::vector<engine::Vector2>& rankRewards);
    void CloseRankedIfOutOfAttempts(int32_t rank);
    int32_t RankOfStoredReward(const std::vector<engine::Vector2>& rankRewards) const;
    // The rules shared by the goal kinds (opponent race, tandem): only a win completes them.
    void ApplyGoalResult(bool won, engine::Vector2 reward);
    void CloseGoalIfOutOfAttempts();
};

}  // namespace zephrin
