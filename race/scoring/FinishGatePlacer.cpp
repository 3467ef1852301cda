/*
 * Finds the road segment that holds the goal distance and shows its finish gate there. Race state
 * messages drive it: loading picks the goal and waits for the level, then the segments are summed
 * until the total reaches the goal. If the existing road is too short, the sum goes on as segments
 * are added, and the gate waits until its segment is built. All state sits in one file-wide
 * object, so callbacks must be cancelled before it is reset or reused.
 */
#include "race/scoring/FinishGatePlacer.h"

#include "camera/CamManager.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "race/scoring/FinishGateWarmup.h"
#include "world/roads/LevelSegmentExtensions.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace zephrin {

namespace {

// The state shared by the message handlers and the generator callbacks. An id of 0 means that the
// callback is not registered.
struct Placer {
    GameContext* context = nullptr;
    bool subscribed = false;
    /// Metres; 0 without a gate.
    int32_t goal = 0;
    /// The race type shows a gate (so a restart measures the new road again).
    bool hasGate = false;
    // Metres of road summed so far, including the last segment looked at. It carries over from the
    // ready road to the segments added later.
    double measured = 0.0;
    double fraction = 0.0;
    // Blocks ShowOn and OnLevelReady, so a late callback cannot bring the gate back after the race
    // has finished.
    bool hidden = false;
    engine::Ref<engine::GameObject> gate;
    // The segment that holds the goal, while it is not yet built.
    engine::Ref<engine::LevelSegment> waiting;
    engine::Ref<engine::LevelGenerator> generator;
    int32_t readyId = 0;
    int32_t rearmId = 0;
    int32_t addedId = 0;
    int32_t builtId = 0;
};

Placer placer;

void OnLevelReady();

engine::LevelGenerator* Generator() {
    return placer.context != nullptr ? placer.context->LevelGenerator.Get() : nullptr;
}

/// A race record's own goal, or the linked road level's when it holds -1.
template <typename Record>
std::optional<int32_t> GoalOverRoadLevel(const GameContext& context, const std::shared_ptr<Record>& record) {
    if (record == nullptr) {
        return std::nullopt;
    }
    if (record->GoalDistance != -1) {
        return record->GoalDistance;
    }
    const auto& road = context.GlobalMapParams.freeRideLevel;
    if (road == nullptr) {
        return std::nullopt;
    }
    return road->GoalDistance;
}

/// The goal of the race type: none for types without a gate; an error and none without the record.
std::optional<int32_t> GoalOf(const GameContext& context, bool& hasGate) {
    // Assumed until a type without a gate or a missing record clears it; OnRestart relies on the
    // final value.
    hasGate = true;
    std::optional<int32_t> goal;
    switch (context.RaceType) {
        case RaceType::SinglePlayer:
            goal = GoalOverRoadLevel(context, context.SelectedSinglePlayerData);
            break;
        case RaceType::OpponentRace:
            goal = GoalOverRoadLevel(context, context.SelectedOpponentRaceData);
            break;
        case RaceType::Tandem:
            goal = GoalOverRoadLevel(context, context.SelectedTandemData);
            break;
        case RaceType::TimeRace:
            if (context.SelectedTimeRaceData != nullptr) {
                goal = context.SelectedTimeRaceData->GoalDistance;
            }
            break;
        case RaceType::FreeRideGM:
            if (context.GlobalMapParams.freeRideLevel != nullptr) {
                goal = context.GlobalMapParams.freeRideLevel->GoalDistance;
            }
            break;
        default:
            hasGate = false;
            return std::nullopt;
    }
    if (!goal) {
        hasGate = false;
        engine::Log::Error(engine::Format("FinishGatePlacer: no level record for {0}; no finish gate is shown.",
                                          RaceTypeName(context.RaceType)));
    }
    return goal;
}

// Turns the overshoot past the goal into a position within the last segment. With a goal of 1000,
// a segment of 100 and a total of 1040, the overshoot is 40 and the result 0.6. A zero, negative
// or NaN length gives 1.
double FractionOf(double length) {
    if (!(length > 0.0)) {
        return 1.0;
    }
    return std::clamp(1.0 - (placer.measured - static_cast<double>(placer.goal)) / length, 0.0, 1.0);
}

void ShowOn(engine::LevelSegment& segment) {
    if (placer.hidden) {
        return;
    }
    LevelSegmentExtensions::ShowFinish(segment, placer.fraction);
    // Remembered so that Hide can switch off this same object later.
    placer.gate = engine::Ref<engine::GameObject>(FinishGateWarmup::FinishOf(segment));
}

// Drops both segment callbacks and the awaited segment. If the generator is already gone, only the
// stored ids are cleared.
void StopWaitingForSegments() {
    if (engine::LevelGenerator* generator = placer.generator.Get()) {
        if (placer.addedId != 0) {
            generator->onSegmentAdded.Remove(placer.addedId);
        }
        if (placer.builtId != 0) {
            generator->onSegmentBuilt.Remove(placer.builtId);
        }
    }
    placer.addedId = 0;
    placer.builtId = 0;
    placer.waiting = {};
}

// Covers both ways of waiting for a road: the generator's own callback used on loading, and the
// static ready event used after a restart.
void CancelLevelReady() {
    if (placer.readyId != 0) {
        if (engine::LevelGenerator* generator = placer.generator.Get()) {
            generator->CancelLevelReadyCallback(placer.readyId);
        }
        placer.readyId = 0;
    }
    if (placer.rearmId != 0) {
        engine::LevelGenerator::onReady().Remove(placer.rearmId);
        placer.rearmId = 0;
    }
}

void OnSegmentBuilt(engine::LevelSegment& segment) {
    // The event reports other segments as well; only the one holding the goal matters.
    if (&segment != placer.waiting.Get()) {
        return;
    }
    StopWaitingForSegments();
    ShowOn(segment);
}

void OnSegmentAdded(engine::LevelSegment& segment) {
    const double length = segment.CalculateLength();
    // Continues the total that OnLevelReady left, so this handler must see each added segment
    // once.
    placer.measured += length;
    if (placer.measured < static_cast<double>(placer.goal)) {
        return;
    }
    placer.fraction = FractionOf(length);
    // Has to come before the next assignment, because it also clears the awaited segment.
    StopWaitingForSegments();
    placer.waiting = engine::Ref<engine::LevelSegment>(segment);
    // A segment that is already built is handled right here instead of waiting for its built
    // event.
    if (segment.isBuilt()) {
        OnSegmentBuilt(segment);
        return;
    }
    if (engine::LevelGenerator* generator = placer.generator.Get()) {
        placer.builtId = generator->onSegmentBuilt.Add([](engine::LevelSegment& built) { OnSegmentBuilt(built); });
    }
}

void OnLevelReady() {
    // The callback has been used up, so a later cancel must not act on its old id.
    placer.readyId = 0;
    if (placer.hidden) {
        return;
    }
    engine::LevelGenerator* generator = Generator();
    if (generator == nullptr) {
        return;
    }
    placer.generator = engine::Ref<engine::LevelGenerator>(*generator);
    // Both the first load and a restart come through here, so the sum starts again from the
    // beginning of the road.
    placer.measured = 0.0;
    placer.fraction = 0.0;
    for (engine::LevelSegment* segment : generator->segments()) {
        const double length = segment->length();
        placer.measured += length;
        if (placer.measured >= static_cast<double>(placer.goal)) {
            placer.fraction = FractionOf(length);
            ShowOn(*segment);
            return;
        }
    }
    // The road present so far is shorter than the goal. Older registrations are removed first so
    // that no segment is counted twice.
    StopWaitingForSegments();
    placer.addedId = generator->onSegmentAdded.Add([](engine::LevelSegment& added) { OnSegmentAdded(added); });
}

void WaitForLevel() {
    engine::LevelGenerator* generator = Generator();
    if (generator == nullptr) {
        engine::Log::Error("FinishGatePlacer: no road generator; no finish gate is shown.");
        return;
    }
    placer.generator = engine::Ref<engine::LevelGenerator>(*generator);
    placer.readyId = generator->AddLevelReadyCallback([] { OnLevelReady(); });
}

void Hide() {
    // Raised first, then the waits are dropped, so nothing still pending can show a gate after
    // this.
    placer.hidden = true;
    StopWaitingForSegments();
    if (engine::GameObject* gate = placer.gate.Get()) {
        gate->SetActive(false);
    }
    placer.gate = {};
}

void OnLoading() {
    // Registrations from the previous race go first, while the generator they were made on is
    // still the stored one.
    CancelLevelReady();
    StopWaitingForSegments();
    placer.hidden = false;
    placer.goal = 0;
    if (placer.context == nullptr) {
        return;
    }
    const std::optional<int32_t> goal = GoalOf(*placer.context, placer.hasGate);
    if (!goal) {
        return;
    }
    placer.goal = *goal;
    WaitForLevel();
}

void OnRestart() {
    Hide();
    // Hide has just raised this flag to take the old gate away; it must be lowered again or the
    // new road would get no gate.
    placer.hidden = false;
    CancelLevelReady();
    if (!placer.hasGate) {
        return;
    }
    // The restart clears and rebuilds the road after this message: the gate is measured again on the
    // new road once it is ready (the ready callback would fire at once on the old one).
    placer.rearmId = engine::LevelGenerator::onReady().Add([] {
        // Removing itself makes the handler one-shot, since the ready event is static and may fire
        // for later roads too.
        engine::LevelGenerator::onReady().Remove(placer.rearmId);
        placer.rearmId = 0;
        OnLevelReady();
    });
}

void OnExiting() {
    Hide();
    CancelLevelReady();
    StopWaitingForSegments();
}

void OnHide() {
    Hide();
}

// Subscribing and unsubscribing share one list, so a key added here is also released by
// ResetForTests.
void Subscription(bool subscribe) {
    const auto apply = [subscribe](DataType key, const ObserverCallback& callback) {
        if (subscribe) {
            DataRouter::Subscribe(key, callback);
        } else {
            DataRouter::Unsubscribe(key, callback);
        }
    };
    apply(DataType::StateRaceLoading_Activated, ObserverCallback::Bind<&OnLoading>());
    apply(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&OnRestart>());
    apply(DataType::StateRaceExiting_Activated, ObserverCallback::Bind<&OnExiting>());
    apply(DataType::StateRacePostFinish_Activated, ObserverCallback::Bind<&OnHide>());
    apply(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&OnHide>());
    apply(DataType::Race_ReplayLoad_Start, ObserverCallback::Bind<&OnHide>());
}

}  // namespace

