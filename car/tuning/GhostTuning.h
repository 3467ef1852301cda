#pragma once

namespace zephrin {

/// The tuning snapshot a ghost recording carries, so that a ghost drives with the parts it raced
/// with. Its values are added with the tuning of the cars.
struct GhostTuning {};

}  // namespace zephrin
