/*
 * Turns a RaceReplayData into the little-endian ghost body, after checking the recording as a
 * whole. CheckWritable runs before the first write and either throws or fills one TrafficLayout
 * per traffic track. WriteTraffic and WriteTrailers then walk those layouts and recording.traffic
 * with the same index, so both must keep the same order. The write order in Serialize and the byte
 * sum in CheckWritable describe the same layout and have to change together. Failures travel as
 * exceptions up to SerializeToBytes, which turns them into false. Events and opponent tracks are
 * not written.
 */
#include "car/tuning/TuningExtensions.h"
#include "core/common/LittleEndianWriter.h"
#include "replay/GhostTools.h"

#include <cmath>
#include <stdexcept>

namespace zephrin {
namespace {

// Written whatever recording.version holds, because Serialize produces just this one layout.
constexpr int32_t kWrittenVersion = 4;
// Sizes in the file, not in memory: a vector is three floats, and a rotation is four floats
// because WriteRotation unpacks it. One traffic sample is its time, position and rotation, 4 + 12
// + 16 = 32 bytes.
constexpr uint64_t kVectorBytes = 12;
constexpr uint64_t kRotationBytes = 16;
constexpr uint64_t kTrafficSampleBytes = 4 + kVectorBytes + kRotationBytes;

// Throws a std::exception type, which is what SerializeToBytes catches; callers of Serialize see
// the exception itself.
[[noreturn]] void Fail(const char* message) {
    throw std::runtime_error(message);
}

// An absent track counts as 0, the same as an empty one, so the count alone decides what is
// written.
template <class T>
int32_t CountOf(const std::optional<ChunkedSampleArray<T>>& track) {
    return track ? track->Count() : 0;
}

bool Finite(float value) {
    return std::isfinite(value);
}
bool Finite(const engine::Vector3& value) {
    return Finite(value.x) && Finite(value.y) && Finite(value.z);
}

// The caller must have checked that the track holds at least count entries. With count 0 the
// optional is not dereferenced, so an absent track passes.
template <class T>
void RequireFinite(const std::optional<ChunkedSampleArray<T>>& track, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (!Finite((*track)[i])) {
            Fail("Ghost track values must be finite.");
        }
    }
}

/// How one traffic track goes into the file.
struct TrafficLayout {
    /// Samples written; 0 when the track's own tracks disagree.
    int32_t samples = 0;
    // Set only when both trailer tracks exist and match the sample count; written as the track's
    // flag by WriteTrailers.
    bool trailer = false;
};

// Decides how many samples of a track are written and whether its trailer follows. Disagreeing
// main tracks are tolerated and drop to 0 samples: 100 times, 100 positions and 99 rotations give
// 0. A trailer that disagrees with an otherwise whole track throws instead.
TrafficLayout LayoutOf(const TrafficReplayTrack& track) {
    TrafficLayout layout;
    const int32_t times = CountOf(track.times);
    const bool whole = track.times && track.relativePositions && track.rotations &&
                       track.relativePositions->Count() == times && track.rotations->Count() == times;
    layout.samples = whole ? times : 0;
    // A trailer needs both positions and rotations; with just one of them the track is written as
    // having none.
    if (!track.trailerRelativePositions || !track.trailerRotations) {
        return layout;
    }
    if (!track.times) {
        Fail("Trailer sample count does not match traffic frames.");
    }
    // Samples dropped for disagreeing counts take their trailer with them: the reader reads
    // trailer samples by the written count, so a trailer of the old count would shift the rest.
    if (!whole) {
        return layout;
    }
    if (track.trailerRelativePositions->Count() != times || track.trailerRotations->Count() != times) {
        Fail("Trailer sample count does not match traffic frames.");
    }
    layout.trailer = true;
    return layout;
}

// Timestamps are optional, so absent or empty passes. When present there must be one per frame,
// starting at 0 or later and strictly rising: 0, 0.05, 0.1 passes, while 0, 0.05, 0.05 throws at
// the third.
void CheckTimestamps(const RaceReplayData& recording) {
    const int32_t count = CountOf(recording.timestamps);
    if (count == 0) {
        return;
    }
    if (count != recording.frameCount) {
        Fail("Ghost timestamp count does not match frames.");
    }
    float previous = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const float stamp = (*recording.timestamps)[i];
        // The first stamp has no predecessor, so i > 0 lets a recording start at exactly 0.
        if (!Finite(stamp) || stamp < 0.0f || (i > 0 && !(stamp > previous))) {
            Fail("Ghost timestamps must be finite and increasing.");
        }
        previous = stamp;
    }
}

