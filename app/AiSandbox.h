#pragma once

#include "app/HeadlessSession.h"
#include "data/gamedata/GameDataDictionaries.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {
class Rigidbody;
}  // namespace engine

namespace zephrin {
class CarController;
class RoadProjection;
}  // namespace zephrin

namespace zephrin::app {

/// Rides on the AI-driven car and measures each physics step: the distance by speed, the contacts
/// with traffic vehicles, the jumps along the road no speed explains (respawns, teleports,
/// fast-forwards, car resets) and the steps spent off the road.
class AiSandboxProbe final : public engine::Component {
public:
    engine::Ref<CarController> car;
    engine::Ref<RoadProjection> projection;
    /// m either side of the road's middle beyond which the car is off the road.
    float roadEdgeM = 7.2f;
    /// m; a step's move along the road that differs from its speed by more is a jump.
    float jumpM = 8.0f;
    /// s; touching the same vehicle again within this time is the same contact.
    double contactMergeSec = 1.0;
    /// m/s; a contact whose bodies met at least this fast is a hit, not a touch.
    float hitSpeedMs = 3.0f;
    /// Print a line for each new contact: where the vehicle was and how the car was driving.
    bool printContacts = false;

    int32_t trafficContacts = 0;
    /// The contacts that were hits (each counted once, however often it hit again).
    int32_t trafficHits = 0;
    int32_t jumps = 0;
    int64_t steps = 0;
    int64_t stepsOffRoad = 0;
    double speedIntegralM = 0.0;

    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// The next step's move along the road is not measured (the car was put back by the race).
    void ForgetPosition() { lastDistance_ = -1.0; }
    /// True when a wheel stands on ground that is not the road, or the car is beyond the road's edge.
    bool OffRoad() const;
    /// m right of the road's middle, at the car's place on the road, of a point beside it; NaN before
    /// the car is placed.
    float Across(engine::Vector3 point) const;

private:
    double lastDistance_ = -1.0;
    struct RunIn {
        double lastTouch = 0.0;
        bool hit = false;
    };
    std::unordered_map<const engine::Rigidbody*, RunIn> runIns_;
    /// Police cars are not traffic and count toward nothing; their touches are only printed.
    std::unordered_map<const engine::Rigidbody*, double> copTouches_;
    void PrintPoliceContact(const engine::Collision& collision);
};

/// What a sandbox run measured.
struct SandboxSummary {
    /// The session played through and the car covered the whole distance.
    bool ok = false;
    std::string level;
    double distanceM = 0.0;
    double playSeconds = 0.0;
    int32_t trafficContacts = 0;
    int32_t trafficHits = 0;
    /// Jumps along the road plus the race's own car resets.
    int32_t resets = 0;
    double offRoadSeconds = 0.0;
    std::size_t errorsLogged = 0;
};

/// The AI sandbox for tuning the driver: a headless session (start-up, and the tutorial on a first
/// launch) then one free ride on the level with the densest traffic, its car handed to the AI driver,
/// driven until it has covered the distance asked for. A line a second tells the speed, the lane, the
/// threat and where the driver steers; the last line the distance, the contacts with traffic, the
/// resets and the time off the road.
class AiSandbox final : public SessionHooks {
public:
    struct Options {
        double km = 10.0;
        int32_t seed = 1801;
        /// "densest" or a free-ride level key.
        std::string traffic = "densest";
        bool print = true;
    };

    explicit AiSandbox(Options options);
    SandboxSummary Run();

    /// The free-ride level with the most traffic (the highest count range, then the first key); empty
    /// when there is none.
    static std::string DensestFreeRideLevel(const GameDataMap<FreeRideData>& levels);
    static std::string SummaryLine(const SandboxSummary& summary);

    void OnPlayFrame(const SessionRace& race) override;
    std::string PlayLine(const SessionRace& race) override;
    void OnRaceDriven(const SessionRace& race) override;

private:
    void AttachProbe();
    /// The race's own car resets since the probe went on.
    int32_t CarResets() const;

    Options options_;
    HeadlessSession session_;
    engine::Ref<AiSandboxProbe> probe_;
    SandboxSummary summary_;
    std::size_t trailFrom_ = 0;
    bool measured_ = false;
    int32_t carResetsSeen_ = 0;
};

}  // namespace zephrin::app
