/*
 * Plays one free ride through a game session and measures how the AI drives the player's car.
 * AiSandbox hands itself to the session as its hooks: during Play, OnPlayFrame attaches an
 * AiSandboxProbe to the car as soon as the race context has one, PlayLine writes the progress
 * text, and OnRaceDriven copies the probe's counters into summary_. The probe counts traffic
 * contacts, jumps and steps off the road in the physics callbacks. Run chooses the level before
 * Play and judges the summary after it, so the result depends on the hooks having run in between.
 */
#include "app/AiSandbox.h"

#include "ai/AICarController.h"
#include "ai/navigation/IOpponentNavigator.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/services/GameLayers.h"
#include "core/services/GameLayerNames.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/level/SplineSample.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRacePlay.h"
#include "world/roads/RoadProjection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace zephrin::app {
namespace {

int TrafficLayer() { return engine::LayerMask::NameToLayer("Traffic"); }

bool OnTrafficLayer(const engine::Collision& collision) {
    const int traffic = TrafficLayer();
    // A negative index means the project has no such layer; nothing counts as traffic then.
    if (traffic < 0) {
        return false;
    }
    // The collider may sit on a child object with a layer of its own, so the body's object is
    // asked too.
    const bool collider = collision.collider != nullptr && collision.collider->gameObject().layer() == traffic;
    const bool body = collision.rigidbody != nullptr && collision.rigidbody->gameObject().layer() == traffic;
    return collider || body;
}

// The lane of the road's lane list nearest to an offset; -1 without lanes.
int NearestLane(const std::vector<float>& lanes, float offset) {
    // The strict comparison leaves a tie with the lower index: lanes at -2 and 2 with an offset of
    // 0 give lane 0.
    int nearest = -1;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        if (nearest < 0 || std::fabs(lanes[i] - offset) < std::fabs(lanes[static_cast<std::size_t>(nearest)] - offset)) {
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

// Half a lane beyond the outermost lane either way.
float RoadEdge(const std::vector<float>& passing, const std::vector<float>& oncoming) {
    // Offsets of 1.8 and 5.4 m either way give an edge at 7.2 m. With no lanes, or a single one at
    // 0, the edge is taken as 5 m.
    float outer = 0.0f;
    for (float offset : passing) {
        outer = std::max(outer, std::fabs(offset));
    }
    for (float offset : oncoming) {
        outer = std::max(outer, std::fabs(offset));
    }
    return outer > 0.0f ? outer + 1.8f : 5.0f;
}

}  // namespace

// ---- The probe -------------------------------------------------------------------------------------

void AiSandboxProbe::FixedUpdate() {
    // Runs once per physics step. Until the car, its body and the projection are there, nothing is
    // counted.
    if (!car || !car->Rigid || !projection) {
        return;
    }
    const double distance = projection->distance();
    // Outside active play the last distance is set to -1, the mark for "no reference", so the
    // first step after a pause in play can't be taken for a jump.
    if (!StateRacePlay::IsActive()) {
        lastDistance_ = -1.0;  // a car reset is counted by the race's own state; its move is no jump
        return;
    }
    const double dt = engine::Time::fixedDeltaTime();
    const double speed = car->Rigid->velocity().magnitude();
    // A car driving normally moves along the road by about speed times step: 30 m/s over 0.02 s is
    // 0.6 m. A distance that changes by much more or less, forwards or backwards, means the car
    // was put somewhere else or its projection skipped.
    if (lastDistance_ >= 0.0 && std::fabs((distance - lastDistance_) - speed * dt) > jumpM) {
        ++jumps;
    }
    lastDistance_ = distance;
    speedIntegralM += speed * dt;
    ++steps;
    // Counted in steps and turned into seconds when reported.
    if (OffRoad()) {
        ++stepsOffRoad;
    }
}

// One wheel on a surface other than the road layer is enough. Wheels in the air have no ground hit
// and say nothing, so the sideways distance of the car decides for them.
bool AiSandboxProbe::OffRoad() const {
    for (int index = 0; index < 4; ++index) {
        const engine::WheelCollider* wheel = car->WheelAt(index);
        engine::WheelHit hit;
        if (wheel != nullptr && wheel->GetGroundHit(hit) && hit.collider != nullptr &&
            hit.collider->gameObject().layer() != GameLayers::Road()) {
            return true;
        }
    }
    // Not yet placed on the road (NaN) is not off it.
    return std::fabs(Across(car->transform().position())) > roadEdgeM;
}

// Signed metres from the projected road point, positive to the right of the road's direction. The
// sample belongs to the car's projection, so for another point the value is good only while that
// point is close to the car. NaN until the projection has a segment.
float AiSandboxProbe::Across(engine::Vector3 point) const {
    if (!projection || projection->currentSegment() == nullptr) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const engine::SplineSample& sample = projection->sample();
    return engine::Vector3::Dot(point - sample.position, sample.right());
}

// Sorts collisions into contacts and hits. Touches of the same body that follow each other within
// contactMergeSec are one contact, and a contact holds at most one hit, so trafficHits can't
// exceed trafficContacts.
void AiSandboxProbe::OnCollisionEnter(const engine::Collision& collision) {
    if (!OnTrafficLayer(collision)) {
        PrintPoliceContact(collision);
        return;
    }
    const double now = engine::Time::fixedTimeAsDouble();
    const engine::Rigidbody* other = collision.rigidbody;
    // The bodies' speed toward each other before the step that brought them together.
    const float impact = collision.relativeVelocity.magnitude();
    const auto found = runIns_.find(other);
    // Has to be worked out before the map access below, which creates the missing entry and would
    // make each body look known. Colliders without a body share the null key.
    const bool fresh = found == runIns_.end() || now - found->second.lastTouch > contactMergeSec;
    RunIn& runIn = runIns_[other];
    if (fresh) {
        runIn.hit = false;
        ++trafficContacts;
    }
    // Renewed on each touch, so a long scrape stays one contact: with a merge time of 1 s, touches
    // at 10.0, 10.8 and 11.6 s count once.
    runIn.lastTouch = now;
    // A contact that starts as a light brush can still become a hit later on. That raises the hit
    // count and not the contact count.
    const bool newHit = !runIn.hit && impact >= hitSpeedMs;
    if (newHit) {
        runIn.hit = true;
        ++trafficHits;
    }
    // A contact is printed when it begins and again if a later touch turns it into a hit; the
    // second line repeats the contact number. Traffic without a body is counted but not printed.
    if (printContacts && (fresh || newHit) && car && car->Rigid && other != nullptr) {
        const engine::Transform& own = car->transform();
        const engine::Vector3 offset = other->position() - own.position();
        // Before the step, as the impact: after it the bodies have already pushed each other apart.
        const engine::Vector3 closing = collision.relativeVelocity;
        // Where the vehicle points, from the car's nose: 0 the same way, +-180 oncoming.
        const engine::Vector3 otherForward = other->rotation() * engine::Vector3::forward;
        const float heading = engine::Vector3::SignedAngle(own.forward(), otherForward, engine::Vector3::up);
        std::printf("sandbox contact %d%s at %.1f s: vehicle %+5.1f m ahead %+5.1f m right "
                    "heading %+4.0f deg, impact %4.1f m/s, closing %+5.1f m/s ahead %+5.1f m/s right, "
                    "own %5.1f km/h, gas %.2f brake %.2f steer %+5.2f, "
                    "across the road: own %+5.1f m vehicle %+5.1f m\n",
                    trafficContacts, newHit ? " (hit)" : "", now,
                    static_cast<double>(engine::Vector3::Dot(offset, own.forward())),
                    static_cast<double>(engine::Vector3::Dot(offset, own.right())),
                    static_cast<double>(heading), static_cast<double>(impact),
                    static_cast<double>(engine::Vector3::Dot(closing, own.forward())),
                    static_cast<double>(engine::Vector3::Dot(closing, own.right())),
                    static_cast<double>(car->Rigid->velocity().magnitude() * 3.6f),
                    static_cast<double>(car->gasInput), static_cast<double>(car->brakeInput),
                    static_cast<double>(car->steerInput), static_cast<double>(Across(own.position())),
                    static_cast<double>(Across(other->position())));
    }
}

// For diagnosis only: it prints and changes no counter of the summary. Collisions with anything
// but a car whose AI driver is marked as a cop end here silently.
void AiSandboxProbe::PrintPoliceContact(const engine::Collision& collision) {
    const engine::Rigidbody* other = collision.rigidbody;
    if (!printContacts || other == nullptr || !car || !car->Rigid || !projection) {
        return;
    }
    const AICarController* cop = other->GetComponent<AICarController>();
    if (cop == nullptr || !cop->cop) {
        return;
    }
    const double now = engine::Time::fixedTimeAsDouble();
    const auto found = copTouches_.find(other);
    const bool fresh = found == copTouches_.end() || now - found->second > contactMergeSec;
    // Stored before the early return, so that a cop leaning on the car keeps renewing the time and
    // gives one line, not one per touch.
    copTouches_[other] = now;
    if (!fresh) {
        return;
    }
    const engine::Transform& own = car->transform();
    const engine::Vector3 offset = other->position() - own.position();
    const engine::Vector3 otherForward = other->rotation() * engine::Vector3::forward;
    const float heading = engine::Vector3::SignedAngle(own.forward(), otherForward, engine::Vector3::up);
    const engine::SplineSample& sample = projection->sample();
    // Both cars are measured at the same road sample, the player's, so the two numbers can be
    // compared directly.
    const float lateral = engine::Vector3::Dot(own.position() - sample.position, sample.right());
    const float copLateral = engine::Vector3::Dot(other->position() - sample.position, sample.right());
    // The pursuit state shows what the cop was trying to do at the moment of contact; flags are
    // printed as 1 or 0.
    const AICarController::PursuitState& pursuit = cop->pursuitState();
    std::printf(
        "sandbox police contact at %.1f s: cop %+5.1f m ahead %+5.1f m right heading %+4.0f deg, "
        "impact %4.1f m/s, own at %+5.1f m cop at %+5.1f m, own %5.1f km/h, role %d gap %+5.1f "
        "manoeuvre %d side %+d beside %d cut-off %d offset %+5.1f braking %d leader %d\n",
        now, static_cast<double>(engine::Vector3::Dot(offset, own.forward())),
        static_cast<double>(engine::Vector3::Dot(offset, own.right())), static_cast<double>(heading),
        static_cast<double>(collision.relativeVelocity.magnitude()), static_cast<double>(lateral),
        static_cast<double>(copLateral), static_cast<double>(car->Rigid->velocity().magnitude() * 3.6f),
        pursuit.role, static_cast<double>(pursuit.pursuitGap), pursuit.offsetActive ? 1 : 0, pursuit.side,
        pursuit.beside ? 1 : 0, pursuit.cutOff ? 1 : 0, static_cast<double>(pursuit.offset),
        pursuit.extraBraking ? 1 : 0, pursuit.leaderRef.Get() != nullptr ? 1 : 0);
}

// ---- The run ---------------------------------------------------------------------------------------

namespace {

SessionOptions SandboxSession(const AiSandbox::Options& options, SessionHooks& hooks) {
    SessionOptions session;
    session.races = {RaceType::FreeRide};
    session.seed = options.seed;
    // The distance is the goal and the time limit the fallback: 5 km give 5000 m and 1200 s, while
    // 0.1 km gets the minimum of 60 s. Four minutes a kilometre is a mean of 15 km/h.
    session.driveMetres = options.km * 1000.0;
    // Ends the run even if the car stops: four minutes a kilometre.
    session.driveSeconds = std::max(60.0, options.km * 240.0);
    session.print = options.print;
    session.hooks = &hooks;
    session.watchReplay = false;
    return session;
}

}  // namespace

// The session's options are built from options_, so that member has to be declared ahead of
// session_: members are initialised in the order of declaration, not of this list. The session
// also gets this object's address for its hooks, so the sandbox must stay where it is while the
// session is in use.
AiSandbox::AiSandbox(Options options) : options_(std::move(options)), session_(SandboxSession(options_, *this)) {}

// Compares by the upper traffic bound first and by the lower bound when the upper ones are equal:
// 4 to 10 loses to 6 to 10. Empty records are skipped, and without a usable level the key comes
// back empty, which Run reports as an error.
std::string AiSandbox::DensestFreeRideLevel(const GameDataMap<FreeRideData>& levels) {
    const FreeRideData* densest = nullptr;
    std::string key;
    for (const auto& [levelKey, level] : levels) {  // keys ascend: the first of equals wins
        if (level && (densest == nullptr || level->TrafficRandomMax > densest->TrafficRandomMax ||
                      (level->TrafficRandomMax == densest->TrafficRandomMax &&
                       level->TrafficRandomMin > densest->TrafficRandomMin))) {
            densest = level.get();
            key = levelKey;
        }
    }
    return key;
}

SandboxSummary AiSandbox::Run() {
    // Without a booted session there is nothing to measure; the summary carries just the error
    // count.
    if (!session_.Boot()) {
        summary_.errorsLogged = session_.summary().errorsLogged;
        return summary_;
    }
    const GameDataMap<FreeRideData> levels = GameDataDictionaries::Load().freeRides;
    std::string level = options_.traffic == "densest" ? DensestFreeRideLevel(levels) : options_.traffic;
    // Covers a mistyped level name as well as an empty result from the search. Nothing is played
    // in that case.
    if (level.empty() || levels.find(level) == levels.end()) {
        engine::Log::Error(engine::Format("AiSandbox: no free-ride level \"{0}\"", level));
        return summary_;
    }
    summary_.level = level;
    // Must be set before Play, which starts the race.
    session_.options().freeRideLevel = level;
    // The hooks fill summary_ and measured_ during this call. Success needs a session that went
    // well, a race that was measured and the full distance less one metre: for 5 km, at least 4999
    // m.
    const SessionSummary session = session_.Play();
    // A run that ran out of time short of its distance (a car stuck for good) is not done.
    summary_.ok = session.ok && measured_ && summary_.distanceM + 1.0 >= options_.km * 1000.0;
    summary_.errorsLogged = session.errorsLogged;
    if (options_.print) {
        std::printf("%s\n", SummaryLine(summary_).c_str());
    }
    return summary_;
}

void AiSandbox::AttachProbe() {
    GameContext* context = StateRace::Context();
    // Called every play frame but effective once: it waits until both the car and its projection
    // exist, then the probe it stored ends later calls here.
    if (probe_ || context == nullptr || !context->PlayerCar || !context->ProjectedPlayer) {
        return;
    }
    CarController& car = *context->PlayerCar;
    auto& probe = car.gameObject().AddComponent<AiSandboxProbe>();
    probe.car = context->PlayerCar;
    probe.projection = context->ProjectedPlayer;
    probe.printContacts = options_.print;
    // Both lane lists go in, so the oncoming side counts as road too.
    probe.roadEdgeM = RoadEdge(StateRace::LaneOffsets(false), StateRace::LaneOffsets(true));
    probe_ = engine::Ref<AiSandboxProbe>(probe);
    // Trail entries written up to now are left out of the reset count.
    trailFrom_ = session_.trail().Entries().size();
}

// The race's resets are read from the session's trail by the name of the state that performs them.
// The lower of the two sizes is the start, so a trail that has become shorter gives 0 instead of
// reading past its end.
int32_t AiSandbox::CarResets() const {
    const auto& entries = session_.trail().Entries();
    int32_t resets = 0;
    for (std::size_t i = std::min(trailFrom_, entries.size()); i < entries.size(); ++i) {
        resets += entries[i].name == "StateRaceResetCar_Activated" ? 1 : 0;
    }
    return resets;
}

void AiSandbox::OnPlayFrame(const SessionRace& race) {
    if (race.type != RaceType::FreeRide) {
        return;
    }
    // Attaching comes first, so the probe is already there when the reset count is compared below.
    AttachProbe();
    // The race's reset puts the car back between two steps; that move is the reset, not a jump.
    const int32_t resets = CarResets();
    // Keeps the two counts apart: without this, one reset would add to CarResets and to the
    // probe's jumps, and the reports add both together.
    if (resets != carResetsSeen_ && probe_) {
        probe_->ForgetPosition();
    }
    carResetsSeen_ = resets;
}

// Builds the progress line for the current moment. An empty string means there is nothing to
// report yet: another race type, no car or no probe.
std::string AiSandbox::PlayLine(const SessionRace& race) {
    const GameContext* context = StateRace::Context();
    const AiSandboxProbe* probe = probe_.Get();
    if (race.type != RaceType::FreeRide || context == nullptr || !context->PlayerCar || probe == nullptr) {
        return {};
    }
    const CarController& car = *context->PlayerCar;
    const float speedKmh = car.Rigid ? car.Rigid->velocity().magnitude() * 3.6f : 0.0f;
    const AICarController* driver = car.GetComponent<AICarController>();
    const IOpponentNavigator* navigator = driver != nullptr ? driver->navigator() : nullptr;
    // These texts stand when the car has no AI driver or no navigator, so the line keeps its
    // shape.
    char lane[64] = "lane -";
    char target[64] = "target -";
    if (navigator != nullptr) {
        // The lane number is the place of the navigator's offset in the lane list, -1 if that list
        // is empty. Printed beside it is where the car really is, which shows how far it lags
        // behind a lane change.
        const float offset = navigator->CurrentLaneOffset();
        std::snprintf(lane, sizeof lane, "lane %d (%+5.1f m) at %+5.1f m",
                      NearestLane(StateRace::LaneOffsets(false), offset), static_cast<double>(offset),
                      static_cast<double>(probe->Across(car.transform().position())));
        // Split along the car's own axes: a target 3 m right and 20 m ahead asks for a turn to the
        // right.
        const engine::Vector3 toTarget = navigator->TargetPoint() - car.transform().position();
        std::snprintf(target, sizeof target, "target %+5.1f m right %5.1f m ahead",
                      static_cast<double>(engine::Vector3::Dot(toTarget, car.transform().right())),
                      static_cast<double>(engine::Vector3::Dot(toTarget, car.transform().forward())));
    }
    char rays[64] = "rays -";
    if (driver != nullptr) {
        const AICarController::AvoidanceState& avoid = driver->avoidanceState();
        // What the nearest ray hit stands on: traffic, an AI car, the player's layer or a wall.
        const engine::Collider* nearest = nullptr;
        // Slots without a collider, or with a hit at 1000 m or more, leave the name at "-".
        float nearestDistance = 1000.0f;
        for (std::size_t slot = 0; slot < avoid.slotColliders.size(); ++slot) {
            if (avoid.slotColliders[slot] != nullptr && avoid.slotDistance[slot] < nearestDistance) {
                nearest = avoid.slotColliders[slot];
                nearestDistance = avoid.slotDistance[slot];
            }
        }
        const std::string seen =
            nearest != nullptr ? std::string(GameLayerNames::LayerToName(nearest->gameObject().layer())) : "-";
        std::snprintf(rays, sizeof rays, "rays %s %5.1f m (%s)", avoid.anyHit ? "hit" : "clear",
                      static_cast<double>(avoid.nearestObstacle), seen.c_str());
    }
    char line[400];
    // Output longer than the buffer is cut off, not written past it. The reset figure is the sum
    // of the probe's jumps and the race's own resets.
    std::snprintf(line, sizeof line,
                  "sandbox %5.0f s  %7.0f m  %5.1f km/h  %s  threat %4.2f  %s  %s  steer %+5.2f (input %+5.2f)  "
                  "gas %.2f brake %.2f gear %d%s  contacts %d (hits %d)  resets %d  off road %.1f s",
                  std::floor(race.playSeconds), probe->projection ? probe->projection->distance() : 0.0,
                  static_cast<double>(speedKmh), lane, driver != nullptr ? static_cast<double>(driver->threat()) : 0.0,
                  rays, target, driver != nullptr ? static_cast<double>(driver->steerTarget()) : 0.0,
                  static_cast<double>(car.steerInput), static_cast<double>(car.gasInput),
                  static_cast<double>(car.brakeInput), car.currentGear, car.reverseGear ? "R" : "",
                  probe->trafficContacts, probe->trafficHits,
                  probe->jumps + CarResets(),
                  static_cast<double>(probe->stepsOffRoad) * engine::Time::fixedDeltaTime());
    return line;
}

// Takes the final numbers once the race has been driven. With no probe it leaves measured_ unset,
// and Run can't report success.
void AiSandbox::OnRaceDriven(const SessionRace& race) {
    const AiSandboxProbe* probe = probe_.Get();
    if (race.type != RaceType::FreeRide || probe == nullptr) {
        return;
    }
    measured_ = true;
    // The projection's distance is preferred, the same source as in the progress line and the jump
    // test; the race's own figure is used only if the projection is gone.
    summary_.distanceM = probe->projection ? probe->projection->distance() : race.distanceM;
    summary_.playSeconds = race.playSeconds;
    summary_.trafficContacts = probe->trafficContacts;
    summary_.trafficHits = probe->trafficHits;
    summary_.resets = probe->jumps + CarResets();
    // 150 steps of 0.02 s make 3 s.
    summary_.offRoadSeconds = static_cast<double>(probe->stepsOffRoad) * engine::Time::fixedDeltaTime();
}

std::string AiSandbox::SummaryLine(const SandboxSummary& summary) {
    // Metres per second times 3.6: 5000 m in 250 s is 72 km/h. A run without play time shows 0
    // instead of dividing by zero.
    const double meanKmh = summary.playSeconds > 0.0 ? summary.distanceM / summary.playSeconds * 3.6 : 0.0;
    char line[320];
    std::snprintf(line, sizeof line,
                  "sandbox %s: %s, %.0f m in %.1f s (mean %.1f km/h), %d contact(s) with traffic (%d hit(s)), %d reset(s), "
                  "%.1f s off the road, %zu error(s) logged",
                  summary.ok ? "done" : "stopped", summary.level.empty() ? "no level" : summary.level.c_str(),
                  summary.distanceM, summary.playSeconds, meanKmh, summary.trafficContacts, summary.trafficHits, summary.resets,
                  summary.offRoadSeconds, summary.errorsLogged);
    return line;
}

}  // namespace zephrin::app
