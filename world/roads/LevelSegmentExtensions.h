#pragma once

namespace engine {
class LevelSegment;
}

namespace zephrin {

/// Helpers that sit on the road's segments.
class LevelSegmentExtensions {
public:
    /// Puts the segment's direct child "Finish" at the road's sample at `position` (a local percent,
    /// 0..1), with the sample's rotation, and activates it; logs an error when there is no such child.
    static void ShowFinish(engine::LevelSegment& segment, double position);
};

}  // namespace zephrin
