/*
 * Starts and ends the playback of a finished race. A start routine loads the recording, suspends
 * the live world, rebuilds the road from the race's seed, creates the cars and then hands over to
 * the playback routine. The steps leave their results in the one ReplayStateFields object, where
 * later steps and Deactivate find them. Once the replay is active, a failed step goes through
 * GiveUp, which deactivates and reopens the end screen, so after a wait the start routine asks
 * IsActive whether to go on. Deactivate can therefore meet a half-finished start, and tests
 * pointers and flags before it undoes things.
 */
#include "flow/race/StateRaceReplay.h"

#include "ai/AICarController.h"
#include "camera/CamManager.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/GeneratorSeeding.h"
#include "data/settings/SettingsController.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/audio/AudioListener.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flow/race/RaceTaskHost.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRaceEnd.h"
#include "flow/race/StateRaceReplayInternal.h"
#include "race/scoring/ForcePlayerTurnBack.h"
#include "race/scoring/TimeScaleControl.h"
#include "replay/RaceReplayData.h"
#include "replay/RaceReplayRecorder.h"
#include "replay/ReplayCarPlayback.h"
#include "replay/ReplayOpponentsPlayback.h"
#include "replay/ReplaySoundEvents.h"
#include "replay/ReplayTrafficPlayback.h"
#include "world/roads/RoadProjection.h"
#include "world/traffic/TrafficController.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zephrin {

namespace replay_detail {

// A function-local static, built on first use and shared by the files that call this. A reference
// taken before a co_await stays valid, because ResetForTests assigns new contents into the same
// object.
ReplayStateFields& ReplayState() {
    static ReplayStateFields fields;
    return fields;
}

GameContext* Context() {
    return StateRace::Context();
}

engine::LevelGenerator* Generator() {
    GameContext* context = Context();
    return context != nullptr ? context->LevelGenerator.Get() : nullptr;
}

bool SoundOn() {
    return SettingsController::Sound();
}

void SetEngineScale(float scale) {
    TimeScaleControl::SetEngineScale(scale);
}

// A generator that is ready but not busy does not count as stopped: WaitForRebuiltRoad then keeps
// waiting for the ready callback, and gives up only when both flags are false or there is no
// generator.
bool RoadStopped(const engine::LevelGenerator* generator) {
    return generator == nullptr || (!generator->busy() && !generator->ready());
}

void RemoveSegmentAddedHandler() {
    ReplayStateFields& s = ReplayState();
    // Id 0 stands for no handler. The fields are cleared even when the generator is already gone,
    // so a second call does nothing.
    if (engine::LevelGenerator* generator = s.segmentAddedGenerator.Get(); generator != nullptr && s.segmentAddedHandler != 0) {
        generator->onSegmentAdded.Remove(s.segmentAddedHandler);
    }
    s.segmentAddedGenerator.Reset();
    s.segmentAddedHandler = 0;
}

}  // namespace replay_detail

using namespace replay_detail;