/// Every per-frame track has one entry per frame and only finite values; the reader reads each
/// by the frame count and refuses what it could not play.
void CheckFrames(const RaceReplayData& recording) {
    const int32_t frames = recording.frameCount;
    if (frames <= 0) {
        Fail("Ghost has no frames.");
    }
    // These tracks are written without a count of their own, so each must match frameCount or
    // everything after it in the file would be read from the wrong offset. An absent track counts
    // as 0 and fails here, which is why the checks below may index all of them up to frames.
    const int32_t counts[] = {CountOf(recording.positions),  CountOf(recording.rotations),
                              CountOf(recording.velocities), CountOf(recording.angularVelocities),
                              CountOf(recording.steer),      CountOf(recording.brake),
                              CountOf(recording.gas),        CountOf(recording.gear),
                              CountOf(recording.rpm),        CountOf(recording.handbrake)};
    for (int32_t count : counts) {
        if (count != frames) {
            Fail("Ghost track count does not match frames.");
        }
    }
    RequireFinite(recording.positions, frames);
    RequireFinite(recording.velocities, frames);
    RequireFinite(recording.angularVelocities, frames);
    RequireFinite(recording.steer, frames);
    RequireFinite(recording.brake, frames);
    RequireFinite(recording.gas, frames);
    RequireFinite(recording.rpm, frames);
    RequireFinite(recording.handbrake, frames);
    // Road distances carry their own count in the file, so they are checked over that count and
    // may be absent.
    RequireFinite(recording.roadDistances, CountOf(recording.roadDistances));
    if (!recording.tuning.IsFinite()) {
        Fail("Ghost tuning values must be finite.");
    }
}

/// Checks everything the reader would refuse and returns the body's size, bytes.
uint64_t CheckWritable(const RaceReplayData& recording, std::vector<TrafficLayout>& traffic) {
    CheckFrames(recording);
    CheckTimestamps(recording);
    const auto frames = static_cast<uint64_t>(recording.frameCount);
    // Version, key length and key, item count and items, then the frame count. The sum is 64-bit,
    // so a large frameCount cannot wrap it past the limit check.
    uint64_t size = 4 + 4 + recording.carKey.size() + 4 + 4 * recording.customizationItems.size() + 4;
    // Positions, velocities and angular velocities, one rotation, and six 4-byte values (steer,
    // brake, gas, gear, rpm, handbrake): 36 + 16 + 24 = 76 bytes per frame.
    size += frames * (kVectorBytes * 3 + kRotationBytes + 4 * 6);
    size += static_cast<uint64_t>(GhostTuning::kStoredSize);
    size += 4 + 4 * static_cast<uint64_t>(CountOf(recording.roadDistances));
    // Traffic track count, the originCompensated byte, the timestamp count and the timestamps.
    size += 4 + 1 + 4 + 4 * static_cast<uint64_t>(CountOf(recording.timestamps));
    traffic.clear();
    if (recording.traffic &&
        recording.traffic->size() > static_cast<std::size_t>(GhostTools::kMaxTrafficTracks)) {
        Fail("Ghost has too many traffic tracks.");
    }
    if (recording.traffic) {
        traffic.reserve(recording.traffic->size());
        for (const TrafficReplayTrack& track : *recording.traffic) {
            const TrafficLayout layout = LayoutOf(track);
            // Only the samples that will be written are checked, so a track dropped to 0 samples
            // cannot fail here.
            RequireFinite(track.times, layout.samples);
            RequireFinite(track.relativePositions, layout.samples);
            if (layout.trailer) {
                RequireFinite(track.trailerRelativePositions, layout.samples);
            }
            const auto samples = static_cast<uint64_t>(layout.samples);
            // Name length and name, sample count, samples, and the trailer flag that is written
            // even without a trailer. With a 5-letter name and 10 samples that is 4 + 5 + 4 + 320
            // + 1 = 334 bytes; a trailer adds 10 * 28 = 280.
            size += 4 + track.templateName.size() + 4 + samples * kTrafficSampleBytes + 1;
            size += layout.trailer ? samples * (kVectorBytes + kRotationBytes) : 0;
            traffic.push_back(layout);
        }
    }
    if (size > static_cast<uint64_t>(GhostTools::kMaxBodyBytes)) {
        Fail("Ghost exceeds decompressed size limit.");
    }
    return size;
}

