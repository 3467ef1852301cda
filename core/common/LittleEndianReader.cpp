/*
 * Takes numbers and blocks off the front of a borrowed byte span. Consuming reads go through
 * ReadBytes, which checks the length and moves the position; Require only checks.
 */
#include "core/common/LittleEndianReader.h"

#include <bit>

namespace zephrin {

std::span<const uint8_t> LittleEndianReader::ReadBytes(std::size_t count) {
    if (count > Remaining()) {
        throw EndOfData();
    }
    // The block is a view into the caller's bytes, so it must not outlive them.
    std::span<const uint8_t> block = bytes_.subspan(position_, count);
    position_ += count;
    return block;
}

void LittleEndianReader::Require(int64_t count, int64_t elementBytes) const {
    if (count < 0 || elementBytes < 0) {
        throw NegativeCount();
    }
    // Divided, not multiplied: no count and size can wrap the comparison.
    if (elementBytes > 0 &&
        static_cast<uint64_t>(count) > Remaining() / static_cast<uint64_t>(elementBytes)) {
        // With 10 bytes left and 4-byte elements, 10 / 4 = 2, so a count of 3 ends here.
        throw EndOfData();
    }
}

std::span<const uint8_t> LittleEndianReader::ReadBlock(int64_t count, int64_t elementBytes) {
    Require(count, elementBytes);
    // Require has bounded the product by the bytes that remain, so it cannot overflow.
    return ReadBytes(static_cast<std::size_t>(count * elementBytes));
}

int32_t LittleEndianReader::ReadCount(int64_t elementBytes) {
    const int32_t count = ReadInt32();
    if (count < 0) {
        throw NegativeCount();
    }
    Require(count, elementBytes);
    return count;
}

int32_t LittleEndianReader::Int32At(const uint8_t* bytes) {
    // Built by shifts, so the host's byte order does not matter: 01 02 00 00 gives 513.
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return static_cast<int32_t>(value);
}

float LittleEndianReader::FloatAt(const uint8_t* bytes) {
    return std::bit_cast<float>(static_cast<uint32_t>(Int32At(bytes)));
}

}  // namespace zephrin