namespace {

/// The recording the replay plays: the given one, else the one the race's recorder built.
std::shared_ptr<const RaceReplayData> RecordingToPlay(std::shared_ptr<const RaceReplayData> given) {
    if (given) {
        return given;
    }
    GameContext* context = Context();
    RaceReplayRecorder* recorder = context != nullptr ? context->ReplayRecorder.Get() : nullptr;
    return recorder != nullptr ? recorder->BuildReplay() : nullptr;
}

// A replay can't do without the position track: MakeReplayCars reads its element 0 with no further
// check, relying on this test.
bool HasSamples(const RaceReplayData* replay) {
    return replay != nullptr && replay->positions && !replay->positions->empty();
}

void StopListeningForReady() {
    ReplayStateFields& s = ReplayState();
    if (s.readyHandlerId != 0) {
        engine::LevelGenerator::onReady().Remove(s.readyHandlerId);
        s.readyHandlerId = 0;
    }
}

/// Takes the origin jumps out (in a copy: the recorder's samples stay as they are), then measures
/// the driven path.
std::shared_ptr<const RaceReplayData> PrepareRecording(std::shared_ptr<const RaceReplayData> replay) {
    ReplayStateFields& s = ReplayState();
    GameContext* context = Context();
    const engine::FloatingOrigin* origin = context != nullptr ? context->FloatingOrigin.Get() : nullptr;
    // Finding a jump takes two samples to compare. savedFixedDeltaTime serves as the sample
    // interval, so BeginLoading has to store it before this runs.
    if (origin != nullptr && !replay->originCompensated && replay->positions && replay->positions->Count() >= 2) {
        auto normalized = std::make_shared<RaceReplayData>(*replay);
        StateRaceReplay::NormalizeOriginJumps(*normalized, origin->axisFactors, s.savedFixedDeltaTime);
        replay = std::move(normalized);
    }
    s.pathDistances = StateRaceReplay::BuildPathDistances(*replay);
    // Without a usable road distance from the caller, the driven length stands in: with a
    // roadDistance of 0 and path distances 0, 40 and 90, endRoadDistance becomes 90.
    if (s.endRoadDistance <= 0.0f && !s.pathDistances.empty()) {
        s.endRoadDistance = s.pathDistances.back();
    }
    return replay;
}

void SuspendWorld(GameContext& context) {
    ReplayStateFields& s = ReplayState();
    TrafficController::SuspendForReplay();
    for (const engine::Ref<CarController>& opponent : context.OpponentCars) {
        if (CarController* car = opponent.Get()) {
            car->gameObject().SetActive(false);
        }
    }
    if (engine::FloatingOrigin* origin = context.FloatingOrigin.Get()) {
        // The old state is kept together with a flag saying that the origin was touched. After a
        // start that failed before this point the flag is still false, and Deactivate leaves the
        // origin alone.
        s.originWasEnabled = origin->enabled();
        s.originDisabled = true;
        origin->SetEnabled(false);
    }
}

void SwitchToReplayCamera(GameContext& context) {
    CamManager* cameras = context.CamManager.Get();
    if (cameras == nullptr) {
        return;
    }
    // Without settings, type 0 is tried. A type that fails IsCamType is logged and the current
    // camera stays; the warp notice below goes out in both cases.
    const int32_t type = context.RaceSettings ? context.RaceSettings->RaceReplayCamera : 0;
    if (IsCamType(type)) {
        cameras->SwitchCamera(static_cast<CamTypes>(type), true);
    } else {
        engine::Log::Error("StateRaceReplay: RaceReplayCamera " + std::to_string(type) + " is not a camera type.");
    }
    cameras->OnCarWarped(engine::Vector3::zero);
}

engine::AudioListener* CameraListener(GameContext& context) {
    CamManager* cameras = context.CamManager.Get();
    engine::Camera* camera = cameras != nullptr ? cameras->Cam.Get() : nullptr;
    return camera != nullptr ? camera->GetComponent<engine::AudioListener>() : nullptr;
}

void DressCarSounds(GameContext& context, CarController& car) {
    ReplayStateFields& s = ReplayState();
    car.SetEngineDopplerLevel(1.0f);
    car.SetAudioVelocityUpdateMode(engine::AudioVelocityUpdateMode::Dynamic);
    // The listener's mode is saved before it is overwritten, and Deactivate writes it back.
    // Running this twice in one replay would save Dynamic as the old mode.
    if (engine::AudioListener* listener = CameraListener(context)) {
        s.listener = engine::Ref<engine::AudioListener>(*listener);
        s.listenerVelocityMode = listener->velocityUpdateMode;
        listener->velocityUpdateMode = engine::AudioVelocityUpdateMode::Dynamic;
    }
}

void StartPlaybackOfTheWorld(CarController& car) {
    ReplayStateFields& s = ReplayState();
    const RaceReplayData& replay = *s.replay;
    s.trafficPlayback = std::make_unique<ReplayTrafficPlayback>(engine::Ref<engine::Transform>(car.transform()),
                                                                replay.traffic.value_or(std::vector<TrafficReplayTrack>{}));
    s.opponentsPlayback = std::make_unique<ReplayOpponentsPlayback>(
        engine::Ref<engine::Transform>(car.transform()), replay.opponents.value_or(std::vector<OpponentReplayTrack>{}),
        [](const OpponentReplayTrack& track) { return StateRace::CreateReplayOpponentCar(track); });
    s.opponentsPlayback->SetAudioPlaying(SoundOn());
    s.opponentsPlayback->AdvanceTo(0.0f, true);
}

/// The replay car is built from the bare car template, which carries no road projection: without
/// one the generator would never see the car move on and the road would end under it.
void EnsureRoadProjection(GameContext& context, CarController& car) {
    // Must run before MakeCarReplayDriven, which reaches the projection through
    // context.ProjectedPlayer. A projection the car already has is kept, along with the generator
    // it refers to.
    RoadProjection* projection = car.gameObject().GetComponent<RoadProjection>();
    if (projection == nullptr) {
        projection = &car.gameObject().AddComponent<RoadProjection>();
        projection->levelGenerator = context.LevelGenerator;
    }
    context.ProjectedPlayer = engine::Ref<RoadProjection>(*projection);
}

/// A replay that cannot start goes back to the end screen, which can offer it again.
void GiveUp(const char* why) {
    engine::Log::Error(std::string("StateRaceReplay: ") + why);
    // GiveUp is called from inside the start routine. Emptying the handle first means the Stop in
    // Deactivate finds nothing there, rather than the very routine that is running.
    ReplayState().startRoutine = {};
    StateRaceReplay::Deactivate();
    StateRaceEnd::Activate(true);
}

void Publish(DataType key) {
    DataRouter::Publish(key, int32_t{0});
}

}  // namespace

