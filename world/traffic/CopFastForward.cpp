/*
 * Keeps a deadline for each registered police car and settles what happens when the fast-forward
 * message names one. An intact car before its deadline runs the jump that came with the message; a
 * wrecked or expired one leaves the list, goes to the finished callback and starts a timer that
 * ends in the respawn callback. Deadlines are compared only when a message arrives, so time
 * running out removes no car by itself.
 */
#include "world/traffic/CopFastForward.h"

#include "ai/AICarController.h"
#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "core/messages/DataRouter.h"
#include "engine/random/Random.h"
#include "engine/scene/Component.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace zephrin {

CopFastForward::CopFastForward(const CopSettings& copSettings, engine::Ref<engine::Component> taskHost,
                               CopFinished finished, Respawn respawn)
    : settings(copSettings),
      host(std::move(taskHost)),
      onCopFinished(std::move(finished)),
      onRespawn(std::move(respawn)) {
    DataRouter::Subscribe(DataType::Race_Cop_FastForward,
                          ObserverCallback::Bind<&CopFastForward::HandleFastForward>(this));
}

// The subscription and the timer coroutines both use this object, so both must end before its
// members go.
CopFastForward::~CopFastForward() {
    DataRouter::Unsubscribe(DataType::Race_Cop_FastForward,
                            ObserverCallback::Bind<&CopFastForward::HandleFastForward>(this));
    Clear();
}

// Registering a known car again moves its deadline instead of adding a second entry: at time 100
// with a delay of 60 it becomes 160.
void CopFastForward::Register(AICarController& ai) {
    const float until = engine::Time::time() + settings.despawnDelay;
    for (auto& [car, time] : despawnTimes) {
        if (car.Get() == &ai) {
            time = until;
            return;
        }
    }
    despawnTimes.emplace_back(engine::Ref<AICarController>(ai), until);
}

void CopFastForward::Clear() {
    despawnTimes.clear();
    if (engine::Component* taskHost = host.Get()) {
        for (const auto& [key, timer] : respawnTimers) {
            taskHost->StopTask(timer);
        }
    }
    respawnTimers.clear();
}

bool CopFastForward::TryGetDespawnTime(const AICarController& ai, float& time) const {
    for (const auto& [car, until] : despawnTimes) {
        if (car.Get() == &ai) {
            time = until;
            return true;
        }
    }
    return false;
}

void CopFastForward::HandleFastForward() {
    const auto request = DataRouter::GetData<CopFastForwardRequest>(DataType::Race_Cop_FastForward);
    AICarController* ai = request.ai.Get();
    // The null test keeps a request without a car from matching an entry whose own car is already
    // gone.
    const auto entry = std::find_if(despawnTimes.begin(), despawnTimes.end(),
                                    [ai](const auto& item) { return ai != nullptr && item.first.Get() == ai; });
    if (entry == despawnTimes.end()) {
        return;  // not a live police car of this race
    }
    if (!IsWrecked(*ai) && engine::Time::time() < entry->second) {
        if (request.respawnAhead) {
            request.respawnAhead();
        }
        return;
    }
    // Removed before the callbacks run, so they may register or clear cars without upsetting this
    // iterator.
    despawnTimes.erase(entry);
    if (onCopFinished) {
        onCopFinished(*ai);
    }
    const int32_t key = nextTimerKey++;
    const float delaySec = engine::Random::Range(settings.respawnDelay.x, settings.respawnDelay.y);
    if (engine::Component* taskHost = host.Get()) {
        const engine::TaskHandle timer = taskHost->StartTask(RespawnTimerRoutine(key, delaySec), "CopRespawnTimer");
        // A routine that has already finished has erased its key; storing its handle now would
        // count a respawn that is no longer pending.
        if (timer.IsRunning()) {
            respawnTimers[key] = timer;
        }
    }
}

engine::Task CopFastForward::RespawnTimerRoutine(int32_t key, float delaySec) {
    co_await engine::WaitForSeconds{delaySec};
    respawnTimers.erase(key);
    if (onRespawn) {
        onRespawn();
    }
}

bool CopFastForward::IsWrecked(const AICarController& ai) {
    const CarController* car = ai.GetComponent<CarController>();
    const CarCrashDamage* damage = car != nullptr ? car->CrashDamage() : nullptr;
    if (damage == nullptr) {
        damage = ai.GetComponent<CarCrashDamage>();
    }
    return damage != nullptr && damage->IsWrecked();
}

}  // namespace zephrin
