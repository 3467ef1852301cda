/*
 * Puts the player's car back on the road after a reset. Activate stops engine time and starts
 * ResetCarRoutine, which looks for a free pose, moves the car there and finishes through Leave,
 * where time and normal play resume. The search tries points along one segment, testing a box
 * around the car against the other cars and preferring a spot with no standing car ahead. In an
 * opponent race entered from an event, a wrecked player also brings wrecked opponents back by the
 * same search. One file-wide state record holds the reset in progress.
 */
#include "flow/race/StateRaceResetCar.h"

#include "ai/AICarController.h"
#include "camera/CamManager.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flow/race/RaceTaskHost.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRacePlay.h"
#include "race/events/EventOpponentRace.h"
#include "race/scoring/TimeScaleControl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zephrin {

using engine::Bounds;
using engine::Quaternion;
using engine::Vector3;

namespace {

struct ResetCarState {
    // True from Activate until Leave, which includes the frames the routine spends waiting.
    bool active = false;
    engine::TaskHandle routine{};
};

ResetCarState state;

std::array<Vector3, 8> Corners(const Bounds& box) {
    const Vector3 lo = box.min();
    const Vector3 hi = box.max();
    // All eight corners are needed: once the box is turned, any of them may become the outermost
    // on an axis.
    return {Vector3(lo.x, lo.y, lo.z), Vector3(hi.x, lo.y, lo.z), Vector3(lo.x, hi.y, lo.z), Vector3(hi.x, hi.y, lo.z),
            Vector3(lo.x, lo.y, hi.z), Vector3(hi.x, lo.y, hi.z), Vector3(lo.x, hi.y, hi.z), Vector3(hi.x, hi.y, hi.z)};
}

bool CountsForFootprint(const engine::Collider* collider) {
    // Triggers have no solid shape, and wheels are left out so that only the body's colliders
    // shape the box.
    return collider != nullptr && !collider->isTrigger() && dynamic_cast<const engine::WheelCollider*>(collider) == nullptr &&
           collider->gameObject().activeInHierarchy();
}

/// The collider's box corners in world space: local boxes go through the collider's transform.
std::array<Vector3, 8> WorldCorners(const engine::Collider& collider) {
    Bounds local;
    bool isLocal = false;
    // A mesh collider without a mesh falls through to the world bounds below.
    if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(&collider); mesh != nullptr && mesh->sharedMesh()) {
        local = mesh->sharedMesh()->bounds();
        isLocal = true;
    } else if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
        local = Bounds(box->center(), box->size());
        isLocal = true;
    }
    if (!isLocal) {
        // Other shapes offer only their world bounds, which already include the transform and so
        // must not go through it again.
        return Corners(collider.bounds());
    }
    std::array<Vector3, 8> corners = Corners(local);
    for (Vector3& corner : corners) {
        corner = collider.transform().TransformPoint(corner);
    }
    return corners;
}

/// The candidate's footprint: lifted car box joined with itself 1 m lower, each side 0.25 m wider.
Bounds CandidateFootprint(const CarController& car, Vector3 position, Quaternion rotation) {
    Bounds footprint = StateRaceResetCar::CarFootprint(car, position, rotation);
    Bounds lowered = footprint;
    lowered.SetCenter(footprint.center() - Vector3(0.0f, StateRaceResetCar::kFootprintDrop, 0.0f));
    // Joining the lowered copy makes up for the lift given to the pose, so a car lower down under
    // the lifted box is still found.
    footprint.Encapsulate(lowered);
    footprint.Expand(StateRaceResetCar::kFootprintGrowth);
    return footprint;
}

void SetBodyVelocity(CarController& car, Vector3 velocity) {
    // Both bodies get the same velocity; a difference would pull on the joint between them.
    if (engine::Rigidbody* body = car.Rigid.Get()) {
        body->SetVelocity(velocity);
    }
    if (engine::Rigidbody* chassis = car.jointRigid.Get()) {
        chassis->SetVelocity(velocity);
    }
}

bool RecoversOpponents(const GameContext& context, const CarController& player) {
    const CarCrashDamage* damage = player.CrashDamage();
    // IsWrecked is read from the player's damage, so this must be asked before PlaceCar repairs
    // the car.
    return context.RaceFromEvent && context.RaceType == RaceType::OpponentRace &&
           dynamic_cast<const EventOpponentRace*>(context.SelectedEvent.get()) != nullptr && damage != nullptr &&
           damage->IsWrecked();
}