// ---- Entry -------------------------------------------------------------------------------------------

void StateRaceReplay::Activate(float roadDistance) {
    ActivateWithRecording(roadDistance, nullptr);
}

void StateRaceReplay::ActivateWithRecording(float roadDistance, std::shared_ptr<const RaceReplayData> recording) {
    ReplayStateFields& s = ReplayState();
    if (s.active) {
        engine::Log::Warning("StateRaceReplay: a replay is already running.");
        return;
    }
    // NaN, infinity and negative values all become 0, which PrepareRecording later replaces with
    // the driven length: -5 gives 0, while 1200 stays 1200.
    s.endRoadDistance = std::isfinite(roadDistance) ? std::max(roadDistance, 0.0f) : 0.0f;
    s.startRoutine = RaceTaskHost::Start(ReplayStartRoutine(std::move(recording)), "ReplayStartRoutine");
}

bool StateRaceReplay::IsActive() {
    return ReplayState().active;
}

// The start is a fixed sequence: the recording and the world first, then the road rebuilt from the
// race's seed, then the replay car (and the ghost), and only then playback and the controls.
engine::Task StateRaceReplay::ReplayStartRoutine(std::shared_ptr<const RaceReplayData> given) {
    if (!BeginLoading(std::move(given))) {
        co_return;
    }
    co_await WaitForRebuiltRoad();
    if (!IsActive()) {
        co_return;  // given up: the end screen is back
    }
    co_await MakeReplayCars();
    if (!IsActive()) {
        co_return;
    }
    StartPlayback();
    ReplayState().startRoutine = {};
}

bool StateRaceReplay::BeginLoading(std::shared_ptr<const RaceReplayData> given) {
    ReplayStateFields& s = ReplayState();
    GameContext* context = Context();
    if (context == nullptr) {
        return false;
    }
    s.active = true;
    StateRace::ApplyDrawDistance();
    Publish(DataType::Race_ReplayLoad_Start);
    // Stored before the first possible GiveUp, because Deactivate writes this value back as the
    // physics step on that path too.
    s.savedFixedDeltaTime = engine::Time::fixedDeltaTime();
    SetEngineScale(1.0f);

    std::shared_ptr<const RaceReplayData> replay = RecordingToPlay(std::move(given));
    if (!HasSamples(replay.get())) {
        GiveUp("the recording has no samples; the replay was not started.");
        return false;
    }
    // Has to come before the next statement, which moves replay away and leaves it null.
    s.soundEvents = std::make_unique<ReplaySoundEvents>(replay->effectEvents.value_or(std::vector<ReplayEffectEvent>{}));
    s.replay = PrepareRecording(std::move(replay));
    SuspendWorld(*context);
    return true;
}

engine::Task StateRaceReplay::WaitForRebuiltRoad() {
    ReplayStateFields& s = ReplayState();
    RebuildRoad();
    while (!s.generatorReady) {
        co_await engine::NextFrame{};
        // Checked after a frame has passed, and only while the ready flag is still unset. With no
        // generator at all, RebuildRoad returns early and the replay gives up here after one
        // frame.
        if (!s.generatorReady && RoadStopped(Generator())) {
            GiveUp("the road generator stopped before the road was ready.");
            co_return;
        }
    }
}

