/*
 * Keeps a fixed set of spark effects in one static state and lends them out by slot index.
 * Initialize fills the slots and the free queue, Spawn takes a slot from the front for a vehicle,
 * and the effect's stop callback hands it back through Release. Reset and ReleaseVehicle take
 * slots back early, the first for everyone and the second for one vehicle. The busy flags tie
 * these paths together: a stop callback for a slot that is already free is ignored.
 */
#include "world/traffic/TrafficCollisionSparks.h"

#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "replay/ReplaySoundEvents.h"
#include "world/sky/ParticleSystemCallbacks.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace zephrin {

namespace {

// The vectors slots and busy share one index, the slot number, which is also what freeSlots holds
// and what slotOwners is keyed by. The map carCounts is keyed by vehicle id instead. An entry in
// slotOwners outlives its spark and is overwritten at the slot's next use, so it means something
// only while the slot is busy.
struct SparksState {
    engine::Ref<engine::GameObject> templateObject;
    int32_t poolSize = 0;
    int32_t perCarLimit = 0;
    std::vector<engine::Ref<ParticleSystemCallbacks>> slots;
    /// A slot is busy from its spawn until it is given back, so it is never queued twice.
    std::vector<bool> busy;
    std::deque<int32_t> freeSlots;
    std::map<int32_t, int32_t> carCounts;
    std::map<int32_t, int32_t> slotOwners;
    bool subscribed = false;
};

SparksState& State() {
    static SparksState state;
    return state;
}

/// The built-in spark: a quarter-second burst of short-lived particles, emission off until used.
engine::GameObject& DefaultTemplate(const std::string& name) {
    engine::GameObject& spark = engine::GameObject::CreateTemplate(name.empty() ? "TrafficCollisionSparks" : name);
    auto& particles = spark.AddComponent<engine::ParticleSystem>();
    particles.playOnAwake = false;
    particles.looping = false;
    // At 120 particles a second, 0.25 s of emission gives about 30 particles, and the last of them
    // live 0.35 s beyond it.
    particles.duration = 0.25f;
    particles.startLifetime = 0.35f;
    particles.rateOverTime = 120.0f;
    particles.startSize = 0.08f;
    particles.startColor = engine::Color(1.0f, 0.75f, 0.3f, 1.0f);
    // Initialize rejects a copy without this component, since its stop callback is what returns a
    // slot to the pool.
    spark.AddComponent<ParticleSystemCallbacks>();
    return spark;
}

void Quiet(engine::ParticleSystem& particles) {
    particles.Stop(true);
    particles.emissionEnabled = false;
}

// Leaves carCounts and slotOwners alone. Callers adjust the vehicle's count themselves, and
// ReleaseVehicle can call this while it iterates over slotOwners.
void GiveBack(int32_t slot) {
    SparksState& state = State();
    state.busy[static_cast<std::size_t>(slot)] = false;
    state.freeSlots.push_back(slot);
}

// Runs when an effect reports that it has stopped. The count is lowered only if the vehicle still
// has one above zero, so it cannot go negative.
void Release(int32_t slot) {
    SparksState& state = State();
    if (slot < 0 || slot >= static_cast<int32_t>(state.busy.size()) || !state.busy[static_cast<std::size_t>(slot)]) {
        return;  // stopped by a reset or with its vehicle: already free
    }
    auto owner = state.slotOwners.find(slot);
    if (owner != state.slotOwners.end()) {
        auto count = state.carCounts.find(owner->second);
        if (count != state.carCounts.end() && count->second > 0) {
            --count->second;
        }
    }
    GiveBack(slot);
}

void ResetHandler() { TrafficCollisionSparks::Reset(); }

// The flag keeps a second Initialize from subscribing the handler again; only ResetForTests clears
// it.
void Subscribe() {
    SparksState& state = State();
    if (state.subscribed) {
        return;
    }
    state.subscribed = true;
    for (DataType key :
         {DataType::StateMenuExiting_Activated, DataType::StateRaceExiting_Activated, DataType::StateRaceRestart_Activated}) {
        DataRouter::Subscribe(key, ObserverCallback::Bind<&ResetHandler>());
    }
}

/// The next free slot whose effect still exists (slots destroyed from outside are dropped).
int32_t TakeFreeSlot() {
    SparksState& state = State();
    while (!state.freeSlots.empty()) {
        const int32_t slot = state.freeSlots.front();
        state.freeSlots.pop_front();
        ParticleSystemCallbacks* effect = state.slots[static_cast<std::size_t>(slot)].Get();
        if (effect != nullptr && effect->particleSystem() != nullptr) {
            return slot;
        }
        state.busy[static_cast<std::size_t>(slot)] = true;  // lost for good
    }
    return -1;
}

}  // namespace

engine::Task TrafficCollisionSparks::Initialize(const Traffic& settings) {
    return Initialize(settings, DefaultTemplate(settings.collisionParticlesTemplate));
}

