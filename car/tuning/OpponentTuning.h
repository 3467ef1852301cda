#pragma once

namespace zephrin {

/// An opponent's tuning record (swap indexes and tuned values). Empty until car tuning is built; the
/// opponent factory only passes it from the reader to the applier.
struct OpponentTuning {};

}  // namespace zephrin
