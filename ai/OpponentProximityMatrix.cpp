/*
 * Measures how the gaps between a race's AI cars change and answers whether one car is closing in
 * on another. Race-state messages drive it: loading and restart clear everything and begin
 * listening for cars, loaded starts a repeating refresh task, and race end stops both. Car
 * messages fill or shrink two parallel lists, whose shared index is also the row and column in the
 * grid. Each refresh compares the new distance of a pair with the one stored in its cell, so the
 * grid is both the result and the memory for the next pass.
 */
#include "ai/OpponentProximityMatrix.h"

#include "ai/AICarController.h"
#include "core/messages/DataRouter.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <utility>

namespace zephrin {

namespace {

using Matrix = OpponentProximityMatrix;

}  // namespace

OpponentProximityMatrix::OpponentProximityMatrix(engine::Ref<engine::Component> host, engine::AnimationCurve curve)
    : host_(std::move(host)), curve_(std::move(curve)) {
    DataRouter::Subscribe(DataType::StateRaceLoading_Activated, ObserverCallback::Bind<&Matrix::OnRaceLoading>(this));
    DataRouter::Subscribe(DataType::StateRaceLoaded_Activated, ObserverCallback::Bind<&Matrix::OnRaceLoaded>(this));
    DataRouter::Subscribe(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&Matrix::OnRaceEnd>(this));
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&Matrix::OnRaceRestart>(this));
}

// Stops first, because the refresh coroutine runs on this object's members. The race-state
// messages released afterwards mirror those of the constructor; one added there needs its
// counterpart here, since the hub's callbacks are bound to this object.
OpponentProximityMatrix::~OpponentProximityMatrix() {
    Stop();
    DataRouter::Unsubscribe(DataType::StateRaceLoading_Activated, ObserverCallback::Bind<&Matrix::OnRaceLoading>(this));
    DataRouter::Unsubscribe(DataType::StateRaceLoaded_Activated, ObserverCallback::Bind<&Matrix::OnRaceLoaded>(this));
    DataRouter::Unsubscribe(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&Matrix::OnRaceEnd>(this));
    DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated,
                            ObserverCallback::Bind<&Matrix::OnRaceRestart>(this));
}

// ==== Queries ======================================================================================

bool OpponentProximityMatrix::TryGetClosing(const engine::Transform& asking, const engine::Transform& other,
                                            float& distance, float& factor) const {
    // Both outputs are zeroed up front, so a car that isn't tracked yields 0 and 0 with false.
    distance = 0.0f;
    factor = 0.0f;
    const std::optional<std::size_t> i = IndexOf(asking);
    const std::optional<std::size_t> j = IndexOf(other);
    if (!i || !j) {
        return false;
    }
    const Cell& cell = grid_[*i][*j];
    distance = cell.distance;
    factor = cell.factor;
    // False also covers a tracked pair that isn't closing, and then the outputs still hold the
    // cell's values. Asking about a car and itself reads the diagonal, which is never measured,
    // and gives false.
    return cell.state == DynamicsType::Close;
}

std::optional<std::size_t> OpponentProximityMatrix::IndexOf(const engine::Transform& carTransform) const {
    for (std::size_t i = 0; i < transforms_.size(); ++i) {
        if (transforms_[i].Get() == &carTransform) {
            return i;
        }
    }
    return std::nullopt;
}

// ==== Life cycle ===================================================================================

void OpponentProximityMatrix::Follow() {
    following_ = true;
    DataRouter::Subscribe(DataType::RaceOpponentInstantiated,
                          ObserverCallback::Bind<&Matrix::OnOpponentInstantiated>(this));
    DataRouter::Subscribe(DataType::RaceOpponentDeactivated,
                          ObserverCallback::Bind<&Matrix::OnOpponentDeactivated>(this));
}

void OpponentProximityMatrix::Unfollow() {
    following_ = false;
    DataRouter::Unsubscribe(DataType::RaceOpponentInstantiated,
                            ObserverCallback::Bind<&Matrix::OnOpponentInstantiated>(this));
    DataRouter::Unsubscribe(DataType::RaceOpponentDeactivated,
                            ObserverCallback::Bind<&Matrix::OnOpponentDeactivated>(this));
}

void OpponentProximityMatrix::Start() {
    Follow();
    // A refresh already running is kept, so a repeated start doesn't put a second loop on the
    // grid, which would shorten the interval between measurements.
    if (task_.IsRunning()) {
        return;
    }
    engine::Component* host = host_.Get();
    if (host == nullptr) {
        engine::Log::Error("OpponentProximityMatrix.Start: no task host; AI cars do not see each other close in.");
        return;
    }
    task_ = host->StartTask(RefreshRoutine(), "OpponentProximityMatrix.Refresh");
}

