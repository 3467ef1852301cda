#pragma once

#include "data/settings_records/DesignerSettings.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace engine {
class Component;
}

namespace zephrin {

class AICarController;

/// The payload of Race_Cop_FastForward: a police car that fell back to the start of the generated
/// road, and its driver's own jump ahead of the player.
struct CopFastForwardRequest {
    engine::Ref<AICarController> ai;
    std::function<void()> respawnAhead;
};

/// Decides what a police car that fell behind does: while young and intact it jumps ahead again;
/// once its lifetime is over, or when it is wrecked, it is handed back for despawning and a
/// replacement is called for after a random respawn delay.
class CopFastForward {
public:
    using CopFinished = std::function<void(AICarController&)>;
    using Respawn = std::function<void()>;

    /// Subscribes Race_Cop_FastForward for the object's whole life.
    CopFastForward(const CopSettings& settings, engine::Ref<engine::Component> host, CopFinished onCopFinished,
                   Respawn onRespawn);
    ~CopFastForward();
    CopFastForward(const CopFastForward&) = delete;
    CopFastForward& operator=(const CopFastForward&) = delete;

    /// The car's lifetime ends `despawnDelay` seconds of game time from now.
    void Register(AICarController& ai);
    /// Forgets every police car and cancels the pending respawns.
    void Clear();

    /// The game time (scaled seconds) at which the car's lifetime ends; false for an unknown car.
    bool TryGetDespawnTime(const AICarController& ai, float& time) const;
    std::size_t PendingRespawns() const { return respawnTimers.size(); }

private:
    void HandleFastForward();
    engine::Task RespawnTimerRoutine(int32_t key, float delaySec);
    static bool IsWrecked(const AICarController& ai);

    CopSettings settings;
    engine::Ref<engine::Component> host;
    CopFinished onCopFinished;
    Respawn onRespawn;
    std::map<int32_t, engine::TaskHandle> respawnTimers;
    int32_t nextTimerKey = 0;
    /// Registered police cars with the game time at which each one's lifetime ends.
    std::vector<std::pair<engine::Ref<AICarController>, float>> despawnTimes;
};

}  // namespace zephrin
