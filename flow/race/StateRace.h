#pragma once

#include "core/messages/DataType.h"
#include "core/messages/ObserverCallback.h"
#include "core/messages/RaceType.h"
#include "data/settings_records/GenerationSettings.h"
#include "engine/level/SplineSample.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"
#include "flow/race/RaceRoadLevel.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zephrin {

class CarController;
class GameContext;
class IRaceRules;
struct OpponentReplayTrack;

/// The static state machine that owns one race from the hand-over by the menu until the return to
/// it. Its nested states (loading, loaded, intro, play, pause, photo, post-finish, end, exiting,
/// replay, reset-car, restart, tire) are static classes of their own; at most one of them is active
/// while IsActive() holds. Transitions are listed in flow/race/README.md.
class StateRace {
public:
    StateRace() = delete;

    // ---- Machine ---------------------------------------------------------------------------------
    /// Start-up routine: keeps the context, creates the rule objects, sets up the finish gates,
    /// timer and place tracker, then waits one frame.
    static engine::Task Initialize(GameContext& context);
    /// Enters the race: subscribes the settings reactions, then activates StateRaceLoading.
    static void Activate();
    /// Leaves the race: unsubscribes and publishes "StateRace_Deactivated".
    static void Deactivate();
    /// Deactivate, then StateMenu::Activate(true).
    static void ReturnToMenu();
    static bool IsActive();
    /// The context kept by Initialize; null before it.
    static GameContext* Context();
    /// Returns every static field of the machine to its initial value.
    static void ResetForTests();

    // ---- Reactions while active ------------------------------------------------------------------
    /// Gamepad controls while a gamepad is connected, else the user's scheme.
    static void OnJoystickConnectedChanged();
    /// Road generator distances from the draw-distance setting, adjusted for the replay and for an
    /// opponent race (also called by loading and the replay).
    static void ApplyDrawDistance();
    /// What ApplyDrawDistance gives the road generator, in segments.
    struct RoadDistances {
        int32_t generateAhead = 0;
        int32_t maxSegments = 0;
        int32_t activeAhead = 0;
        int32_t emergencyTriggerAhead = 0;
        int32_t emergencyRecoveryAhead = 0;
    };
    /// The distances of a draw-distance setting: two segments fewer ahead (never below 2) during a
    /// replay, whose generator keeps the segments the floor added; one segment more kept in an
    /// opponent race.
    static RoadDistances DrawDistances(const GenerationDistanceSettings& settings, bool replay,
                                       RaceType type);

    // ---- Race controls (bound during intro, play and post-finish) --------------------------------
    static void BindControls();
    static void UnbindControls();

    // ---- Recording and ghost playback ------------------------------------------------------------
    /// Starts the recording routine when none runs and a recorder with room exists.
    static void StartRecording();
    /// Starts the recording routine unconditionally and keeps its handle (the loaded state's start).
    static void StartRecordingRoutine();
    static engine::Task RecordingRoutine();
    static void StopRecording();
    static void StopGhostPlayback();
    /// Starts the ghost playback routine on the task host and keeps its handle.
    static void StartGhostPlaybackRoutine();
    static engine::Task GhostPlaybackRoutine();
    static void StopRecordingAndPlayback();
    static void DestroyGhostCar();
    static bool IsRecording();
    static bool IsGhostPlaying();