/// Repairs the car and moves it, with its jointed chassis body in the same relative pose, onto the pose.
void PlaceCar(CarController& car, const StateRaceResetCar::Pose& pose, float keptSpeed) {
    // These resets come first, so the chassis pose read below is the one that holds after them.
    car.RestoreChassisJoint();
    car.ResetPhysicsState();
    car.ClearControlInputs();
    if (CarCrashDamage* damage = car.CrashDamage()) {
        damage->Repair();
    }
    if (CarSurfaceDamage* surface = car.surfaceDamage.Get()) {
        surface->ClearMarks();
    }
    engine::Transform& transform = car.transform();
    engine::Rigidbody* chassis = car.jointRigid.Get();
    Vector3 chassisLocal;
    Quaternion chassisRelative;
    if (chassis != nullptr) {
        // Measured while the car is still at its old pose; after the move the same call would give
        // the distance to the place it left.
        chassisLocal = transform.InverseTransformPoint(chassis->position());
        // This is the chassis rotation as seen from the car. Multiplying the new car rotation by
        // it below gives the chassis its new world rotation.
        chassisRelative = Quaternion::Inverse(transform.rotation()) * chassis->rotation();
    }
    engine::Rigidbody* body = car.Rigid.Get();
    if (body != nullptr) {
        body->SetPosition(pose.position);
        body->SetRotation(pose.rotation);
    }
    transform.SetPositionAndRotation(pose.position, pose.rotation);
    // Forward is read after the move, so the kept speed follows the road at the new place and not
    // the old heading.
    const Vector3 velocity = transform.forward() * keptSpeed;
    if (body != nullptr) {
        body->SetVelocity(velocity);
    }
    if (chassis != nullptr) {
        const Vector3 chassisPosition = transform.TransformPoint(chassisLocal);
        const Quaternion chassisRotation = pose.rotation * chassisRelative;
        chassis->SetPosition(chassisPosition);
        chassis->SetRotation(chassisRotation);
        chassis->transform().SetPositionAndRotation(chassisPosition, chassisRotation);
        chassis->SetVelocity(velocity);
        chassis->SetAngularVelocity(Vector3::zero);
    }
    // Passes the new transforms to physics before the bodies are woken, so they start from the new
    // pose.
    engine::PhysicsWorld::Default().SyncTransforms();
    if (body != nullptr) {
        body->WakeUp();
    }
    if (chassis != nullptr) {
        chassis->WakeUp();
    }
}

/// Half the narrowest gap between two of the road's lanes; 0 on a road of one lane.
float HalfLaneWidth() {
    // Lanes from both calls go into one sorted list, so neighbours are compared even where the two
    // groups meet.
    std::vector<float> offsets = StateRace::LaneOffsets(true);
    const std::vector<float> passing = StateRace::LaneOffsets(false);
    offsets.insert(offsets.end(), passing.begin(), passing.end());
    std::sort(offsets.begin(), offsets.end());
    float narrowest = 0.0f;
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        const float gap = offsets[i] - offsets[i - 1];
        // Equal offsets give a gap of 0 and are skipped, which leaves 0 free to mean that no gap
        // has been found yet. Offsets of -4.5, -1.5, 1.5 and 5 have gaps of 3, 3 and 3.5, so the
        // result is 1.5.
        if (gap > 0.0f && (narrowest == 0.0f || gap < narrowest)) {
            narrowest = gap;
        }
    }
    return narrowest * 0.5f;
}

void PublishCarReset(const StateRaceResetCar::Pose& pose) {
    int32_t lane = 0;
    const float offset = StateRace::PlayerLaneOffset(lane);
    // The published lane counts from the first oncoming lane: with two oncoming lanes, lane 1 is
    // sent as 3.
    DataRouter::Publish(DataType::Race_CarReset, CarResetPlace{pose.segment, pose.lane + StateRace::OncomingLaneCount(),
                                                               offset, HalfLaneWidth()});
}

bool InGeneratorList(const engine::LevelGenerator* generator, const engine::LevelSegment* segment) {
    if (generator == nullptr) {
        return false;
    }
    // Pointers are compared by address only, so the segment is not touched by the search itself.
    const auto& segments = generator->segments();
    return std::find(segments.begin(), segments.end(), segment) != segments.end();
}

}  // namespace

