/*
 * Collects little-endian bytes in a buffer. With a sink, a write that would not fit first flushes
 * what is held, so the last bytes reach the sink only through an explicit Flush; without one the
 * buffer just grows.
 */
#include "core/common/LittleEndianWriter.h"

#include <algorithm>
#include <bit>

namespace zephrin {

// A size of 0 becomes 1, or WriteBytes would loop forever copying nothing.
LittleEndianWriter::LittleEndianWriter(Sink sink, std::size_t bufferBytes)
    : sink_(std::move(sink)), capacity_(std::max<std::size_t>(bufferBytes, 1)) {
    buffer_.reserve(capacity_);
}

void LittleEndianWriter::MakeRoom(std::size_t count) {
    if (sink_ && buffer_.size() + count > capacity_) {
        Flush();
    }
}

void LittleEndianWriter::WriteByte(uint8_t value) {
    MakeRoom(1);
    buffer_.push_back(value);
}

void LittleEndianWriter::WriteInt32(int32_t value) {
    MakeRoom(4);
    const auto bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    buffer_.insert(buffer_.end(), bytes, bytes + 4);
}

void LittleEndianWriter::WriteFloat(float value) { WriteInt32(static_cast<int32_t>(std::bit_cast<uint32_t>(value))); }

void LittleEndianWriter::WriteBytes(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        std::size_t count = bytes.size();
        if (sink_) {
            MakeRoom(std::min(count, capacity_));
            // MakeRoom has left space, so this is at least 1. With capacity 8 and an empty buffer,
            // 20 bytes go in as 8, 8 and 4.
            count = std::min(count, capacity_ - buffer_.size());
        }
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
        bytes = bytes.subspan(count);
    }
}

void LittleEndianWriter::Flush() {
    if (!sink_ || buffer_.empty()) {
        return;
    }
    sink_(std::span<const uint8_t>(buffer_));
    // Counted and cleared after the sink returns: if it throws, the bytes stay buffered and
    // BytesWritten stays right.
    handedOn_ += buffer_.size();
    buffer_.clear();
}

}  // namespace zephrin