    // ---- Queries ---------------------------------------------------------------------------------
    static bool IsPlayerOrOpponentCar(const CarController* car);
    static bool IsCrashedEventOpponent(const CarController* car);
    /// The player car's drift points total, truncated toward zero; 0 without a scorer.
    static int32_t DriftPoints();
    /// The player car's road distance, m, truncated toward zero; 0 without a projection.
    static int32_t PlayerDistance();
    static bool HasRecordedReplay();
    static bool HasPlayerCar();
    /// Lateral offset of the spawn lane, m.
    static float SpawnLaneOffset();
    /// (SpawnLaneOffset, y and z of RaceSettings::RacePlayerSpawnPosition).
    static engine::Vector3 SpawnPosition();
    /// Lateral offset of the player's start lane, m; `lane` receives its index.
    static float PlayerLaneOffset(int32_t& lane);
    static float PlayerLaneOffset();
    static int32_t OncomingLaneCount();
    /// The road level's passing (or oncoming) lane offsets; for an unknown race type logs
    /// "RacePlay.GetLaneOffsets: unsupported RaceType <name>" and returns {0}.
    /// StateRacePlay::GetLaneOffsets answers with this.
    static std::vector<float> LaneOffsets(bool oncoming);
    /// The road level of a race type, read from the context's selection.
    static RaceRoadLevel RoadLevel(RaceType type);
    /// The road level of the context's race type.
    static RaceRoadLevel RoadLevel();
    static std::string GetSinglePlayerGhostRaceId();
    static void EnsurePersistentTime();

    // ---- Set-up routines (player, special cars, opponents, ghosts, recorder, replay cars) --------
    /// Four steps: choose and create the car, dress it, add the race components, attach camera.
    static engine::Task InstantiatePlayer();
    /// Creates the special car of an event or of the tutorial as GameContext::PlayerCar, with its
    /// own slot in GameContext::EventSpecialCarSlot. False (nothing created) when the car key has
    /// no record or the record no template.
    static bool InstantiateEventSpecialCar(const std::string& carKey, const std::string& tuning,
                                           const std::string& paint, engine::Vector3 position,
                                           engine::Quaternion rotation);
    /// The tire id the player car races on.
    static std::string RaceTireId(bool special);
    static void ApplyRaceTire(const std::string& tireId);
    static engine::Task InstantiateOpponentRaceOpponents();
    static engine::Task InstantiateRaceGhost(bool headLights, float startTime);
    static engine::Task InstantiateSinglePlayerGhost(bool headLights, float startTime);
    static engine::Task InstantiateTandemGhost(bool headLights, float startTime);
    static engine::Task CreateReplayRecorder();
    static engine::Task CreateReplayPlayerCar(engine::Vector3 position, engine::Quaternion rotation);
    /// The car of a recorded opponent, dressed for playback and left inactive.
    static engine::Ref<CarController> CreateReplayOpponentCar(const OpponentReplayTrack& track);
    static void RemoveTrailerJoint(CarController& car);
    static void AddSpeedDetector();

    // ---- Fields shared with the nested states ----------------------------------------------------
    /// Player car position when the intro ends.
    static inline engine::Vector3 StartPosition{};
    /// Seed of the running race's road.
    static inline int32_t Seed = 0;
    /// Start level index handed to the road generator.
    static inline int32_t StartLevel = 1;
    /// The end state was entered from the replay.
    static inline bool CameFromReplay = false;
    /// The time scale play restores; set through TimeScaleControl only.
    static inline float BaseTimeScale = 1.0f;
    /// The rule object of the running race; the empty rules outside a race.
    static IRaceRules& CurrentRules();
    static void SetCurrentRules(IRaceRules& rules);
    /// The rule object of a race type (the empty rules for a type without rules).
    static IRaceRules& RulesFor(RaceType type);
    /// The running end decay (owned by StateRaceEnd).
    static inline engine::TaskHandle EndDecayRoutine{};
    /// The road point under the intro camera.
    static inline engine::SplineSample IntroRoadSample{};

private:
    static const std::vector<std::pair<DataType, ObserverCallback>>& ControlBindings();
    static void OnAcceleration();
    static void OnHalfAcceleration();
    static void OnShiftUp();
    static void OnShiftDown();
    static void OnBrake();
    static void OnLeft();
    static void OnRight();
    static void OnLeftPressed();
    static void OnRightPressed();
    static void OnHandbrake();
    static void OnBoost();
    static void OnHeadlightsToggle();
    static void OnSteeringWheel();
};

}  // namespace zephrin
