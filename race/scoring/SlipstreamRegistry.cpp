#include "race/scoring/SlipstreamRegistry.h"

#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace zephrin {

namespace {

struct StreamPair {
    engine::Ref<engine::ParticleSystem> right;
    engine::Ref<engine::ParticleSystem> left;
};

/// A leader's pair (-1 when none was free) and how many cars follow it now.
struct LeaderEntry {
    int32_t pair = -1;
    int32_t followers = 0;
};

struct RegistryState {
    std::string templateName;
    std::vector<StreamPair> pool;
    std::deque<int32_t> free;
    std::map<int32_t, LeaderEntry> byLeader;
};

RegistryState state;

engine::Ref<engine::ParticleSystem> MakeStream(const std::string& name) {
    engine::GameObject& object = engine::GameObject::Create(name);
    auto& stream = object.AddComponent<engine::ParticleSystem>();
    stream.playOnAwake = false;
    stream.emissionEnabled = false;
    stream.Stop(true);
    engine::DontDestroyOnLoad(object);
    return engine::Ref<engine::ParticleSystem>(stream);
}

void Place(engine::ParticleSystem* stream, engine::Transform& leader, float side) {
    if (stream == nullptr) {
        return;
    }
    engine::Transform& t = stream->transform();
    t.SetParent(&leader, true);
    const engine::Vector3 position = leader.position() + leader.right() * (side * SlipstreamRegistry::kSideOffset) +
                                     leader.forward() * -SlipstreamRegistry::kBackOffset;
    t.SetPositionAndRotation(position, leader.rotation());
    stream->emissionEnabled = true;
    stream->Play();
}

void PutAway(engine::ParticleSystem* stream) {
    if (stream == nullptr) {
        return;
    }
    stream->Stop(true);
    stream->emissionEnabled = false;
    stream->transform().SetParent(nullptr, true);
    // Unparented it would belong to the leader's scene and go with it.
    engine::DontDestroyOnLoad(stream->gameObject());
}

void RefillQueue() {
    state.free.clear();
    for (int32_t i = 0; i < static_cast<int32_t>(state.pool.size()); ++i) {
        state.free.push_back(i);
    }
}

void Subscribe() {
    // Subscribing again adds nothing, so a second start-up keeps one call per message.
    const auto reset = ObserverCallback::Bind<&SlipstreamRegistry::Reset>();
    DataRouter::Subscribe(DataType::StateMenuExiting_Activated, reset);
    DataRouter::Subscribe(DataType::StateRaceExiting_Activated, reset);
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated, reset);
}

}  // namespace

void SlipstreamRegistry::Initialize(const SlipstreamSettings& settings) {
    ResetForTests();
    int32_t size = settings.particlesPoolSize;
    if (size < 0) {
        engine::Log::Error("SlipstreamRegistry: the particle pool size is below 0; no car shows a slipstream");
        size = 0;
    }
    state.templateName = settings.particlesTemplate.empty() ? std::string("Slipstream") : settings.particlesTemplate;
    for (int32_t i = 0; i < size; ++i) {
        state.pool.push_back({MakeStream(state.templateName), MakeStream(state.templateName)});
    }
    RefillQueue();
    Subscribe();
    DataRouter::Subscribe(DataType::RaceOpponentDeactivated, ObserverCallback::Bind<&OnOpponentDeactivated>());
}

void SlipstreamRegistry::Attach(int32_t leaderId, engine::Transform& leader) {
    LeaderEntry& entry = state.byLeader[leaderId];
    ++entry.followers;
    if (entry.pair >= 0 || state.free.empty()) {
        return;
    }
    entry.pair = state.free.front();
    state.free.pop_front();
    StreamPair& pair = state.pool[static_cast<std::size_t>(entry.pair)];
    Place(pair.right.Get(), leader, 1.0f);
    Place(pair.left.Get(), leader, -1.0f);
}

void SlipstreamRegistry::Release(int32_t leaderId) {
    const auto it = state.byLeader.find(leaderId);
    if (it == state.byLeader.end() || --it->second.followers > 0) {
        return;
    }
    Drop(leaderId);
}

void SlipstreamRegistry::Drop(int32_t leaderId) {
    const auto it = state.byLeader.find(leaderId);
    if (it == state.byLeader.end()) {
        return;
    }
    const int32_t index = it->second.pair;
    state.byLeader.erase(it);
    if (index < 0) {
        return;
    }
    state.free.push_back(index);
    StreamPair& pair = state.pool[static_cast<std::size_t>(index)];
    PutAway(pair.right.Get());
    PutAway(pair.left.Get());
}

void SlipstreamRegistry::Reset() {
    state.byLeader.clear();
    for (StreamPair& pair : state.pool) {
        // A pair still on a leader that was destroyed went with it; outside the race it is made again.
        for (engine::Ref<engine::ParticleSystem>* stream : {&pair.right, &pair.left}) {
            if (stream->Get() == nullptr) {
                *stream = MakeStream(state.templateName);
            }
            PutAway(stream->Get());
        }
    }
    RefillQueue();
}

int32_t SlipstreamRegistry::PoolSize() {
    return static_cast<int32_t>(state.pool.size());
}

int32_t SlipstreamRegistry::FreeCount() {
    return static_cast<int32_t>(state.free.size());
}

bool SlipstreamRegistry::HasPair(int32_t leaderId) {
    const auto it = state.byLeader.find(leaderId);
    return it != state.byLeader.end() && it->second.pair >= 0;
}

std::pair<engine::ParticleSystem*, engine::ParticleSystem*> SlipstreamRegistry::PairOf(int32_t leaderId) {
    const auto it = state.byLeader.find(leaderId);
    if (it == state.byLeader.end() || it->second.pair < 0) {
        return {nullptr, nullptr};
    }
    const StreamPair& pair = state.pool[static_cast<std::size_t>(it->second.pair)];
    return {pair.right.Get(), pair.left.Get()};
}

void SlipstreamRegistry::ResetForTests() {
    const auto reset = ObserverCallback::Bind<&SlipstreamRegistry::Reset>();
    DataRouter::Unsubscribe(DataType::StateMenuExiting_Activated, reset);
    DataRouter::Unsubscribe(DataType::StateRaceExiting_Activated, reset);
    DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated, reset);
    DataRouter::Unsubscribe(DataType::RaceOpponentDeactivated, ObserverCallback::Bind<&OnOpponentDeactivated>());
    for (StreamPair& pair : state.pool) {
        for (engine::ParticleSystem* stream : {pair.right.Get(), pair.left.Get()}) {
            if (stream != nullptr) {
                engine::Destroy(stream->gameObject());
            }
        }
    }
    state = RegistryState{};
}

void SlipstreamRegistry::OnOpponentDeactivated() {
    const auto leader = DataRouter::GetData<engine::Ref<engine::Transform>>(DataType::RaceOpponentDeactivated);
    if (leader) {
        Drop(leader->GetInstanceID());
    }
}

}  // namespace zephrin
