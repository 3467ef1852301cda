/*
 * Each read copies from the current position and advances it, so successive calls walk the buffer
 * until 0 comes back.
 */
#include "core/common/ByteStream.h"

#include <algorithm>
#include <cstring>

namespace zephrin {

int32_t MemoryByteStream::Read(std::span<uint8_t> buffer) {
    std::size_t count = std::min(buffer.size(), Remaining());
    if (count > 0) {
        std::memcpy(buffer.data(), bytes_.data() + position_, count);
        position_ += count;
    }
    return static_cast<int32_t>(count);
}

}  // namespace zephrin
