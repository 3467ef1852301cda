#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zephrin {

/// A source of bytes read front to back (a file, a download, a buffer in memory).
class ByteStream {
public:
    virtual ~ByteStream() = default;
    /// Fills up to buffer.size() bytes; returns how many were read, 0 at the end.
    virtual int32_t Read(std::span<uint8_t> buffer) = 0;
};

/// A stream over bytes held in memory.
class MemoryByteStream : public ByteStream {
public:
    explicit MemoryByteStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int32_t Read(std::span<uint8_t> buffer) override;
    /// Bytes not read yet.
    std::size_t Remaining() const { return bytes_.size() - position_; }

private:
    std::vector<uint8_t> bytes_;
    std::size_t position_ = 0;
};

/// The bytes of a read, or the reason it failed.
struct ReadResult {
    std::vector<uint8_t> bytes;
    /// Empty when the read succeeded.
    std::string error;

    bool Ok() const { return error.empty(); }
};

}  // namespace zephrin
