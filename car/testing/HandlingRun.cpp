/*
 * Puts one car on a test ground and measures its speed, acceleration and braking by stepping the
 * simulation through the caller's frame function. Time is counted in steps, so each frame call is
 * taken to be one fixed step. Nothing is reset between measurements: speed, pedals and position
 * carry over from one to the next.
 */
#include "car/testing/HandlingRun.h"

#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

namespace {

constexpr float kMsToKmh = 3.6f;

// A fraction of a step is dropped.
int Steps(float seconds) { return static_cast<int>(seconds * static_cast<float>(HandlingRun::kStepsPerSecond)); }

}  // namespace

HandlingRun::HandlingRun(std::string_view key, FrameFn frame, const FlatTestGroundSpec& ground, float startZ)
    : frame_(std::move(frame)) {
    engine::Time::SetFixedDeltaTime(1.0f / static_cast<float>(kStepsPerSecond));
    FlatTestGround::Create(ground);
    // A key that doesn't load falls back to a default CarTemplate.
    template_ = &CarTemplateBuilder::BuildTemplate(CarTemplate::Load(key).value_or(CarTemplate{}));
    car_ = &CarTemplateBuilder::Spawn(*template_, {0.0f, ground.height + 0.2f, startZ});
    for (int step = 0; step < Steps(3.0f); ++step)
        frame_();  // drops onto its springs, so the wheels touch down only after a few steps
}

float HandlingRun::SpeedKmh() const { return car_->Rigid->velocity().magnitude() * kMsToKmh; }

// One grounded wheel is enough, so a car lifting some of its wheels still counts as on the road.
bool HandlingRun::OnRoad() const {
    for (int index = 0; index < car_->WheelCount(); ++index) {
        const engine::WheelCollider* wheel = car_->WheelAt(index);
        if (wheel && wheel->isGrounded())
            return true;
    }
    return false;
}

// Stops at the first step that ends with no wheel down; the remaining steps aren't run.
bool HandlingRun::Frames(int steps) {
    for (int step = 0; step < steps; ++step) {
        frame_();
        if (!OnRoad())
            return false;
    }
    return true;
}

// Returns -1 both when time runs out and when the car leaves the road. A car already at the speed
// gets 0. Full throttle stays applied afterwards.
float HandlingRun::SecondsTo(float kmh, float limitSec) {
    car_->ctrAcceleration = 1.0f;
    car_->ctrBrake = 0.0f;
    const int limit = Steps(limitSec);
    int steps = 0;
    while (SpeedKmh() < kmh && steps < limit) {
        if (!Frames(1))
            return -1.0f;
        ++steps;
    }
    return SpeedKmh() < kmh ? -1.0f : static_cast<float>(steps) / static_cast<float>(kStepsPerSecond);
}

TopSpeedResult HandlingRun::TopSpeed(float limitSec) {
    car_->ctrAcceleration = 1.0f;
    car_->ctrBrake = 0.0f;
    const int windows = Steps(limitSec) / Steps(2.0f);
    // Starting below zero lets the first window run from standstill: 0 - (-1) exceeds 0.2. Later
    // windows run only while the previous one gained more than 0.2 km/h.
    float last = -1.0f;
    for (int window = 0; window < windows && SpeedKmh() - last > 0.2f; ++window) {
        last = SpeedKmh();
        for (int step = 0; step < Steps(2.0f); ++step) {
            // Read before the step, so a car that runs off reports its last speed on the road.
            const float onRoad = SpeedKmh();
            if (!Frames(1))
                return {onRoad, true};
        }
    }
    return {SpeedKmh(), false};
}

float HandlingRun::BrakingDistance() {
    if (SecondsTo(100.0f, 60.0f) < 0.0f)
        return -1.0f;
    car_->ctrAcceleration = 0.0f;
    car_->ctrBrake = 1.0f;
    const engine::Vector3 start = car_->Rigid->position();
    // Below 0.5 km/h counts as stopped. If 30 s pass first, the distance covered so far is
    // returned.
    for (int steps = 0; SpeedKmh() > 0.5f && steps < Steps(30.0f); ++steps) {
        if (!Frames(1))
            return -1.0f;
    }
    return (car_->Rigid->position() - start).magnitude();
}

float HandlingRun::TopGearSpeedTrend(float kmh, float seconds) {
    CarController& car = *car_;
    // Setting both gears leaves no shift pending.
    car.currentGear = car.requestedGear = car.topGear;
    car.ctrAcceleration = 1.0f;
    car.ctrBrake = 0.0f;
    // Twice: the wheels start at rest, and spinning them up costs the body some speed.
    for (int pass = 0; pass < 2; ++pass) {
        car.Rigid->SetVelocity(car.transform().forward() * (kmh / kMsToKmh));
        // Matches the engine to the road speed in top gear, so the gear doesn't start out with a
        // mismatch.
        car.engineRPM = car.gearRatio->RpmAtSpeed(kmh, car.DrivenWheelRadius(), car.topGear);
        Frames(Steps(0.3f));
    }
    // The first half lets the car settle and only the second is measured: 10 s gives 5 s of each.
    // A positive result means it is still gaining speed.
    const int half = Steps(seconds * 0.5f);
    Frames(half);
    const float settled = SpeedKmh();
    Frames(half);
    return SpeedKmh() - settled;
}

}  // namespace zephrin