engine::Task StateRaceReplay::MakeReplayCars() {
    ReplayStateFields& s = ReplayState();
    if (Context() == nullptr) {
        GiveUp("the race context is gone.");
        co_return;
    }
    GameContext& context = *Context();
    StartSegmentTracking();
    const RaceReplayData& replay = *s.replay;
    // Sample 0 exists because BeginLoading turned away empty recordings. A missing or empty
    // rotation track gives the identity rotation.
    co_await StateRace::CreateReplayPlayerCar((*replay.positions)[0], replay.rotations && !replay.rotations->empty()
                                                                          ? (*replay.rotations)[0].ToQuaternion()
                                                                          : engine::Quaternion::identity);
    CarController* car = context.PlayerCar.Get();
    if (car == nullptr) {
        GiveUp("the replay car could not be created.");
        co_return;
    }
    EnsureRoadProjection(context, *car);
    s.carPlayback = std::make_unique<ReplayCarPlayback>(*car, s.replay);
    s.carPlayback->Advance(0.0f);
    SwitchToReplayCamera(context);

    const float ghostShift = context.RaceSettings ? context.RaceSettings->IntroGhostShift : 0.0f;
    if (context.RaceType == RaceType::SinglePlayer) {
        co_await StateRace::InstantiateSinglePlayerGhost(car->headLightsOn, ghostShift);
    } else if (context.RaceType == RaceType::Tandem) {
        co_await StateRace::InstantiateTandemGhost(car->headLightsOn, ghostShift);
    }
    if (!context.PlayerCar) {
        GiveUp("the replay car was lost while the ghost was made.");
    }
}

void StateRaceReplay::StartPlayback() {
    ReplayStateFields& s = ReplayState();
    GameContext* context = Context();
    CarController* car = context != nullptr ? context->PlayerCar.Get() : nullptr;
    if (car == nullptr) {
        GiveUp("the replay car was lost before playback.");
        return;
    }
    MakeCarReplayDriven(SoundOn());
    DressCarSounds(*context, *car);
    StartPlaybackOfTheWorld(*car);

    // The playback flags are set before the messages go out and the playback routine starts, so
    // both see the state of this run and not what the last replay left behind.
    s.playing = true;
    s.slowMotion = false;
    s.progressTimer = 0.0f;
    Publish(DataType::StateRaceReplay_Activated);
    Subscribe(true);
    DataRouter::Publish(DataType::Race_ReplayPlayingChanged, true);
    DataRouter::Publish(DataType::Race_ReplaySlowmoChanged, PlaybackRate());
    PublishProgress();
    s.playbackRoutine = RaceTaskHost::Start(ReplayPlaybackRoutine(), "ReplayPlaybackRoutine");
    ShowGhost();
}

void StateRaceReplay::RebuildRoad() {
    ReplayStateFields& s = ReplayState();
    s.generatorReady = false;
    // The old handler is removed and the new one added before StartGeneration, so repeated calls
    // don't stack up handlers and a ready signal sent during generation isn't missed.
    StopListeningForReady();
    s.readyHandlerId = engine::LevelGenerator::onReady().Add([] { OnGeneratorReady(); });
    engine::LevelGenerator* generator = Generator();
    if (generator == nullptr) {
        return;
    }
    generator->StartClear();
    generator->startLevelIndex = StateRace::StartLevel;
    // Level and seed have to be set before StartGeneration: the recorded positions fit the road
    // only when it is built from the values the race used.
    GeneratorSeeding::ApplySeed(*generator, StateRace::Seed);
    generator->StartGeneration();
}

void StateRaceReplay::OnGeneratorReady() {
    ReplayState().generatorReady = true;
}

void StateRaceReplay::ShowGhost() {
    GameContext* context = Context();
    // These are the same two race types for which MakeReplayCars makes a ghost. A further type
    // with a ghost has to be added in both places.
    if (context == nullptr || (context->RaceType != RaceType::SinglePlayer && context->RaceType != RaceType::Tandem)) {
        return;
    }
    if (CarController* ghost = context->GhostCar.Get()) {
        ghost->SetAudioVelocityUpdateMode(engine::AudioVelocityUpdateMode::Dynamic);
        ghost->gameObject().SetActive(true);
        ghost->SetEnabled(true);
        ghost->CreateWheelSlipEffectsAsync();
        if (SoundOn()) {
            ghost->ResumeAudio();
        }
    }
    if (context->ReplayPlayback) {
        StateRace::StartGhostPlaybackRoutine();
    }
}

void StateRaceReplay::MakeCarReplayDriven(bool resumeAudio) {
    GameContext* context = Context();
    CarController* car = context != nullptr ? context->PlayerCar.Get() : nullptr;
    if (car == nullptr) {
        return;
    }
    car->canControl = false;
    car->AIController = true;
    if (auto* driver = car->gameObject().GetComponent<AICarController>()) {
        driver->SetEnabled(false);
    }
    if (auto* turnBack = car->gameObject().GetComponent<ForcePlayerTurnBack>()) {
        turnBack->SetEnabled(false);
    }
    car->ExternalRpm = true;
    car->NotPlayer = true;
    car->automaticGear = false;
    if (resumeAudio) {
        car->ResumeAudio();
    }
    if (RoadProjection* projection = context->ProjectedPlayer.Get()) {
        projection->ResetToTarget();
        projection->SetEnabled(true);
    }
    car->SetEnabled(true);
}

