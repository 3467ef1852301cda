#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// A list of shader variants to compile before they are first drawn. The headless backend keeps
/// only its state: which variants exist and how many of them have been warmed up, in list order.
class ShaderVariantCollection {
public:
    ShaderVariantCollection() = default;
    explicit ShaderVariantCollection(std::vector<std::string> variants) : variants_(std::move(variants)) {}

    const std::vector<std::string>& variants() const { return variants_; }
    std::size_t variantCount() const { return variants_.size(); }
    std::size_t warmedUpVariantCount() const { return warmedUp_; }
    /// Every variant has been warmed up (also true for an empty collection).
    bool isWarmedUp() const { return warmedUp_ >= variants_.size(); }

    /// Warms up at most `variantCount` more variants; true when the collection is then warmed up.
    bool WarmUpProgressive(std::size_t variantCount);
    /// Warms up every remaining variant.
    void WarmUp() { warmedUp_ = variants_.size(); }

private:
    std::vector<std::string> variants_;
    std::size_t warmedUp_ = 0;
};

}  // namespace engine
