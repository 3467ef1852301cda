#include "car/wheels/Skidmarks.h"

#include <algorithm>

namespace zephrin {

void Skidmarks::Awake() { EnsureRing(); }

void Skidmarks::EnsureRing() {
    const auto size = static_cast<std::size_t>(std::max(maxMarks, 1));
    if (marks_.size() != size) {
        marks_.assign(size, MarkPoint{});
    }
}

Skidmarks::MarkPoint& Skidmarks::Slot(int32_t index) {
    return marks_[static_cast<std::size_t>(index) % marks_.size()];
}

const Skidmarks::MarkPoint& Skidmarks::MarkAt(int32_t index) const {
    return marks_[static_cast<std::size_t>(index) % marks_.size()];
}

int32_t Skidmarks::AddSkidMark(engine::Vector3 position, engine::Vector3 normal, float intensity,
                               int32_t previousIndex) {
    intensity = std::min(intensity, 1.0f);
    if (intensity < 0.0f) {
        return -1;
    }
    EnsureRing();
    MarkPoint& mark = Slot(markCount_);
    mark.intensity = intensity;
    mark.normal = normal;
    mark.position = position + normal * groundOffset;
    mark.previousIndex = previousIndex;
    if (previousIndex >= 0) {
        MarkPoint& previous = Slot(previousIndex);
        const engine::Vector3 side = engine::Vector3::Normalize(engine::Vector3::Cross(mark.position - previous.position, normal));
        const engine::Vector3 half = side * (markWidth * 0.5f);
        mark.leftPoint = mark.position + half;
        mark.rightPoint = mark.position - half;
        mark.tangent = engine::Vector4(side.x, side.y, side.z, 1.0f);
        if (previous.previousIndex < 0) {
            previous.tangent = mark.tangent;
            previous.leftPoint = previous.position + half;
            previous.rightPoint = previous.position - half;
        }
    }
    dirty_ = true;
    return markCount_++;
}

}  // namespace zephrin