// The length prefix counts bytes, not characters, and no terminator follows.
void WriteString(LittleEndianWriter& writer, const std::string& text) {
    writer.WriteInt32(static_cast<int32_t>(text.size()));
    writer.WriteBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void WriteVector(LittleEndianWriter& writer, const engine::Vector3& value) {
    writer.WriteFloat(value.x);
    writer.WriteFloat(value.y);
    writer.WriteFloat(value.z);
}

/// Rotations are stored unpacked: each component / 32767.
void WriteRotation(LittleEndianWriter& writer, ReplayRotation value) {
    // Maps 32767 to 1.0 and -32767 to -1.0.
    constexpr float kScale = 1.0f / 32767.0f;
    writer.WriteFloat(value.qx * kScale);
    writer.WriteFloat(value.qy * kScale);
    writer.WriteFloat(value.qz * kScale);
    writer.WriteFloat(value.qw * kScale);
}

// The overloads let WriteTrack pick the stored form from the element type; a new sample type needs
// one here.
void WriteValue(LittleEndianWriter& writer, float value) {
    writer.WriteFloat(value);
}
void WriteValue(LittleEndianWriter& writer, int32_t value) {
    writer.WriteInt32(value);
}
void WriteValue(LittleEndianWriter& writer, const engine::Vector3& value) {
    WriteVector(writer, value);
}
void WriteValue(LittleEndianWriter& writer, ReplayRotation value) {
    WriteRotation(writer, value);
}

// Writes the values with no count, so the count must already be in the file. An absent track
// writes nothing.
template <class T>
void WriteTrack(LittleEndianWriter& writer, const std::optional<ChunkedSampleArray<T>>& track) {
    if (track) {
        for (const T& value : *track) {
            WriteValue(writer, value);
        }
    }
}

// Without traffic the layouts are empty, so only the count 0 is written and recording.traffic is
// not dereferenced. Samples are interleaved as time, position, rotation, unlike the player's
// tracks, which are written one whole track after another.
void WriteTraffic(LittleEndianWriter& writer, const RaceReplayData& recording,
                  const std::vector<TrafficLayout>& layouts) {
    writer.WriteInt32(static_cast<int32_t>(layouts.size()));
    for (std::size_t t = 0; t < layouts.size(); ++t) {
        const TrafficReplayTrack& track = (*recording.traffic)[t];
        WriteString(writer, track.templateName);
        writer.WriteInt32(layouts[t].samples);
        for (int32_t i = 0; i < layouts[t].samples; ++i) {
            writer.WriteFloat((*track.times)[i]);
            WriteVector(writer, (*track.relativePositions)[i]);
            WriteRotation(writer, (*track.rotations)[i]);
        }
    }
}

// Trailers come in a block of their own at the end of the body, in the order of the traffic
// tracks. They carry no sample count, since LayoutOf has made sure it equals the one WriteTraffic
// wrote.
void WriteTrailers(LittleEndianWriter& writer, const RaceReplayData& recording,
                   const std::vector<TrafficLayout>& layouts) {
    for (std::size_t t = 0; t < layouts.size(); ++t) {
        writer.WriteBool(layouts[t].trailer);
        if (layouts[t].trailer) {
            const TrafficReplayTrack& track = (*recording.traffic)[t];
            WriteTrack(writer, track.trailerRelativePositions);
            WriteTrack(writer, track.trailerRotations);
        }
    }
}

}  // namespace

void GhostTools::Serialize(const RaceReplayData& recording, LittleEndianWriter& writer) {
    std::vector<TrafficLayout> traffic;
    // Comes before the first write, so a recording refused by these checks leaves the writer
    // untouched.
    CheckWritable(recording, traffic);

    writer.WriteInt32(kWrittenVersion);
    WriteString(writer, recording.carKey);
    writer.WriteInt32(static_cast<int32_t>(recording.customizationItems.size()));
    for (int32_t item : recording.customizationItems) {
        writer.WriteInt32(item);
    }
    writer.WriteInt32(recording.frameCount);
    WriteTrack(writer, recording.positions);
    WriteTrack(writer, recording.rotations);
    WriteTrack(writer, recording.velocities);
    WriteTrack(writer, recording.angularVelocities);
    WriteTrack(writer, recording.steer);
    WriteTrack(writer, recording.brake);
    WriteTrack(writer, recording.gas);
    WriteTrack(writer, recording.gear);
    WriteTrack(writer, recording.rpm);
    WriteTrack(writer, recording.handbrake);
    TuningExtensions::SerializeGhostTuning(recording.tuning, writer);

    writer.WriteInt32(CountOf(recording.roadDistances));
    WriteTrack(writer, recording.roadDistances);
    WriteTraffic(writer, recording, traffic);

    writer.WriteBool(recording.originCompensated);
    writer.WriteInt32(CountOf(recording.timestamps));
    WriteTrack(writer, recording.timestamps);
    WriteTrailers(writer, recording, traffic);
}

bool GhostTools::SerializeToBytes(const RaceReplayData& recording, std::vector<uint8_t>& bytes) {
    // Cleared up front and filled only on success, so a false result leaves bytes empty. The local
    // writer drops any partial output.
    bytes.clear();
    try {
        LittleEndianWriter writer;
        Serialize(recording, writer);
        bytes = writer.TakeBytes();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace zephrin
