/*
 * Turns police messages into sounds. Each of the four message kinds owns a channel with an audio
 * source, a clip list and a wait time, and the message callbacks all end in Play, which picks a
 * random clip and starts that channel's cool-down as a task on the host component. The channels
 * are indexed by the Sound enum, and clips are shared between them through one cache keyed by
 * name. The constructor subscribes this object with the DataRouter, and the destructor must undo
 * that and stop the tasks, since both reach back into the object.
 */
#include "world/traffic/CopsSoundController.h"

#include "core/messages/DataRouter.h"
#include "engine/audio/AudioSource.h"
#include "engine/random/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace zephrin {

namespace {

// Must stay in the order of the Sound enum, because At() turns a Sound directly into a channel
// index. The lists and waits in the constructor follow the same order.
constexpr const char* kSourceNames[CopsSoundController::kSoundCount] = {"ASCopSpawn", "ASCopDespawn", "ASCopBrake",
                                                                         "ASCopCutOff"};
constexpr int32_t kSourcePriority = 10;
constexpr float kSourceMinDistance = 3.0f;
constexpr float kSourceMaxDistance = 10.0f;
// The headless audio keeps only a clip's description; its true length is not known here.
constexpr float kClipLengthSec = 2.0f;

}  // namespace

CopsSoundController::CopsSoundController(const CopSounds& sounds, engine::Ref<engine::Component> host,
                                         bool soundOn)
    : host_(std::move(host)), soundOn_(soundOn) {
    const ClipList* lists[kSoundCount] = {&sounds.clipSpawn, &sounds.clipDespawn, &sounds.clipBrake,
                                          &sounds.clipCutOff};
    const float waits[kSoundCount] = {sounds.waitSpawn, sounds.waitDespawn, sounds.waitBrake, sounds.waitCutOff};
    for (std::size_t i = 0; i < kSoundCount; ++i) {
        Channel& channel = channels_[i];
        channel.source = CreateSource(kSourceNames[i]);
        channel.waitSec = waits[i];
        for (const std::string& name : *lists[i]) {
            // An empty name still takes a place, as a null clip. With the names "a", "" and "b",
            // one draw in three picks no clip but starts the cool-down all the same.
            channel.clips.push_back(ClipNamed(name));
        }
    }
    for (const Channel& channel : channels_) {
        DataRouter::Publish(DataType::Sound_Effect_Register, channel.source);
    }
    DataRouter::Subscribe(DataType::Settings_Sound, ObserverCallback::Bind<&CopsSoundController::OnSoundSetting>(this));
    DataRouter::Subscribe(DataType::Race_Cop_Spawened, ObserverCallback::Bind<&CopsSoundController::PlaySpawn>(this));
    DataRouter::Subscribe(DataType::Race_Cop_Despawened,
                          ObserverCallback::Bind<&CopsSoundController::PlayDespawn>(this));
    DataRouter::Subscribe(DataType::Race_Cop_AdditionalBraking,
                          ObserverCallback::Bind<&CopsSoundController::PlayBrake>(this));
    DataRouter::Subscribe(DataType::Race_Cop_CutOff, ObserverCallback::Bind<&CopsSoundController::PlayCutOff>(this));
}

// Each Unsubscribe repeats the key and binding of its Subscribe in the constructor, so the two
// lists must change together. StopAll is needed too: a cool-down left on the host would resume
// later and write to a channel that no longer exists.
CopsSoundController::~CopsSoundController() {
    DataRouter::Unsubscribe(DataType::Settings_Sound,
                            ObserverCallback::Bind<&CopsSoundController::OnSoundSetting>(this));
    DataRouter::Unsubscribe(DataType::Race_Cop_Spawened, ObserverCallback::Bind<&CopsSoundController::PlaySpawn>(this));
    DataRouter::Unsubscribe(DataType::Race_Cop_Despawened,
                            ObserverCallback::Bind<&CopsSoundController::PlayDespawn>(this));
    DataRouter::Unsubscribe(DataType::Race_Cop_AdditionalBraking,
                            ObserverCallback::Bind<&CopsSoundController::PlayBrake>(this));
    DataRouter::Unsubscribe(DataType::Race_Cop_CutOff, ObserverCallback::Bind<&CopsSoundController::PlayCutOff>(this));
    StopAll();
}