// ---- Entry and exit -------------------------------------------------------------------------------

void StateRaceResetCar::Activate(engine::LevelSegment* recoverySegment, double recoveryPercent) {
    state.active = true;
    // The world stands still during the reset; the routine waits by frames and not by time, so it
    // still moves on.
    TimeScaleControl::SetEngineScale(0.0f);
    DataRouter::Publish(DataType::StateRaceResetCar_Activated, int32_t{0});
    // Whether a segment was given is passed separately, because the reference may be empty by the
    // time the routine reads it, and the kept speed depends on the original request.
    state.routine = RaceTaskHost::Start(
        ResetCarRoutine(engine::Ref<engine::LevelSegment>(recoverySegment), recoverySegment != nullptr, recoveryPercent),
        "ResetCarRoutine");
    if (!state.routine.valid()) {
        Leave();  // no host to run the reset on: play goes on where the car is
    }
}

void StateRaceResetCar::Leave() {
    state.active = false;
    // The handle is dropped and not stopped, since the routine itself calls Leave as its last
    // step.
    state.routine = {};
    TimeScaleControl::SetEngineScale(1.0f);
    DataRouter::Publish(DataType::StateRaceResetCar_Deactivated, int32_t{0});
    StateRacePlay::Activate(false);
}

bool StateRaceResetCar::IsActive() {
    return state.active;
}

void StateRaceResetCar::ResetForTests() {
    // Stopped before the state is replaced; otherwise the handle would be lost while the routine
    // ran on.
    RaceTaskHost::Stop(state.routine);
    state = ResetCarState{};
}

// ---- Pose search ----------------------------------------------------------------------------------

std::vector<double> StateRaceResetCar::CandidatePercents(double percent) {
    // Only the upper limit is applied to the start. The first candidate is kept even below
    // kWindowLow, so a caller that wants the lower limit must apply it beforehand.
    const double start = std::min(percent, kWindowHigh);
    std::vector<double> candidates;
    for (int k = 0; k < kCandidateCount; ++k) {
        // Steps fan out from the start, backwards first: k = 0, 1, 2, 3, 4 gives s = 0, -1, 1, -2,
        // 2. Nearer places are therefore tried before farther ones.
        const int s = k == 0 ? 0 : (k % 2 == 1 ? -(k + 1) / 2 : k / 2);
        const double candidate = start + static_cast<double>(s) * kCandidateStep;
        // Candidates outside the window are skipped and not clamped, which would test the same end
        // point again and again.
        if (k > 0 && (candidate < kWindowLow || candidate > kWindowHigh)) {
            continue;
        }
        candidates.push_back(candidate);
    }
    return candidates;
}

Bounds StateRaceResetCar::CarFootprint(const CarController& car, Vector3 position, Quaternion rotation) {
    const engine::Transform& transform = car.transform();
    // The turn from the car's present rotation to the wanted one. It lets the box be worked out
    // for a pose without moving the car.
    const Quaternion relative = rotation * Quaternion::Inverse(transform.rotation());
    const Vector3 origin = transform.position();
    // The box starts as a point at the pose, so a car with no counted collider still has a
    // footprint of size zero there.
    Bounds box(position, Vector3::zero);
    for (const auto& ref : car.allColliders) {
        const engine::Collider* collider = ref.Get();
        if (!CountsForFootprint(collider)) {
            continue;
        }
        for (const Vector3& corner : WorldCorners(*collider)) {
            // Each corner is taken relative to the car, turned, and set down at the new position.
            // With no turn, a corner 2 m in front of the car ends 2 m in front of the candidate.
            box.Encapsulate(position + relative * (corner - origin));
        }
    }
    return box;
}

bool StateRaceResetCar::IsOccupied(const Bounds& footprint, const CarController& car,
                                   const std::vector<CarController*>& cars) {
    for (const CarController* other : cars) {
        // The car being placed is left out, or it could block poses close to where it stands now.
        if (other == nullptr || other == &car || !other->gameObject().activeInHierarchy()) {
            continue;
        }
        const engine::Transform& transform = other->transform();
        // Other cars are measured where they are now, without the drop and growth that the
        // candidate's box has.
        if (footprint.Intersects(CarFootprint(*other, transform.position(), transform.rotation()))) {
            return true;
        }
    }
    return false;
}

