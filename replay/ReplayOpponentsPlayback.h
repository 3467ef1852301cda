#pragma once

#include "engine/scene/Ref.h"
#include "replay/OpponentReplayTrack.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Transform;
}

namespace zephrin {

class CarController;
class CarSurfaceDamage;

/// Shows a recording's opponent cars around the replayed player car. A track has a car while the
/// time lies within it (plus a short tail); cars of finished tracks are hidden and kept in a small
/// pool, and a later track of the same appearance takes the newest of them instead of building one.
class ReplayOpponentsPlayback {
public:
    /// Makes the car of a track (inactive); an empty handle when it cannot.
    using CarFactory = std::function<engine::Ref<CarController>(const OpponentReplayTrack&)>;

    /// How long a car stays after its track's last sample, s (the recording's opponent interval).
    static constexpr float TrackTail = 1.0f / 15.0f;
    /// Hidden cars kept for reuse; one more released car is destroyed.
    static constexpr std::size_t PoolSize = 16;

    ReplayOpponentsPlayback(engine::Ref<engine::Transform> player, std::vector<OpponentReplayTrack> tracks,
                            CarFactory carFactory);
    ~ReplayOpponentsPlayback();
    ReplayOpponentsPlayback(const ReplayOpponentsPlayback&) = delete;
    ReplayOpponentsPlayback& operator=(const ReplayOpponentsPlayback&) = delete;

    /// Places the cars of the tracks active at `time`; `apply` (after a seek) sets the damage state
    /// and clears wheel effects even where nothing changed.
    void AdvanceTo(float time, bool apply);
    /// Pauses or resumes the audio of every shown car; cars taken later follow it.
    void SetAudioPlaying(bool playing);
    /// Destroys every shown and pooled car.
    void Dispose();

    /// The car shown for a track now, or null.
    CarController* CarOf(std::size_t track) const;
    std::size_t PooledCount() const { return pool_.size(); }

private:
    struct Slot {
        engine::Ref<CarController> car;
        /// The track the car was made for (its appearance).
        std::size_t appearance = 0;
        int32_t crashCursor = -1;
        int32_t surfaceCursor = -1;
        engine::Ref<CarSurfaceDamage> surfaceDamage;
    };
    struct PooledCar {
        std::size_t appearance = 0;
        engine::Ref<CarController> car;
    };

    bool IsActive(const OpponentReplayTrack& track, float time) const;
    void Release(Slot& slot);
    /// Takes a pooled car or builds one; false when there is none.
    bool Take(std::size_t track, Slot& slot);
    void Place(const OpponentReplayTrack& track, Slot& slot, float time, bool force, bool taken);

    engine::Ref<engine::Transform> player_;
    std::vector<OpponentReplayTrack> tracks_;
    CarFactory carFactory_;
    std::vector<Slot> slots_;
    std::vector<PooledCar> pool_;
    bool audioPlaying_ = false;
};

}  // namespace zephrin