engine::Ref<engine::AudioSource> CopsSoundController::CreateSource(const std::string& name) {
    engine::GameObject& object = engine::GameObject::Create(name);
    engine::DontDestroyOnLoad(object);
    // Set up while the object is inactive, so that the source never starts playing on creation.
    object.SetActive(false);
    auto& source = object.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.minDistance = kSourceMinDistance;
    source.maxDistance = kSourceMaxDistance;
    source.priority = kSourcePriority;
    source.spatialBlend = 0.0f;
    source.dopplerLevel = 0.0f;
    // The sound manager switches registered effect sources on and off with the sound setting.
    source.SetEnabled(false);
    object.SetActive(true);
    return engine::Ref<engine::AudioSource>(source);
}

// Returns the same pointer for the same name, which DistinctClips relies on when it compares
// pointers. Null is never cached, so the search can read each clip's name without a check.
engine::AudioClipPtr CopsSoundController::ClipNamed(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    const auto known = std::find_if(clipCache_.begin(), clipCache_.end(),
                                    [&name](const engine::AudioClipPtr& clip) { return clip->name == name; });
    if (known != clipCache_.end()) {
        return *known;
    }
    clipCache_.push_back(engine::AudioClip::Create(name, kClipLengthSec));
    return clipCache_.back();
}

// An event that fails the first check has no effect: it draws no random number and does not extend
// a running cool-down.
void CopsSoundController::Play(Sound sound) {
    Channel& channel = At(sound);
    if (channel.coolDown.IsRunning() || !soundOn_ || channel.clips.empty()) {
        return;
    }
    // The upper bound of the integer range is exclusive, so three clips give 0, 1 or 2.
    const auto pick = engine::Random::Range(0, static_cast<int32_t>(channel.clips.size()));
    if (engine::AudioSource* source = channel.source.Get()) {
        source->clip = channel.clips[static_cast<std::size_t>(pick)];
        // A source the sound manager has not switched on stays silent without a warning each time.
        if (source->isActiveAndEnabled()) {
            source->Play();
        }
    }
    // The wait counts from the event, not from the end of the clip, and runs even when the source
    // stayed silent. If the host is gone there is no cool-down, and the next event can play at
    // once.
    if (engine::Component* host = host_.Get()) {
        channel.coolDown = host->StartTask(CoolDownRoutine(sound, channel.waitSec), "CopSoundCoolDown");
    }
}

engine::Task CopsSoundController::CoolDownRoutine(Sound sound, float waitSec) {
    co_await engine::WaitForSeconds{waitSec};
    At(sound).coolDown = {};
}

// The message only signals a change; the value is read from the router. It affects later Play
// calls and leaves running cool-downs alone.
void CopsSoundController::OnSoundSetting() {
    soundOn_ = DataRouter::GetData<bool>(DataType::Settings_Sound);
}

void CopsSoundController::StopAll() {
    engine::Component* host = host_.Get();
    for (Channel& channel : channels_) {
        if (host != nullptr && channel.coolDown.IsRunning()) {
            host->StopTask(channel.coolDown);
        }
        // Cleared even without a host, so no channel keeps a stale handle.
        channel.coolDown = {};
    }
}

// For example, the lists {a, b} and {b, c} give a, b, c.
std::vector<engine::AudioClipPtr> CopsSoundController::DistinctClips() const {
    std::vector<engine::AudioClipPtr> clips;
    for (const Channel& channel : channels_) {
        for (const engine::AudioClipPtr& clip : channel.clips) {
            if (clip && std::find(clips.begin(), clips.end(), clip) == clips.end()) {
                clips.push_back(clip);
            }
        }
    }
    return clips;
}

engine::Task CopsSoundController::PreloadAudio() {
    // The engine keeps a clip's audio data with the clip itself: every clip of DistinctClips is
    // resident from its creation, so there is no load to request or to wait for.
    co_return;
}

engine::AudioSource* CopsSoundController::Source(Sound sound) const {
    return At(sound).source.Get();
}

bool CopsSoundController::IsCoolingDown(Sound sound) const {
    return At(sound).coolDown.IsRunning();
}

}  // namespace zephrin