// ---- Messages ----------------------------------------------------------------------------------------

void StateRaceReplay::Subscribe(bool on) {
    // One list serves both directions, so a key added here is also dropped when the replay ends.
    // Deactivate comes here even after a start that failed before StartPlayback, and then
    // unsubscribes callbacks that were not added.
    const auto change = [on](DataType key, const ObserverCallback& callback) {
        if (on) {
            DataRouter::Subscribe(key, callback);
        } else {
            DataRouter::Unsubscribe(key, callback);
        }
    };
    change(DataType::UI_RaceReplayExit, ObserverCallback::Bind<&StateRaceReplay::OnExit>());
    change(DataType::UI_RaceReplayPlayPause, ObserverCallback::Bind<&StateRaceReplay::OnPlayPause>());
    change(DataType::UI_RaceReplaySlowmo, ObserverCallback::Bind<&StateRaceReplay::OnSlowmo>());
    change(DataType::UI_RaceReplaySeekBegin, ObserverCallback::Bind<&StateRaceReplay::OnSeekBegin>());
    change(DataType::UI_RaceReplaySeek, ObserverCallback::Bind<&StateRaceReplay::OnSeek>());
    change(DataType::CameraManager_CameraChanged, ObserverCallback::Bind<&StateRaceReplay::OnCameraChanged>());
}

void StateRaceReplay::OnExit() {
    if (!IsActive()) {
        return;
    }
    Deactivate();
    StateRaceEnd::Activate(true);
}

// ---- Exit --------------------------------------------------------------------------------------------

void StateRaceReplay::Deactivate() {
    // Expects an active replay, which OnExit and ResetForTests check for. Run on fresh fields it
    // would still set the physics step, to the default 0.02, and publish the deactivation.
    ReplayStateFields& s = ReplayState();
    GameContext* context = Context();
    if (engine::AudioListener* listener = s.listener.Get()) {
        listener->velocityUpdateMode = s.listenerVelocityMode;
    }
    s.listener.Reset();
    s.active = false;
    StateRace::ApplyDrawDistance();
    StopListeningForReady();
    StopSegmentTracking();
    RemoveSegmentAddedHandler();
    // The seek and start routines are stopped before the car is restored, so that neither can
    // change it again afterwards.
    RaceTaskHost::Stop(s.seekRoutine);
    RaceTaskHost::Stop(s.startRoutine);
    RestoreCarAfterSeek();
    RaceTaskHost::Stop(s.easeRoutine);

    // The ease routine has to be stopped by now, since a running ease would go on moving the scale
    // away from 1.
    SetEngineScale(1.0f);
    TimeScaleControl::SetPhysicsStep(s.savedFixedDeltaTime);
    // Stopped before the playback objects are freed, so that no further pass of the routine can
    // reach them.
    RaceTaskHost::Stop(s.playbackRoutine);
    if (s.carPlayback) {
        s.carPlayback->Dispose();
        s.carPlayback.reset();
    }
    if (s.trafficPlayback) {
        s.trafficPlayback->Stop();
        s.trafficPlayback.reset();
    }
    if (s.opponentsPlayback) {
        s.opponentsPlayback->Dispose();
        s.opponentsPlayback.reset();
    }
    TrafficController::ResumeAfterReplay();
    if (s.soundEvents) {
        s.soundEvents->Dispose();
        s.soundEvents.reset();
    }
    s.replay.reset();
    s.pathDistances.clear();
    s.endRoadDistance = 0.0f;
    // The origin is written only if SuspendWorld disabled it, and then with its old state: one
    // that was off before the replay stays off.
    if (engine::FloatingOrigin* origin = context != nullptr ? context->FloatingOrigin.Get() : nullptr;
        origin != nullptr && s.originDisabled) {
        origin->SetEnabled(s.originWasEnabled);
    }
    s.originDisabled = false;

    Subscribe(false);
    // Sent last, after the clean-up above, so a subscriber that reacts at once already finds
    // IsActive false and the recording released.
    Publish(DataType::StateRaceReplay_Deactivated);
}

void StateRaceReplay::ResetForTests() {
    ReplayStateFields& s = ReplayState();
    if (s.active) {
        Deactivate();
    }
    RaceTaskHost::Stop(s.startRoutine);
    StopListeningForReady();
    StopSegmentTracking();
    RemoveSegmentAddedHandler();
    // The assignment wipes the handler ids and task handles, so handlers have to be removed and
    // the start routine stopped while those values are still there.
    s = ReplayStateFields{};
}

}  // namespace zephrin
