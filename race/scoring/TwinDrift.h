#pragma once

#include "data/settings_records/DesignerSettings.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {
class Rigidbody;
}

namespace zephrin {

/// Tandem drift coefficient on the player car: while the player drifts close behind the leader (the
/// ghost), step points are multiplied by up to `maxKoeff`, published as RaceDPExternalKoeff1 with the
/// distance fraction as RaceTwinDrift. Tandem races only; it switches itself off otherwise.
class TwinDrift final : public engine::Component {
public:
    /// A coefficient and its distance fraction (0 at `minDistance` or closer, 1 at `maxDistance`).
    struct Share {
        float koeff = 1.0f;
        float t = 0.0f;
    };

    TwinDrift() = default;
    TwinDrift(const TwinDrift&) = delete;

    void Configure(const TwinDriftConfig& config);
    /// The car the player drifts with (the tandem ghost).
    void SetLeader(engine::Transform& leader);
    engine::Transform* Leader() const { return leader_.Get(); }

    /// 1 until a tandem race is loaded.
    float Koeff() const { return koeff_; }
    bool Drifting() const { return drifting_; }

    /// `minKoeff` unless the leader is ahead along the own velocity (m/s); then from `maxKoeff` at
    /// `minDistance` or closer to `minKoeff` at `maxDistance` or farther, by squared distance.
    static Share Evaluate(const TwinDriftConfig& config, engine::Vector3 ownPosition, engine::Vector3 ownVelocity,
                          engine::Vector3 leaderPosition);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    void Subscribe();
    void Unsubscribe();
    void Publish(Share share);
    void BackToMin();
    void OnRaceLoaded();
    void OnDrift();
    void OnNoDriftTimeout();
    void OnRaceOver();

    TwinDriftConfig config_;
    bool configured_ = false;
    engine::Ref<engine::Transform> leader_;
    engine::Ref<engine::Rigidbody> body_;
    bool drifting_ = false;
    float koeff_ = 1.0f;
    bool subscribed_ = false;
};

}  // namespace zephrin
