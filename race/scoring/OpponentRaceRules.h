#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "race/scoring/IRaceRules.h"

#include <cstdint>
#include <vector>

namespace engine {
class BoxCollider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

class CarController;
class GameContext;

/// The opponent-race rules: the race ends when the first car's nose crosses the finish gate's box
/// from behind, Ok when it is the player, OpponentFinishedFirst otherwise. Cars crossing within the
/// same physics step are ordered by how far into the step each crossed.
class OpponentRaceRules final : public IRaceRules {
public:
    explicit OpponentRaceRules(GameContext& context) : context_(context) {}
    ~OpponentRaceRules() override { Deactivate(); }
    OpponentRaceRules(const OpponentRaceRules&) = delete;
    OpponentRaceRules& operator=(const OpponentRaceRules&) = delete;

    /// Builds the entrants (the player car, then the opponents in order) and listens to the finish line.
    void Activate() override;
    void Deactivate() override;
    /// The finish line's step: who crossed the box since the last step.
    void OnFinishLineStep(engine::BoxCollider& box);

    /// The front centre of the car's collider box, in the body's space (scaled): the point that finishes.
    static engine::Vector3 NosePoint(const CarController& car);

    bool Finished() const { return finished_; }
    GameContext& Context() const { return context_; }

private:
    struct Entrant {
        engine::Ref<engine::Rigidbody> body;
        engine::Vector3 nose;
        /// The nose in the finish box's space at the last step.
        engine::Vector3 last;
    };

    void AddEntrant(const engine::Ref<CarController>& car);

    GameContext& context_;
    std::vector<Entrant> entrants_;
    engine::Ref<engine::Transform> box_;
    int32_t listener_ = 0;
    bool finished_ = false;
};

}  // namespace zephrin
