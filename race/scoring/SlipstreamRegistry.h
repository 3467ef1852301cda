#pragma once

#include <cstdint>
#include <utility>

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace zephrin {

class SlipstreamSettings;

/// The pool of particle-stream pairs shown on cars that give a slipstream: one pair per leader, however
/// many cars follow it, kept until the last of them lets go. The pairs are made once at start-up and kept
/// across scene loads; with every pair in use, further leaders show none.
class SlipstreamRegistry {
public:
    /// Sideways offset of each stream from the leader, m.
    static constexpr float kSideOffset = 0.984f;
    /// How far behind the leader the streams sit, m.
    static constexpr float kBackOffset = 1.0f;

    SlipstreamRegistry() = delete;

    /// Start-up: makes `particlesPoolSize` pairs of `particlesTemplate` streams with emission off, queues
    /// them all, and resets on the menu's and race's exits and the restart; an opponent that leaves the race
    /// lets its pair go.
    static void Initialize(const SlipstreamSettings& settings);
    /// One more car follows the leader; gives it the next free pair, behind it on both sides, unless it has
    /// one or none is free.
    static void Attach(int32_t leaderId, engine::Transform& leader);
    /// One car fewer follows the leader; with none left its pair, if any, goes back to the pool.
    static void Release(int32_t leaderId);
    /// The leader leaves: its pair goes back whoever follows it.
    static void Drop(int32_t leaderId);
    /// Every pair back in the pool, in index order; a stream lost with its leader is made again.
    static void Reset();

    static int32_t PoolSize();
    static int32_t FreeCount();
    static bool HasPair(int32_t leaderId);
    /// The leader's pair (right, left), nulls when it has none.
    static std::pair<engine::ParticleSystem*, engine::ParticleSystem*> PairOf(int32_t leaderId);

    static void ResetForTests();

private:
    static void OnOpponentDeactivated();
};

}  // namespace zephrin
