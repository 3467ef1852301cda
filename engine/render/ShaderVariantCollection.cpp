/*
 * Advances the warm-up counter, capped at the list size: 3 of 5 plus 4 gives 5.
 */
#include "engine/render/ShaderVariantCollection.h"

#include <algorithm>

namespace engine {

bool ShaderVariantCollection::WarmUpProgressive(std::size_t variantCount) {
    warmedUp_ = std::min(variants_.size(), warmedUp_ + variantCount);
    return isWarmedUp();
}

}  // namespace engine
