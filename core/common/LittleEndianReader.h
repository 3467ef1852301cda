#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

namespace zephrin {

/// Reads little-endian numbers front to back from bytes it does not own (a ghost body, a tuning
/// record). Every read is checked against the bytes that remain; a failed read throws and moves
/// nothing.
class LittleEndianReader {
public:
    /// Thrown when a read or an announced count needs more bytes than remain: "Data ends early."
    class EndOfData : public std::runtime_error {
    public:
        EndOfData() : std::runtime_error("Data ends early.") {}
    };
    /// Thrown by ReadCount on a negative count: "Count is negative."
    class NegativeCount : public std::runtime_error {
    public:
        NegativeCount() : std::runtime_error("Count is negative.") {}
    };

    explicit LittleEndianReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return Remaining() == 0; }

    uint8_t ReadByte() { return ReadBytes(1)[0]; }
    /// One byte; any value but 0 is true.
    bool ReadBool() { return ReadByte() != 0; }
    int32_t ReadInt32() { return Int32At(ReadBytes(4).data()); }
    float ReadFloat() { return FloatAt(ReadBytes(4).data()); }
    /// The next `count` bytes, consumed.
    std::span<const uint8_t> ReadBytes(std::size_t count);

    /// Throws EndOfData unless `count` elements of `elementBytes` each remain; computed in 64 bits,
    /// so a hostile count can never wrap. Call it before allocating for the elements.
    void Require(int64_t count, int64_t elementBytes) const;
    /// A block of `count` elements of `elementBytes` each, checked first.
    std::span<const uint8_t> ReadBlock(int64_t count, int64_t elementBytes);
    /// An int32 count that must not be negative and whose elements of `elementBytes` each must
    /// still fit in the bytes that remain (elementBytes 0: no size check).
    int32_t ReadCount(int64_t elementBytes);

    static int32_t Int32At(const uint8_t* bytes);
    static float FloatAt(const uint8_t* bytes);

private:
    std::span<const uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace zephrin
