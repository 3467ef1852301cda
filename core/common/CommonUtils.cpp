/*
 * Implements the non-template helpers: local time, stream reading, index lists, splitting of
 * 64-bit values and callback error logging. Both stream readers pull chunks through
 * ByteStream::Read and accept short reads, going on until it returns 0 or less.
 */
#include "core/common/CommonUtils.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <ctime>
#include <numeric>
#include <stdexcept>

namespace zephrin {

namespace {
constexpr int32_t kReadChunkBytes = 4096;
}  // namespace

LocalDateTime CommonUtils::NowPlusSeconds(int32_t seconds) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Seconds east of UTC, daylight saving included: 7200 for UTC+2.
    auto offset = std::chrono::seconds{local.tm_gmtoff};
    auto utc = std::chrono::sys_seconds{std::chrono::seconds{now}};
    return LocalDateTime{utc.time_since_epoch() + offset} + std::chrono::seconds{seconds};
}

std::vector<uint8_t> CommonUtils::ReadAll(ByteStream* stream) {
    std::vector<uint8_t> out;
    if (stream == nullptr) {
        return out;
    }
    std::vector<uint8_t> chunk(kReadChunkBytes);
    for (int32_t read = stream->Read(chunk); read > 0; read = stream->Read(chunk)) {
        // Only the bytes just read are appended; the rest of the chunk may be left over from an
        // earlier read.
        out.insert(out.end(), chunk.begin(), chunk.begin() + read);
    }
    return out;
}

ReadResult CommonUtils::ReadExactly(ByteStream* stream, int32_t count) {
    ReadResult result;
    if (count <= 0) {
        return result;
    }
    if (stream == nullptr) {
        result.error = "Null stream to read " + std::to_string(count) + " bytes from";
        return result;
    }
    std::vector<uint8_t> chunk(static_cast<std::size_t>(std::min(count, kReadChunkBytes)));
    int32_t total = 0;
    while (true) {
        // For 5000 bytes this asks for 4096, then 904, then 0; the empty request reads nothing and
        // ends the loop.
        int32_t want = std::min(count - total, static_cast<int32_t>(chunk.size()));
        int32_t read = stream->Read(std::span<uint8_t>(chunk.data(), static_cast<std::size_t>(want)));
        if (read <= 0) {
            break;
        }
        result.bytes.insert(result.bytes.end(), chunk.begin(), chunk.begin() + read);
        total += read;
    }
    if (total < count) {
        // Partial data is dropped, so a failed result carries no bytes.
        result.bytes.clear();
        result.error = "Not enough data in stream to read. Required " + std::to_string(count) + ", available " +
                       std::to_string(total);
    }
    return result;
}

std::vector<int32_t> CommonUtils::IndexList(int32_t n) {
    std::vector<int32_t> out(static_cast<std::size_t>(std::max(n, 0)));
    std::iota(out.begin(), out.end(), 0);
    return out;
}

std::pair<int32_t, int32_t> CommonUtils::SplitLong(int64_t value) {
    // Splitting 4294967295 gives low -1 and high 0, as the low half keeps its bits, not its sign.
    auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu));
    auto high = static_cast<int32_t>(value >> 32);
    return {low, high};
}

int64_t CommonUtils::JoinLong(int32_t low, int32_t high) {
    // Low is widened as unsigned; sign extension of -1 would otherwise overwrite the high half
    // with ones.
    uint64_t bits = (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
    return static_cast<int64_t>(bits);
}

void CommonUtils::LogCallbackException(std::exception_ptr error) {
    try {
        // Rethrowing recovers the exception's type; the pointer must not be null, which holds for
        // SafeInvoke's call inside its catch block.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Exception in callback: ") + e.what());
    } catch (...) {
        engine::Log::Error("Exception in callback: unknown error");
    }
}

}  // namespace zephrin