bool StateRaceResetCar::IsLaneAheadClear(Vector3 position, Quaternion rotation, const CarController& car,
                                         const std::vector<CarController*>& cars) {
    const Vector3 forward = rotation * Vector3::forward;
    const Vector3 right = rotation * Vector3::right;
    for (const CarController* other : cars) {
        if (other == nullptr || other == &car || !other->gameObject().activeInHierarchy()) {
            continue;
        }
        const engine::Rigidbody* body = other->Rigid.Get();
        // A car moving at kStandingSpeed or more will clear the way and is ignored. One without a
        // rigid body counts as standing.
        if (body != nullptr && body->velocity().magnitude() >= kStandingSpeed) {
            continue;
        }
        const Vector3 offset = other->transform().position() - position;
        const float ahead = Vector3::Dot(offset, forward);
        // The offset is split into a part along the heading and a part across it. Only cars
        // strictly ahead block the lane; a distance of exactly kClearAheadM still blocks, while a
        // sideways distance of exactly kClearAheadSideM does not.
        if (ahead > 0.0f && ahead <= kClearAheadM && std::fabs(Vector3::Dot(offset, right)) < kClearAheadSideM) {
            return false;
        }
    }
    return true;
}

StateRaceResetCar::Pose StateRaceResetCar::FindFreePose(const CarController& car, const std::vector<CarController*>& cars,
                                                        engine::LevelSegment& segment, double percent) {
    int32_t lane = 0;
    const float offset = StateRace::PlayerLaneOffset(lane);
    Pose pose;
    pose.lane = lane;
    pose.segment = engine::Ref<engine::LevelSegment>(&segment);
    pose.position = car.Rigid ? car.Rigid->position() : car.transform().position();
    pose.rotation = car.Rigid ? car.Rigid->rotation() : car.transform().rotation();
    Pose unoccupied;
    for (double candidate : CandidatePercents(percent)) {
        const engine::SplineSample sample = segment.Evaluate(candidate);
        // From the road's centre sample the pose is moved sideways to the player's lane, then
        // raised by kLift along world up.
        pose.position = sample.position + sample.right() * offset + Vector3(0.0f, kLift, 0.0f);
        pose.rotation = sample.rotation();
        if (IsOccupied(CandidateFootprint(car, pose.position, pose.rotation), car, cars)) {
            continue;
        }
        if (IsLaneAheadClear(pose.position, pose.rotation, car, cars)) {
            pose.found = true;
            return pose;
        }
        if (!unoccupied.found) {
            // Keeps the first place that is free but has a standing car ahead. As candidates run
            // from near to far, it is also among the nearest.
            unoccupied = pose;
            // The flag is set on the copy only. On pose it stays false, so a search without any
            // result cannot be taken for a success.
            unoccupied.found = true;
        }
    }
    // A free place behind a standing car is better than none. If every candidate was occupied,
    // pose holds the last one tried, so callers must test found before using it.
    return unoccupied.found ? unoccupied : pose;
}

StateRaceResetCar::Pose StateRaceResetCar::FindFreePoseOnRoad(const CarController& car,
                                                              const std::vector<CarController*>& cars,
                                                              const engine::LevelGenerator& generator, double roadPercent) {
    int32_t index = 0;
    double local = 0.0;
    generator.GlobalToLocalPercent(roadPercent, index, local);
    const auto& segments = generator.segments();
    // A percent that maps to no usable segment gives an empty pose, which callers treat as nothing
    // found.
    if (index < 0 || index >= static_cast<int32_t>(segments.size()) || segments[static_cast<std::size_t>(index)] == nullptr) {
        return Pose{};
    }
    // The search stays on this one segment; neighbouring segments are not tried, even when the
    // start lies close to an end.
    return FindFreePose(car, cars, *segments[static_cast<std::size_t>(index)], local);
}

// ---- Routine --------------------------------------------------------------------------------------

