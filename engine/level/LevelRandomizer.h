#pragma once

#include <cstdint>

namespace engine {

/// Chooses which template of a level sequence the next segment is built from.
class LevelRandomizer {
public:
    virtual ~LevelRandomizer() = default;
    /// A template index in 0..count-1 (count is at least 1).
    virtual int32_t NextIndex(int32_t count) = 0;
    /// Back to the start of its sequence of choices (the generator calls it when a level starts).
    virtual void Restart() {}
};

/// Picks templates in order, round and round.
class SequentialRandomizer final : public LevelRandomizer {
public:
    int32_t NextIndex(int32_t count) override;
    void Restart() override { next_ = 0; }

private:
    int32_t next_ = 0;
};

}  // namespace engine
