#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zephrin {

/// Writes little-endian numbers, either into bytes held in memory or through a buffer of fixed
/// size that is handed to a sink whenever it fills (a compressor, a file).
class LittleEndianWriter {
public:
    /// Receives the buffered bytes; may throw, which the write that filled the buffer passes on.
    using Sink = std::function<void(std::span<const uint8_t>)>;

    /// Into memory; Bytes() holds everything written.
    LittleEndianWriter() = default;
    /// Through a buffer of `bufferBytes` (at least 1) handed to `sink` when full and on Flush.
    LittleEndianWriter(Sink sink, std::size_t bufferBytes);

    void WriteByte(uint8_t value);
    /// One byte, 0 or 1.
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
    void WriteInt32(int32_t value);
    void WriteFloat(float value);
    void WriteBytes(std::span<const uint8_t> bytes);

    /// Hands what is buffered to the sink; nothing to do in memory.
    void Flush();
    /// Every byte written so far, buffered or handed on.
    uint64_t BytesWritten() const { return handedOn_ + buffer_.size(); }
    /// In memory: the bytes written; with a sink: those not handed on yet.
    const std::vector<uint8_t>& Bytes() const { return buffer_; }
    std::vector<uint8_t> TakeBytes() { return std::move(buffer_); }

private:
    void MakeRoom(std::size_t count);

    Sink sink_;
    std::size_t capacity_ = 0;
    std::vector<uint8_t> buffer_;
    uint64_t handedOn_ = 0;
};

}  // namespace zephrin
