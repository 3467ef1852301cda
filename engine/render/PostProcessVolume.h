#pragma once

#include "engine/render/PostProcessProfile.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {

/// Applies a profile to the cameras it covers (the headless backend keeps only the record).
/// `profile` is the volume's own instance profile and wins over `sharedProfile` while set.
class PostProcessVolume final : public Component {
public:
    PostProcessVolume() = default;
    PostProcessVolume(const PostProcessVolume&) = default;

    bool isGlobal = true;
    float weight = 1.0f;
    int32_t priority = 0;
    std::shared_ptr<PostProcessProfile> sharedProfile;
    std::shared_ptr<PostProcessProfile> profile;

    /// The instance profile when set, else the shared one.
    const std::shared_ptr<PostProcessProfile>& activeProfile() const { return profile ? profile : sharedProfile; }
};

}  // namespace engine
