#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zephrin {

/// Samples are kept in chunks of this many elements, so a recording grows without ever copying what
/// it already holds.
inline constexpr int32_t kReplayChunkSize = 256;

template <class T>
using ReplayChunk = std::array<T, kReplayChunkSize>;

/// A fixed-length, indexed view of recorded samples: either shared chunks (a frozen recording
/// buffer) or one flat array (a track read from a ghost file). Copies share the samples.
template <class T>
class ChunkedSampleArray {
public:
    static constexpr int32_t ChunkSize = kReplayChunkSize;

    ChunkedSampleArray() = default;
    /// A count beyond what the chunks hold is cut to it, so no index can read past them.
    ChunkedSampleArray(std::vector<std::shared_ptr<ReplayChunk<T>>> chunks, int32_t count)
        : chunks_(std::move(chunks)), count_(HeldCount(chunks_, count)) {}
    explicit ChunkedSampleArray(std::vector<T> flat)
        : flat_(std::make_shared<std::vector<T>>(std::move(flat))),
          count_(static_cast<int32_t>(flat_->size())) {}

    static ChunkedSampleArray FromArray(std::vector<T> flat) { return ChunkedSampleArray(std::move(flat)); }

    int32_t Count() const { return count_; }
    bool empty() const { return count_ == 0; }

    /// Throws std::out_of_range outside 0 .. Count() - 1.
    const T& operator[](int32_t index) const { return *Slot(index); }
    T& operator[](int32_t index) { return *const_cast<T*>(Slot(index)); }
    const T& Last() const { return (*this)[count_ - 1]; }

    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator(const ChunkedSampleArray* array, int32_t index) : array_(array), index_(index) {}
        const T& operator*() const { return (*array_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const ChunkedSampleArray* array_;
        int32_t index_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, count_); }

    std::vector<T> ToVector() const {
        std::vector<T> out;
        out.reserve(static_cast<std::size_t>(count_));
        for (const T& value : *this) {
            out.push_back(value);
        }
        return out;
    }

private:
    static int32_t HeldCount(const std::vector<std::shared_ptr<ReplayChunk<T>>>& chunks, int32_t count) {
        int64_t held = 0;
        for (const auto& chunk : chunks) {
            if (!chunk) {
                break;
            }
            held += ChunkSize;
        }
        return static_cast<int32_t>(std::clamp<int64_t>(count, 0, held));
    }

    const T* Slot(int32_t index) const {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(count_)) {
            throw std::out_of_range("ChunkedSampleArray index " + std::to_string(index) + " outside 0.." +
                                    std::to_string(count_ - 1));
        }
        if (flat_) {
            return &(*flat_)[static_cast<std::size_t>(index)];
        }
        return &(*chunks_[static_cast<std::size_t>(index / ChunkSize)])[static_cast<std::size_t>(index % ChunkSize)];
    }

    std::vector<std::shared_ptr<ReplayChunk<T>>> chunks_;
    std::shared_ptr<std::vector<T>> flat_;
    int32_t count_ = 0;
};

/// The append-only buffer a recording is written into, one 256-element chunk at a time.
template <class T>
class ChunkedSampleBuffer {
public:
    static constexpr int32_t ChunkSize = kReplayChunkSize;

    ChunkedSampleBuffer() { chunks_.reserve(8); }

    int32_t Count() const { return count_; }

    void Add(const T& sample) {
        if (count_ % ChunkSize == 0) {
            chunks_.push_back(std::make_shared<ReplayChunk<T>>());
        }
        (*chunks_[static_cast<std::size_t>(count_ / ChunkSize)])[static_cast<std::size_t>(count_ % ChunkSize)] =
            sample;
        ++count_;
    }

    /// A view of what is recorded now; later adds write past its count and never show in it.
    ChunkedSampleArray<T> Freeze() const { return ChunkedSampleArray<T>(chunks_, count_); }

    std::vector<T> ToArray() const {
        std::vector<T> out(static_cast<std::size_t>(count_));
        for (int32_t i = 0; i * ChunkSize < count_; ++i) {
            const int32_t n = std::min(ChunkSize, count_ - i * ChunkSize);
            std::copy_n(chunks_[static_cast<std::size_t>(i)]->begin(), n,
                        out.begin() + static_cast<std::ptrdiff_t>(i) * ChunkSize);
        }
        return out;
    }

    /// Frozen views keep their chunks.
    void Clear() {
        chunks_.clear();
        count_ = 0;
    }

    /// The last sample added; the buffer must not be empty.
    const T& Last() const {
        const int32_t index = count_ - 1;
        return (*chunks_[static_cast<std::size_t>(index / ChunkSize)])[static_cast<std::size_t>(index % ChunkSize)];
    }

private:
    std::vector<std::shared_ptr<ReplayChunk<T>>> chunks_;
    int32_t count_ = 0;
};

}  // namespace zephrin