void FinishGatePlacer::Initialize(GameContext& context) {
    placer.context = &context;
    // Repeated calls only replace the context; subscribing again would register the handlers
    // twice.
    if (!placer.subscribed) {
        placer.subscribed = true;
        Subscription(true);
    }
}

engine::Task FinishGatePlacer::PreloadGraphics() {
    GameContext* context = placer.context;
    if (placer.hidden || placer.goal <= 0 || context == nullptr) {
        co_return;
    }
    zephrin::CamManager* director = context->CamManager.Get();
    engine::Camera* camera = director != nullptr ? director->Cam.Get() : nullptr;
    engine::LevelGenerator* generator = Generator();
    if (camera == nullptr || generator == nullptr) {
        co_return;
    }
    // Takes the first active segment that has a finish object, not necessarily the one holding the
    // goal. This way the warm-up can run even while the goal's segment does not exist yet.
    for (engine::LevelSegment* segment : generator->segments()) {
        engine::GameObject* finish = FinishGateWarmup::FinishOf(*segment);
        if (finish == nullptr || !segment->gameObject().activeInHierarchy()) {
            continue;
        }
        engine::LevelSegment& gateSegment = *segment;
        // ShowOn overwrites the held gate during the render, so that reference is passed along to
        // be put back afterwards.
        FinishGateWarmup::RenderOnce(*finish, *camera, [&gateSegment] { ShowOn(gateSegment); }, placer.gate);
        co_await engine::NextFrame{};
        co_return;
    }
}

void FinishGatePlacer::ResetForTests() {
    // Cancelling needs the ids and the generator reference, so it comes before the state is
    // replaced.
    CancelLevelReady();
    StopWaitingForSegments();
    if (placer.subscribed) {
        Subscription(false);
    }
    placer = Placer{};
}

int32_t FinishGatePlacer::GoalDistance() {
    return placer.goal;
}

double FinishGatePlacer::Fraction() {
    return placer.fraction;
}

bool FinishGatePlacer::Hidden() {
    return placer.hidden;
}

engine::GameObject* FinishGatePlacer::Gate() {
    return placer.gate.Get();
}

}  // namespace zephrin