engine::Task TrafficCollisionSparks::Initialize(const Traffic& settings, const engine::GameObject& templateObject) {
    SparksState& state = State();
    state.templateObject = engine::Ref<engine::GameObject>(const_cast<engine::GameObject&>(templateObject));
    state.poolSize = std::max(settings.collisionParticlesPoolSize, 0);
    state.perCarLimit = settings.particleSystemsPerCar;
    state.slots.assign(static_cast<std::size_t>(state.poolSize), {});
    state.busy.assign(static_cast<std::size_t>(state.poolSize), false);
    state.freeSlots.clear();
    for (int32_t i = 0; i < state.poolSize; ++i) {
        // Tested on every round because other code runs during the pauses below, and the template
        // may be destroyed meanwhile. The pool then keeps the copies made so far.
        if (!state.templateObject) {
            break;
        }
        engine::GameObject& copy = engine::Instantiate(*state.templateObject);
        engine::DontDestroyOnLoad(copy);
        auto* effect = copy.GetComponent<ParticleSystemCallbacks>();
        if (effect == nullptr || effect->particleSystem() == nullptr) {
            engine::Log::Error("TrafficCollisionSparks.Initialize: " + copy.name() + " has no particle system callbacks");
            engine::Destroy(copy);
            // All copies come from the same template, so the rest would lack the component too.
            break;
        }
        Quiet(*effect->particleSystem());
        state.slots[static_cast<std::size_t>(i)] = engine::Ref<ParticleSystemCallbacks>(effect);
        state.freeSlots.push_back(i);
        // Captures the slot number by value, as the callback runs long after this loop has moved
        // on.
        effect->onParticleSystemStopped = [i](ParticleSystemCallbacks&) { Release(i); };
        // The first pause comes right after slot 0. A pool of 25 pauses after slots 0, 10 and 20.
        if (i % 10 == 0) {
            co_await engine::NextFrame{};
        }
    }
    state.carCounts.clear();
    state.slotOwners.clear();
    Subscribe();
}

// With a limit of 2, a vehicle's first two hits raise its count to 1 and 2, and a third is dropped
// until Release lowers the count again.
void TrafficCollisionSparks::Spawn(int32_t vehicleId, const engine::Collision& collision) {
    SparksState& state = State();
    if (state.freeSlots.empty()) {
        return;
    }
    auto count = state.carCounts.find(vehicleId);
    if (count != state.carCounts.end() && count->second >= state.perCarLimit) {
        return;
    }
    // Can fail although the queue was not empty, when the effects of all queued slots are gone.
    // The count is raised only after this, so a failed attempt does not use up the vehicle's
    // allowance.
    const int32_t slot = TakeFreeSlot();
    if (slot < 0) {
        return;
    }
    if (count == state.carCounts.end()) {
        state.carCounts.emplace(vehicleId, 1);  // the first spark of a vehicle always plays
    } else {
        ++count->second;
    }
    ParticleSystemCallbacks& effect = *state.slots[static_cast<std::size_t>(slot)];
    if (collision.contactCount() > 0) {
        effect.trans().SetPosition(collision.GetContact(0).point);
    }
    engine::ParticleSystem& particles = *effect.particleSystem();
    // Quiet switched emission off when the slot was last stopped or first made, so Play alone
    // would show nothing.
    particles.emissionEnabled = true;
    particles.Play();
    if (state.templateObject) {
        ReplaySoundEvents::RecordParticles(*state.templateObject, particles);
    }
    state.busy[static_cast<std::size_t>(slot)] = true;
    state.slotOwners[slot] = vehicleId;
}

// Rebuilds the free queue from scratch in slot order, leaving out slots whose effect no longer
// exists.
void TrafficCollisionSparks::Reset() {
    SparksState& state = State();
    state.carCounts.clear();
    state.slotOwners.clear();
    state.freeSlots.clear();
    for (std::size_t i = 0; i < state.slots.size(); ++i) {
        // Cleared before the effect is stopped, so that a stop callback caused by Quiet finds the
        // slot free and does not queue it a second time.
        state.busy[i] = false;
        if (ParticleSystemCallbacks* effect = state.slots[i].Get(); effect && effect->particleSystem()) {
            Quiet(*effect->particleSystem());
            state.freeSlots.push_back(static_cast<int32_t>(i));
        }
    }
}

void TrafficCollisionSparks::ReleaseVehicle(int32_t vehicleId) {
    SparksState& state = State();
    for (const auto& [slot, owner] : state.slotOwners) {
        // An owner entry may be left from a finished spark. If slot 3 last served this vehicle but
        // is free again, it is already queued and must be skipped.
        if (owner != vehicleId || !state.busy[static_cast<std::size_t>(slot)]) {
            continue;
        }
        if (ParticleSystemCallbacks* effect = state.slots[static_cast<std::size_t>(slot)].Get();
            effect && effect->particleSystem()) {
            Quiet(*effect->particleSystem());
        }
        GiveBack(slot);
    }
    // Dropping the whole entry replaces lowering the count slot by slot; the vehicle's next spark
    // starts again at 1.
    state.carCounts.erase(vehicleId);
}

int32_t TrafficCollisionSparks::FreeSlotCount() { return static_cast<int32_t>(State().freeSlots.size()); }

int32_t TrafficCollisionSparks::PlayingCount(int32_t vehicleId) {
    auto found = State().carCounts.find(vehicleId);
    return found == State().carCounts.end() ? 0 : found->second;
}

// Null for an index outside the pool, and also for a slot that was never filled.
ParticleSystemCallbacks* TrafficCollisionSparks::Slot(int32_t index) {
    const SparksState& state = State();
    return index >= 0 && index < static_cast<int32_t>(state.slots.size()) ? state.slots[static_cast<std::size_t>(index)].Get()
                                                                          : nullptr;
}

void TrafficCollisionSparks::ResetForTests() {
    SparksState& state = State();
    for (auto& slot : state.slots) {
        if (ParticleSystemCallbacks* effect = slot.Get()) {
            engine::Destroy(effect->gameObject());
        }
    }
    if (state.subscribed) {
        for (DataType key : {DataType::StateMenuExiting_Activated, DataType::StateRaceExiting_Activated,
                             DataType::StateRaceRestart_Activated}) {
            DataRouter::Unsubscribe(key, ObserverCallback::Bind<&ResetHandler>());
        }
    }
    // Also clears the subscribed flag, so a later Initialize subscribes again.
    state = SparksState{};
}

}  // namespace zephrin