void OpponentProximityMatrix::Stop() {
    Unfollow();
    if (task_.IsRunning()) {
        if (engine::Component* host = host_.Get()) {
            host->StopTask(task_);
        }
    }
    // Dropping the handle even when the host is gone lets a later start launch a new task.
    task_ = {};
    cars_.clear();
    transforms_.clear();
    grid_ = Grid{};
}

engine::Task OpponentProximityMatrix::RefreshRoutine() {
    // Waits before the first measurement, too. The loop has no exit of its own and ends only when
    // its task is stopped.
    co_await engine::WaitForSeconds{kRefreshSeconds};
    for (;;) {
        UpdatePairs();
        co_await engine::WaitForSeconds{kRefreshSeconds};
    }
}

// ==== Cars coming and going ========================================================================

void OpponentProximityMatrix::AddOpponent(const engine::Ref<AICarController>& car) {
    AICarController* driver = car.Get();
    if (driver == nullptr || IndexOf(driver->transform())) {
        return;
    }
    if (cars_.size() >= kCapacity) {
        engine::Log::Error(engine::Format(
            "OpponentProximityMatrix.AddOpponent: already tracking {0} cars; {1} is not tracked.", kCapacity,
            driver->gameObject().name()));
        return;
    }
    // Both lists grow together, so the new car's index is the same in each and is its row and
    // column in the grid.
    transforms_.emplace_back(&driver->transform());
    cars_.push_back(car);
}

void OpponentProximityMatrix::RemoveOpponent(const engine::Transform* carTransform) {
    const std::optional<std::size_t> found = carTransform != nullptr ? IndexOf(*carTransform) : std::nullopt;
    if (!found) {
        return;
    }
    const std::size_t k = *found;
    const std::size_t count = cars_.size();
    cars_.erase(cars_.begin() + static_cast<std::ptrdiff_t>(k));
    transforms_.erase(transforms_.begin() + static_cast<std::ptrdiff_t>(k));
    // Rows and columns after k move up by one; everything beyond the old count stays zero.
    Grid moved{};
    for (std::size_t r = 0; r < count; ++r) {
        for (std::size_t s = 0; s < count; ++s) {
            if (r != k && s != k) {
                moved[r > k ? r - 1 : r][s > k ? s - 1 : s] = grid_[r][s];
            }
        }
    }
    grid_ = moved;
}

void OpponentProximityMatrix::UpdatePairs() {
    const std::size_t count = cars_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Transform* first = transforms_[i].Get();
        // Starts at i + 1 because distance is symmetric, so each pair is measured once. A pair
        // with a vanished transform is skipped and keeps its last cell.
        for (std::size_t j = i + 1; j < count && first != nullptr; ++j) {
            const engine::Transform* second = transforms_[j].Get();
            if (second == nullptr) {
                continue;
            }
            const float distance = engine::Vector3::Distance(first->position(), second->position());
            // Zero for a pair not measured yet, so its first pass gives Away for any distance
            // above zero, not a false closing.
            const float previous = grid_[i][j].distance;
            // An unchanged distance leaves None, and every measured pair that isn't closing gets
            // the factor 1.
            Cell cell{distance, DynamicsType::None, 1.0f};
            if (previous > distance) {
                cell.state = DynamicsType::Close;
                // From 12.0 m to 11.5 m the curve is read at 0.5, which over a 0.1 s refresh is
                // about 5 m/s of closing speed.
                cell.factor = curve_.Evaluate(previous - distance);
            } else if (previous < distance) {
                cell.state = DynamicsType::Away;
            }
            grid_[i][j] = cell;
            // Mirrored so that a query finds the same cell whichever car asks.
            grid_[j][i] = cell;
        }
    }
}

// ==== Hub handlers =================================================================================

void OpponentProximityMatrix::OnRaceLoading() {
    // A race left without an end (back to the menu) may have left cars behind.
    Stop();
    // Stopping also ended the car subscriptions, so they are taken up again here; the refresh
    // waits for the loaded message.
    Follow();
}

void OpponentProximityMatrix::OnRaceLoaded() {
    Start();
}

void OpponentProximityMatrix::OnRaceEnd() {
    Stop();
}

void OpponentProximityMatrix::OnRaceRestart() {
    Stop();
    // The restarted opponent race announces its cars before the race counts as loaded again.
    Follow();
}

void OpponentProximityMatrix::OnOpponentInstantiated() {
    AddOpponent(DataRouter::GetData<engine::Ref<AICarController>>(DataType::RaceOpponentInstantiated));
}

void OpponentProximityMatrix::OnOpponentDeactivated() {
    // This message carries the car's transform, not its driver as the instantiated one does. A
    // null transform removes nothing.
    const auto carTransform = DataRouter::GetData<engine::Ref<engine::Transform>>(DataType::RaceOpponentDeactivated);
    RemoveOpponent(carTransform.Get());
}

}  // namespace zephrin
