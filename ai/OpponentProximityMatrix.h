#pragma once

#include "ai/IOpponentProximity.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Component;
}

namespace zephrin {

/// How the distance of a pair of AI cars changed since the last refresh.
enum class DynamicsType : uint8_t {
    None = 0,
    Close = 1,
    Away = 2,
};

/// Keeps, for every pair of the race's AI cars (opponents and police alike), their distance, whether
/// it shrank or grew since the last refresh and a factor of how fast it shrank. Refreshed every 0.1 s
/// on the task host; cars come and go only through the hub's opponent messages.
///
/// It follows the cars from the race's loading on (the opponent race announces its cars before the
/// race counts as loaded) and again from every restart; the refresh runs from the loaded race to
/// its end or restart. Main thread only.
class OpponentProximityMatrix final : public IOpponentProximity {
public:
    /// The grid's size: at most this many cars are tracked at once.
    static constexpr std::size_t kCapacity = 10;
    /// s of scaled time between two refreshes.
    static constexpr float kRefreshSeconds = 0.1f;

    struct Cell {
        /// m.
        float distance = 0.0f;
        DynamicsType state = DynamicsType::None;
        float factor = 0.0f;
    };
    using Grid = std::array<std::array<Cell, kCapacity>, kCapacity>;

    /// `curve`: distance shrink in metres per refresh -> factor. Subscribes to the race states for
    /// the life of the matrix.
    OpponentProximityMatrix(engine::Ref<engine::Component> host, engine::AnimationCurve curve);
    ~OpponentProximityMatrix() override;
    // The hub holds callbacks bound to this object.
    OpponentProximityMatrix(const OpponentProximityMatrix&) = delete;
    OpponentProximityMatrix& operator=(const OpponentProximityMatrix&) = delete;

    const std::vector<engine::Ref<AICarController>>& Opponents() const override { return cars_; }
    bool TryGetClosing(const engine::Transform& asking, const engine::Transform& other, float& distance,
                       float& factor) const override;

    /// Listens for cars coming and going (from the loading or the restart of a race on).
    void Follow();
    /// The race is loaded: listens for cars and starts the refresh.
    void Start();
    /// Stops listening and refreshing, and forgets every car and distance.
    void Stop();
    /// A car announced by the factory; refused when already tracked or when the grid is full.
    void AddOpponent(const engine::Ref<AICarController>& car);
    /// A car that left the race; later cars move up one index, keeping their cells.
    void RemoveOpponent(const engine::Transform* carTransform);
    /// Measures every pair once.
    void UpdatePairs();

    /// The cell of cars i and j (read by tests).
    const Cell& CellAt(std::size_t i, std::size_t j) const { return grid_[i][j]; }
    bool following() const { return following_; }
    bool refreshing() const { return task_.IsRunning(); }

private:
    std::optional<std::size_t> IndexOf(const engine::Transform& carTransform) const;
    void Unfollow();
    engine::Task RefreshRoutine();

    void OnRaceLoading();
    void OnRaceLoaded();
    void OnRaceEnd();
    void OnRaceRestart();
    void OnOpponentInstantiated();
    void OnOpponentDeactivated();

    engine::Ref<engine::Component> host_;
    engine::AnimationCurve curve_;
    std::vector<engine::Ref<AICarController>> cars_;
    /// The transform of each tracked car, by index; an entry whose car is gone matches nothing.
    std::vector<engine::Ref<engine::Transform>> transforms_;
    Grid grid_{};
    engine::TaskHandle task_{};
    bool following_ = false;
};

}  // namespace zephrin
