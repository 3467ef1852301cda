/*
 * Turns the bytes of a ghost, compressed or plain, back into a recording and rejects damaged data.
 * Deserialize unpacks gzip input into memory when needed, then ReadBody walks the body strictly
 * front to back with one reader, so the section functions must be called in file order. The
 * version and frame count read early decide which later sections exist and how long their tracks
 * are. Helpers report damage by throwing, and Deserialize turns that into one log line and false.
 * The recording is built in a local and handed over only when complete.
 */
#include "car/tuning/TuningExtensions.h"
#include "core/common/LittleEndianReader.h"
#include "engine/log/Log.h"
#include "replay/GhostTools.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace zephrin {
namespace {

// Three floats of 4 bytes.
constexpr int64_t kVectorBytes = 12;
// Four floats of 4 bytes.
constexpr int64_t kRotationBytes = 16;
// One time, one position and one rotation: 4 + 12 + 16 = 32 bytes.
constexpr int64_t kTrafficSampleBytes = 4 + kVectorBytes + kRotationBytes;
/// The least a traffic track takes in the file: its name's length and its sample count.
constexpr int64_t kEmptyTrafficTrackBytes = 8;

[[noreturn]] void Fail(const char* message) {
    throw std::runtime_error(message);
}

bool IsGzip(std::span<const uint8_t> bytes) {
    // The size is tested first, so an input of one byte is not read past its end. A plain body
    // starts with its little-endian version, 04 00 00 00 for version 4, and so is not mistaken for
    // gzip.
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

/// Ends the inflate stream whatever way the decompression leaves.
struct InflateStream {
    // Zeroed because zlib reads the allocator and input fields during set-up; null allocators
    // select its own.
    z_stream stream{};
    InflateStream() {
        // The added 16 accepts gzip framing only, matching what the save writes.
        if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~InflateStream() { inflateEnd(&stream); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
};

/// Doubles the room as a vector would, but never past the limit, so the largest body accepted
/// never holds twice its size.
void GrowWithinLimit(std::vector<uint8_t>& body, std::size_t more) {
    // The caller has already checked the new size against the limit, so the capped reservation
    // below is large enough.
    if (body.size() + more <= body.capacity()) {
        return;
    }
    // The floor of four chunks avoids tiny first steps: the room goes from 0 to 32768 bytes, then
    // 65536, then 131072.
    const std::size_t doubled =
        std::max<std::size_t>(2 * body.capacity(), 4 * GhostTools::kInflateChunkBytes);
    body.reserve(std::min(doubled, static_cast<std::size_t>(GhostTools::kMaxBodyBytes)));
}

/// The body inside a gzip stream, gathered in chunks and capped before any chunk is kept.
std::vector<uint8_t> Gunzip(std::span<const uint8_t> input) {
    InflateStream inflater;
    z_stream& stream = inflater.stream;
    std::vector<uint8_t> body;
    uint8_t chunk[GhostTools::kInflateChunkBytes];
    std::size_t fed = 0;
    for (;;) {
        // avail_in is only an unsigned int, so longer input is fed in pieces, each one after the
        // piece before it is used up.
        if (stream.avail_in == 0 && fed < input.size()) {
            const std::size_t piece = std::min<std::size_t>(input.size() - fed, UINT_MAX);
            stream.next_in = const_cast<Bytef*>(input.data() + fed);
            stream.avail_in = static_cast<uInt>(piece);
            fed += piece;
        }
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        const int result = inflate(&stream, Z_NO_FLUSH);
        // What is left of the output room tells how much was produced, anything from 0 to a full
        // chunk of 8192 bytes.
        const std::size_t produced = sizeof chunk - stream.avail_out;
        if (static_cast<int64_t>(body.size() + produced) > GhostTools::kMaxBodyBytes) {
            Fail("Ghost exceeds decompressed size limit.");
        }
        GrowWithinLimit(body, produced);
        body.insert(body.end(), chunk, chunk + produced);
        // zlib reports the end only after the checksum and length in the gzip trailer have
        // matched. Bytes behind that point are not looked at.
        if (result == Z_STREAM_END) {
            return body;
        }
        // No progress is possible and no input is left. Without this exit a cut file would keep
        // the loop running forever, as Z_BUF_ERROR is tolerated below.
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && fed == input.size()) {
            throw LittleEndianReader::EndOfData();  // the stream stops before its end
        }
        // Z_BUF_ERROR alone only means that this call could not move on. Other codes, such as
        // damaged data or a needed dictionary, end the read; zlib may leave msg null, hence the
        // fallback text.
        if (result != Z_OK && result != Z_BUF_ERROR) {
            throw std::runtime_error(std::string("Ghost compressed data is damaged: ") +
                                     (stream.msg != nullptr ? stream.msg : "unknown error"));
        }
    }
}

bool Finite(float value) {
    return std::isfinite(value);
}

// Track floats pass through here one by one, so a single NaN or infinity rejects the whole ghost
// instead of reaching a car's motion.
float ReadFiniteFloat(const uint8_t* at) {
    const float value = LittleEndianReader::FloatAt(at);
    if (!Finite(value)) {
        Fail("Ghost track values must be finite.");
    }
    return value;
}

engine::Vector3 VectorAt(const uint8_t* at) {
    return engine::Vector3(ReadFiniteFloat(at), ReadFiniteFloat(at + 4), ReadFiniteFloat(at + 8));
}

/// Rotations are stored as four floats; packing them again gives back the recorded components.
ReplayRotation RotationAt(const uint8_t* at) {
    return ReplayRotation{
        ReplayRotation::Pack(ReadFiniteFloat(at)), ReplayRotation::Pack(ReadFiniteFloat(at + 4)),
        ReplayRotation::Pack(ReadFiniteFloat(at + 8)), ReplayRotation::Pack(ReadFiniteFloat(at + 12))};
}

// Must agree with the bytes ElementAt consumes for the same type; the last branch covers float and
// int32_t, both 4 bytes.
template <class T>
constexpr int64_t ElementBytes() {
    if constexpr (std::is_same_v<T, engine::Vector3>) {
        return kVectorBytes;
    } else if constexpr (std::is_same_v<T, ReplayRotation>) {
        return kRotationBytes;
    } else {
        return 4;
    }
}

template <class T>
T ElementAt(const uint8_t* at) {
    if constexpr (std::is_same_v<T, engine::Vector3>) {
        return VectorAt(at);
    } else if constexpr (std::is_same_v<T, ReplayRotation>) {
        return RotationAt(at);
    } else if constexpr (std::is_same_v<T, float>) {
        return ReadFiniteFloat(at);
    } else {
        // Integers have no invalid bit patterns, so they are taken as stored.
        return LittleEndianReader::Int32At(at);
    }
}

/// `count` elements read as one block; the block is checked against the bytes that remain
/// before anything is allocated for it.
template <class T>
ChunkedSampleArray<T> ReadTrack(LittleEndianReader& reader, int32_t count) {
    constexpr int64_t size = ElementBytes<T>();
    const std::span<const uint8_t> block = reader.ReadBlock(count, size);
    std::vector<T> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Elements lie back to back without padding: the third vector of a block starts at byte
        // 24.
        values.push_back(ElementAt<T>(block.data() + static_cast<std::size_t>(i) * size));
    }
    return ChunkedSampleArray<T>(std::move(values));
}

// Stored as a length followed by that many bytes, with no terminator. A length of 0 gives an empty
// string.
std::string ReadString(LittleEndianReader& reader) {
    const int32_t length = reader.ReadCount(1);
    const std::span<const uint8_t> bytes = reader.ReadBytes(static_cast<std::size_t>(length));
    return std::string(bytes.begin(), bytes.end());
}

void ReadHeader(LittleEndianReader& reader, RaceReplayData& recording) {
    // Comes first because the later sections depend on it.
    recording.version = reader.ReadInt32();
    recording.carKey = ReadString(reader);
    recording.customizationItems = ReadTrack<int32_t>(reader, reader.ReadCount(4)).ToVector();
}

// Needs frameCount set and positive. The tracks carry no counts of their own and follow one
// another whole, so this order is the file format. A frame takes 52 bytes of vectors and rotation
// plus six 4-byte values, 76 in all; 100 frames take 7600 bytes.
void ReadFrames(LittleEndianReader& reader, RaceReplayData& recording) {
    const int32_t frames = recording.frameCount;
    recording.positions = ReadTrack<engine::Vector3>(reader, frames);
    recording.rotations = ReadTrack<ReplayRotation>(reader, frames);
    recording.velocities = ReadTrack<engine::Vector3>(reader, frames);
    recording.angularVelocities = ReadTrack<engine::Vector3>(reader, frames);
    recording.steer = ReadTrack<float>(reader, frames);
    recording.brake = ReadTrack<float>(reader, frames);
    recording.gas = ReadTrack<float>(reader, frames);
    recording.gear = ReadTrack<int32_t>(reader, frames);
    recording.rpm = ReadTrack<float>(reader, frames);
    recording.handbrake = ReadTrack<float>(reader, frames);
}

// Unlike the car's tracks, the samples are interleaved: time, position and rotation of one sample
// stand together, and the loop splits them into three arrays of equal length.
TrafficReplayTrack ReadTrafficTrack(LittleEndianReader& reader) {
    TrafficReplayTrack track;
    track.templateName = ReadString(reader);
    const int32_t samples = reader.ReadCount(kTrafficSampleBytes);
    const std::span<const uint8_t> block = reader.ReadBlock(samples, kTrafficSampleBytes);
    std::vector<float> times;
    std::vector<engine::Vector3> positions;
    std::vector<ReplayRotation> rotations;
    times.reserve(static_cast<std::size_t>(samples));
    positions.reserve(static_cast<std::size_t>(samples));
    rotations.reserve(static_cast<std::size_t>(samples));
    for (int32_t i = 0; i < samples; ++i) {
        // Sample 2 starts at byte 64, with its time at 64, its position at 68 and its rotation at
        // 80.
        const uint8_t* at = block.data() + static_cast<std::size_t>(i) * kTrafficSampleBytes;
        times.push_back(ReadFiniteFloat(at));
        positions.push_back(VectorAt(at + 4));
        rotations.push_back(RotationAt(at + 4 + kVectorBytes));
    }
    // Set even for a track without samples, because ReadTrailers asks it for the sample count.
    track.times = ChunkedSampleArray<float>(std::move(times));
    track.relativePositions = ChunkedSampleArray<engine::Vector3>(std::move(positions));
    track.rotations = ChunkedSampleArray<ReplayRotation>(std::move(rotations));
    return track;
}

void ReadRoadAndTraffic(LittleEndianReader& reader, RaceReplayData& recording) {
    recording.roadDistances = ReadTrack<float>(reader, reader.ReadCount(4));
    // A later version also stores each track's trailer flag.
    const int32_t tracks = reader.ReadCount(kEmptyTrafficTrackBytes + (recording.version >= 4 ? 1 : 0));
    // An empty track takes far more memory than its bytes in the file.
    if (tracks > GhostTools::kMaxTrafficTracks) {
        Fail("Ghost has too many traffic tracks.");
    }
    std::vector<TrafficReplayTrack> traffic;
    // Reserved only after the track limit has been checked, so a false count cannot ask for a huge
    // block.
    traffic.reserve(static_cast<std::size_t>(tracks));
    for (int32_t t = 0; t < tracks; ++t) {
        traffic.push_back(ReadTrafficTrack(reader));
    }
    recording.traffic = std::move(traffic);
}

void ReadTimestamps(LittleEndianReader& reader, RaceReplayData& recording) {
    recording.originCompensated = reader.ReadBool();
    const int32_t count = reader.ReadInt32();
    // Zero means that the ghost was stored without timestamps; the field is then left as it was.
    if (count == 0) {
        return;
    }
    // The frame count is positive by now, so this also turns away negative counts before anything
    // is reserved.
    if (count != recording.frameCount) {
        Fail("Ghost timestamp count does not match frames.");
    }
    const std::span<const uint8_t> block = reader.ReadBlock(count, 4);
    std::vector<float> stamps;
    stamps.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const float stamp = LittleEndianReader::FloatAt(block.data() + static_cast<std::size_t>(i) * 4);
        // The first stamp has no predecessor to compare with. Equal stamps are refused too: 0,
        // 0.02, 0.02 fails at the third.
        if (!Finite(stamp) || stamp < 0.0f || (i > 0 && !(stamp > stamps.back()))) {
            Fail("Ghost timestamps must be finite and increasing.");
        }
        stamps.push_back(stamp);
    }
    recording.timestamps = ChunkedSampleArray<float>(std::move(stamps));
}

// Runs after ReadRoadAndTraffic, whose tracks it completes in the same order. Each track has a
// flag, and only a set flag is followed by data.
void ReadTrailers(LittleEndianReader& reader, RaceReplayData& recording) {
    for (TrafficReplayTrack& track : *recording.traffic) {
        if (!reader.ReadBool()) {
            continue;
        }
        // The trailer block stores no count and shares the track's samples. A track of 10 samples
        // takes 1 byte for the flag, then 120 for positions and 160 for rotations.
        const int32_t samples = track.times->Count();
        track.trailerRelativePositions = ReadTrack<engine::Vector3>(reader, samples);
        track.trailerRotations = ReadTrack<ReplayRotation>(reader, samples);
    }
}

/// False when the body holds no frame; throws on damaged data.
bool ReadBody(std::span<const uint8_t> body, std::optional<RaceReplayData>& result) {
    LittleEndianReader reader(body);
    RaceReplayData recording;
    ReadHeader(reader, recording);
    recording.frameCount = reader.ReadInt32();
    // Returns without a throw, so an empty ghost is not logged, and no negative count reaches the
    // track readers.
    if (recording.frameCount <= 0) {
        return false;
    }
    ReadFrames(reader, recording);
    // A record cut inside its first field group would give the car made-up parts.
    if (!TuningExtensions::DeserializeGhostTuning(recording.tuning, reader)) {
        throw LittleEndianReader::EndOfData();
    }
    // Checked here in one go, since the tuning is not read through ReadFiniteFloat.
    if (!recording.tuning.IsFinite()) {
        Fail("Ghost tuning values must be finite.");
    }
    // Each version adds its section behind those of the one before: 2 road and traffic, 3
    // timestamps, 4 trailers. The tests are therefore cumulative, and a number above 4 is read
    // like 4.
    if (recording.version >= 2) {
        ReadRoadAndTraffic(reader, recording);
    } else {
        // An old ghost gets an empty traffic list rather than an unset one.
        recording.traffic.emplace();
    }
    if (recording.version >= 3) {
        ReadTimestamps(reader, recording);
    }
    if (recording.version >= 4) {
        ReadTrailers(reader, recording);
    }
    result = std::move(recording);
    return true;
}

}  // namespace

bool GhostTools::Deserialize(std::span<const uint8_t> bytes, std::optional<RaceReplayData>& recording) {
    // Cleared before anything else, so an early return cannot leave an older recording behind.
    recording.reset();
    if (bytes.empty()) {
        return false;
    }
    try {
        if (IsGzip(bytes)) {
            // The reader only refers to these bytes, so the body must live until ReadBody returns;
            // the recording holds its own copies.
            const std::vector<uint8_t> body = Gunzip(bytes);
            return ReadBody(body, recording);
        }
        return ReadBody(bytes, recording);
    } catch (const std::exception& error) {
        recording.reset();
        engine::Log::Error(std::string("GhostTools.Deserialize: ") + error.what());
        return false;
    }
}

}  // namespace zephrin
