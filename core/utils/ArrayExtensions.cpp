#include "core/utils/ArrayExtensions.h"

#include "engine/log/Log.h"

namespace zephrin {

namespace {

struct PreCaches {
    std::vector<uint8_t> flags = std::vector<uint8_t>(ArrayPreCache::kInitialSize);
    std::vector<int32_t> indexes = std::vector<int32_t>(ArrayPreCache::kInitialSize);
};

PreCaches& Caches() {
    static PreCaches caches;
    return caches;
}

}  // namespace

std::vector<uint8_t>& ArrayPreCache::Flags(std::size_t length) {
    std::vector<uint8_t>& flags = Caches().flags;
    if (length > flags.size()) {
        engine::Log::Error("ArrayExtension: PreCache depleted, re-allocate!");
        flags.resize(length);
    }
    return flags;
}

std::vector<int32_t>& ArrayPreCache::Indexes(std::size_t count, std::size_t length) {
    std::vector<int32_t>& indexes = Caches().indexes;
    if (count > indexes.size()) {
        engine::Log::Error("ArrayExtension: PreCacheInt depleted, re-allocate!");
        indexes.resize(std::max(count, length));
    }
    return indexes;
}

void ArrayPreCache::Reset() { Caches() = PreCaches{}; }

}  // namespace zephrin