engine::Task StateRaceResetCar::ResetCarRoutine(engine::Ref<engine::LevelSegment> recoverySegment, bool hasSegment,
                                                double recoveryPercent) {
    // Waiting first lets Activate store the handle before this routine can reach Leave, which
    // clears it.
    co_await engine::NextFrame{};
    GameContext* context = StateRace::Context();
    CarController* car = context != nullptr ? context->PlayerCar.Get() : nullptr;
    engine::LevelGenerator* generator = context != nullptr ? context->LevelGenerator.Get() : nullptr;
    if (car == nullptr || generator == nullptr) {
        Leave();
        co_return;
    }
    // Decided here because PlaceCar repairs the damage that this answer rests on.
    const bool recoverOpponents = RecoversOpponents(*context, *car);
    // A reset to a given segment starts from rest. Otherwise part of the present speed is kept,
    // and it is read now because PlaceCar resets the physics state.
    const float keptSpeed = hasSegment ? 0.0f : (car->Rigid ? car->Rigid->velocity().magnitude() * kKeptSpeedFactor : 0.0f);
    const std::vector<CarController*> cars = engine::FindObjectsOfType<CarController>();

    Pose pose;
    engine::LevelSegment* segment = recoverySegment.Get();
    // The segment may have been removed or may not be built since the request. The road nearest
    // the car's own position is used in that case.
    if (segment != nullptr && segment->isBuilt() && InGeneratorList(generator, segment)) {
        // Raises the start to kWindowLow, a limit CandidatePercents does not apply to its first
        // candidate.
        pose = FindFreePose(*car, cars, *segment, std::max(kWindowLow, recoveryPercent));
    } else {
        engine::SplineSample onRoad;
        const Vector3 at = car->Rigid ? car->Rigid->position() : car->transform().position();
        if (generator->Project(at, onRoad)) {
            pose = FindFreePoseOnRoad(*car, cars, *generator, onRoad.percent);
        }
    }

    if (pose.found) {
        const Vector3 from = car->transform().position();
        PlaceCar(*car, pose, keptSpeed);
        // The cameras cut with the car instead of gliding after it across the jump.
        if (CamManager* director = context->CamManager.Get()) {
            director->OnCarWarped(car->transform().position() - from);
        }
        if (recoverOpponents) {
            // Opponents come after the player, so the player's new place is already taken when
            // theirs are searched.
            RecoverWreckedOpponents(cars);
        }
        // One frame passes between the move and the message; engine time is still stopped, because
        // Leave comes later.
        co_await engine::NextFrame{};
        PublishCarReset(pose);
    } else {
        // The car stays where it is, and play goes on through Leave just as after a successful
        // reset.
        engine::Log::Warning("RaceResetCar: no unoccupied recovery position on the selected road segment.");
    }
    Leave();
}

void StateRaceResetCar::RecoverWreckedOpponents(const std::vector<CarController*>& cars) {
    GameContext* context = StateRace::Context();
    engine::LevelGenerator* generator = context != nullptr ? context->LevelGenerator.Get() : nullptr;
    // A generator can only come from a context, so this one test also covers the use of context
    // below.
    if (generator == nullptr) {
        return;
    }
    for (const auto& ref : context->OpponentCars) {
        CarController* opponent = ref.Get();
        if (opponent == nullptr || !opponent->gameObject().activeInHierarchy() || !opponent->enabled()) {
            continue;
        }
        const CarCrashDamage* damage = opponent->CrashDamage();
        AICarController* driver = opponent->gameObject().GetComponent<AICarController>();
        // Police cars, cars without a driver component and cars without a rigid body are left as
        // they are, even when wrecked.
        if (damage == nullptr || !damage->IsWrecked() || driver == nullptr || driver->cop || !opponent->Rigid) {
            continue;
        }
        // Read before the teleport, since the speed given back below is worked out from the
        // wreck's motion.
        const float speed = opponent->Rigid->velocity().magnitude();
        engine::SplineSample onRoad;
        if (!generator->Project(opponent->Rigid->position(), onRoad)) {
            continue;
        }
        // The search uses the player's lane offset for opponents too. Positions are read afresh
        // from the listed cars, so an opponent already moved in this loop is taken into account
        // for the next.
        const Pose pose = FindFreePoseOnRoad(*opponent, cars, *generator, onRoad.percent);
        if (!pose.found) {
            continue;
        }
        driver->TeleportTo(pose.position, pose.rotation);
        // The teleport keeps the wreck's motion: it goes on straight, unspun, at part of its speed.
        opponent->Rigid->SetAngularVelocity(Vector3::zero);
        // Sets both the car body and the jointed chassis, along the road's direction at the new
        // pose.
        SetBodyVelocity(*opponent, pose.rotation * Vector3::forward * (speed * kKeptSpeedFactor));
        PublishCarReset(pose);
    }
}

}  // namespace zephrin
