/*
 * Builds the inputs and comparisons that ghost tests share. One side makes a recorded race through
 * the chunked buffers and compares two races track by track. The other writes ghost bodies byte by
 * byte with BodyBuilder, so that a test can pick the version and leave sections out, and Load
 * hands those bytes to GhostTools::Deserialize. Gzip wraps a body in a compressed stream, with a
 * run of zeros after it if asked. BodyBuilder writes in call order and checks nothing, so the
 * order of its calls is the layout of the body.
 */
#pragma once

#include "core/common/LittleEndianWriter.h"
#include "engine/math/Vector3.h"
#include "replay/GhostTools.h"
#include "replay/RaceReplayData.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace zephrin::ghosttest {

template <class T>
ChunkedSampleArray<T> Track(std::vector<T> values) {
    return ChunkedSampleArray<T>(std::move(values));
}

/// The rotation every generated sample i uses: distinct components, some negative.
inline ReplayRotation RotationFor(int32_t i) {
    return ReplayRotation{static_cast<int16_t>(1000 + i), static_cast<int16_t>(-2000 - i),
                          static_cast<int16_t>(i), static_cast<int16_t>(32767 - i)};
}

/// A traffic track of `samples` samples recorded through the chunked buffers, as the recorder
/// makes them; with a trailer when asked.
inline TrafficReplayTrack MakeTrafficTrack(std::string name, int32_t samples, float start, bool trailer) {
    ChunkedSampleBuffer<float> times;
    ChunkedSampleBuffer<engine::Vector3> positions;
    ChunkedSampleBuffer<ReplayRotation> rotations;
    ChunkedSampleBuffer<engine::Vector3> trailerPositions;
    ChunkedSampleBuffer<ReplayRotation> trailerRotations;
    for (int32_t i = 0; i < samples; ++i) {
        const float f = static_cast<float>(i);
        // Fifteen samples a second: 300 samples from start 1.0 end at 1 + 299/15, about 20.93 s.
        times.Add(start + f / 15.0f);
        positions.Add(engine::Vector3(3.5f, 0.1f * f, 20.0f - f));
        // The offsets 7 here and 11 for the trailer keep the two rotation tracks apart: sample 0
        // starts at 1007 in one and 1011 in the other, so swapped tracks fail a comparison.
        rotations.Add(RotationFor(i + 7));
        // The trailer stays 8 units behind its vehicle on z (12 - f against 20 - f).
        trailerPositions.Add(engine::Vector3(3.5f, 0.0f, 12.0f - f));
        trailerRotations.Add(RotationFor(i + 11));
    }
    TrafficReplayTrack track;
    track.templateName = std::move(name);
    track.times = times.Freeze();
    track.relativePositions = positions.Freeze();
    track.rotations = rotations.Freeze();
    // The trailer buffers are filled either way but stored only on request. Without a trailer both
    // optionals stay absent, which ExpectSameTrack tells apart from present but empty.
    if (trailer) {
        track.trailerRelativePositions = trailerPositions.Freeze();
        track.trailerRotations = trailerRotations.Freeze();
    }
    return track;
}

/// A recorded race with every track a ghost file holds filled (`frames` player samples at 30 Hz,
/// over chunk boundaries when frames > 256), plus the opponents and events a ghost file drops.
inline RaceReplayData MakeRecordedRace(int32_t frames) {
    RaceReplayData race;
    race.carKey = "car_mx5";
    race.customizationItems = {4, 17, 230};
    race.frameCount = frames;
    // A new record has this flag false, so the test value true shows whether it survives a round
    // trip.
    race.originCompensated = true;
    ChunkedSampleBuffer<engine::Vector3> positions, velocities, spins;
    ChunkedSampleBuffer<ReplayRotation> rotations;
    ChunkedSampleBuffer<float> steer, brake, gas, rpm, handbrake, road, stamps;
    ChunkedSampleBuffer<int32_t> gear;
    for (int32_t i = 0; i < frames; ++i) {
        const float f = static_cast<float>(i);
        positions.Add(engine::Vector3(0.25f * f, 1.5f, -2.0f * f));
        rotations.Add(RotationFor(i));
        velocities.Add(engine::Vector3(7.5f, -0.125f, 30.0f + f));
        spins.Add(engine::Vector3(0.01f * f, -0.5f, 0.0f));
        steer.Add(-1.0f + 0.001f * f);
        // Brake is on at frames 0, 3, 6 and so on, the handbrake at 0, 5, 10, so the two tracks
        // differ and cannot be mixed up unnoticed.
        brake.Add(i % 3 == 0 ? 1.0f : 0.0f);
        gas.Add(0.75f);
        // Cycles through -1 to 5: frame 0 gives -1, frame 1 gives 0, frame 6 gives 5, frame 7
        // gives -1 again.
        gear.Add(i % 7 - 1);
        rpm.Add(1500.0f + 3.0f * f);
        handbrake.Add(i % 5 == 0 ? 1.0f : 0.0f);
        road.Add(12.0f * f);
        // Odd frames come 2 ms late (frame 1 at about 0.0353 s, frame 2 at 0.0667 s), so stamps
        // rebuilt from an even 30 Hz interval would not equal these.
        stamps.Add(f / 30.0f + (i % 2 == 0 ? 0.0f : 0.002f));
    }
    race.positions = positions.Freeze();
    race.rotations = rotations.Freeze();
    race.velocities = velocities.Freeze();
    race.angularVelocities = spins.Freeze();
    race.steer = steer.Freeze();
    race.brake = brake.Freeze();
    race.gas = gas.Freeze();
    race.gear = gear.Freeze();
    race.rpm = rpm.Freeze();
    race.handbrake = handbrake.Freeze();
    race.roadDistances = road.Freeze();
    race.timestamps = stamps.Freeze();
    // Three shapes of track: a short one, one of 300 samples with a trailer that passes the
    // 256-sample chunk boundary, and one with an empty name and no samples.
    race.traffic = std::vector<TrafficReplayTrack>{MakeTrafficTrack("sedan_blue", 5, 0.0f, false),
                                                   MakeTrafficTrack("truck_long", 300, 1.0f, true),
                                                   MakeTrafficTrack("", 0, 0.0f, false)};
    // Only these tuning fields are set, each to a value of its own; the others keep their
    // defaults.
    race.tuning.engineSwapIndex = 3;
    race.tuning.bodyMasses = 1180.5f;
    race.tuning.turbineSwapIndex = 1;
    race.tuning.brakeTorqueFrontPercent = 62.0f;
    race.tuning.bodyDownForceRear = 14.25f;
    race.tuning.wheelMultiplierBacks = 1.05f;
    // ExpectSameGhost does not look at these three, so a test that wants to see them dropped has
    // to check for that itself.
    race.effectEvents.emplace(1);
    race.crashEvents.emplace(1);
    race.opponents.emplace(1);
    return race;
}

// Compares presence, then count, then samples with ==, and stops at the first difference. A fatal
// failure here leaves only this helper, so the caller goes on to the next track.
template <class T>
void ExpectSameTrack(const std::optional<ChunkedSampleArray<T>>& actual,
                     const std::optional<ChunkedSampleArray<T>>& expected, const char* name) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << name;
    // Presence is equal by now, so an absent expected track means both are absent and neither may
    // be dereferenced.
    if (!expected) {
        return;
    }
    // The loop below indexes both tracks up to the expected count, so the counts have to agree
    // first.
    ASSERT_EQ(actual->Count(), expected->Count()) << name;
    for (int32_t i = 0; i < expected->Count(); ++i) {
        ASSERT_EQ((*actual)[i], (*expected)[i]) << name << " sample " << i;
    }
}

/// Every field a ghost file keeps, compared exactly.
inline void ExpectSameGhost(const RaceReplayData& actual, const RaceReplayData& expected) {
    EXPECT_EQ(actual.carKey, expected.carKey);
    EXPECT_EQ(actual.customizationItems, expected.customizationItems);
    EXPECT_EQ(actual.frameCount, expected.frameCount);
    EXPECT_EQ(actual.originCompensated, expected.originCompensated);
    EXPECT_EQ(actual.tuning, expected.tuning);
    ExpectSameTrack(actual.positions, expected.positions, "positions");
    ExpectSameTrack(actual.rotations, expected.rotations, "rotations");
    ExpectSameTrack(actual.velocities, expected.velocities, "velocities");
    ExpectSameTrack(actual.angularVelocities, expected.angularVelocities, "angular velocities");
    ExpectSameTrack(actual.steer, expected.steer, "steer");
    ExpectSameTrack(actual.brake, expected.brake, "brake");
    ExpectSameTrack(actual.gas, expected.gas, "gas");
    ExpectSameTrack(actual.gear, expected.gear, "gear");
    ExpectSameTrack(actual.rpm, expected.rpm, "rpm");
    ExpectSameTrack(actual.handbrake, expected.handbrake, "handbrake");
    ExpectSameTrack(actual.roadDistances, expected.roadDistances, "road distances");
    ExpectSameTrack(actual.timestamps, expected.timestamps, "timestamps");
    // Fatal, because the sizes and elements read below need both lists present and equally long.
    ASSERT_EQ(actual.traffic.has_value(), expected.traffic.has_value());
    if (!expected.traffic) {
        return;
    }
    ASSERT_EQ(actual.traffic->size(), expected.traffic->size());
    for (std::size_t t = 0; t < expected.traffic->size(); ++t) {
        // Names such as "positions" and "rotations" are used for the player as well, so the index
        // tells which track failed.
        SCOPED_TRACE("traffic track " + std::to_string(t));
        const TrafficReplayTrack& a = (*actual.traffic)[t];
        const TrafficReplayTrack& e = (*expected.traffic)[t];
        EXPECT_EQ(a.templateName, e.templateName);
        ExpectSameTrack(a.times, e.times, "times");
        ExpectSameTrack(a.relativePositions, e.relativePositions, "positions");
        ExpectSameTrack(a.rotations, e.rotations, "rotations");
        ExpectSameTrack(a.trailerRelativePositions, e.trailerRelativePositions, "trailer positions");
        ExpectSameTrack(a.trailerRotations, e.trailerRotations, "trailer rotations");
    }
}

/// A gzip stream of `body` followed by `zeros` zero bytes, compressed piece by piece so that a
/// body of 128 MiB is never held whole.
inline std::vector<uint8_t> Gzip(std::span<const uint8_t> body, uint64_t zeros = 0) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out;
    std::vector<uint8_t> piece(1 << 16);
    const std::vector<uint8_t> zeroBlock(1 << 20, 0);
    // Feeds one block and drains the output. A completely filled piece may mean that more output
    // is pending, so deflate is called again until it leaves room; by then the input is used up.
    // The count has to fit in uInt.
    auto feed = [&](const uint8_t* bytes, std::size_t count, int flush) {
        stream.next_in = const_cast<Bytef*>(bytes);
        stream.avail_in = static_cast<uInt>(count);
        do {
            stream.next_out = piece.data();
            stream.avail_out = static_cast<uInt>(piece.size());
            deflate(&stream, flush);
            // Only the part deflate has written is appended: the piece size less the room that is
            // left.
            out.insert(out.end(), piece.data(), piece.data() + (piece.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(body.data(), body.size(), Z_NO_FLUSH);
    while (zeros > 0) {
        // At most 1 MiB a turn: 2.5 MiB of zeros go in as 1, 1 and 0.5 MiB from the same block.
        const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(zeros, zeroBlock.size()));
        feed(zeroBlock.data(), count, Z_NO_FLUSH);
        zeros -= count;
    }
    // Finishing without input pushes out what deflate still holds and writes the gzip trailer. It
    // has to come after all the data and before deflateEnd.
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

/// Writes ghost bodies field by field, as an older game version or a damaged file would hold
/// them, independently of the writer under test.
class BodyBuilder {
public:
    BodyBuilder& Int(int32_t value) {
        writer_.WriteInt32(value);
        return *this;
    }
    BodyBuilder& Float(float value) {
        writer_.WriteFloat(value);
        return *this;
    }
    BodyBuilder& Bool(bool value) {
        writer_.WriteBool(value);
        return *this;
    }
    // A four-byte length and then the bytes with no terminator: "van" takes 7 bytes.
    BodyBuilder& Text(std::string_view text) {
        Int(static_cast<int32_t>(text.size()));
        writer_.WriteBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        return *this;
    }
    // Writes no count in front; a count of zero or less writes nothing.
    BodyBuilder& Floats(int32_t count, float value) {
        for (int32_t i = 0; i < count; ++i) {
            Float(value);
        }
        return *this;
    }
    /// Version, car key, items {9}, frame count.
    BodyBuilder& Header(int32_t version, int32_t frames) {
        // The 1 is the number of items and 9 the only item. The frame count is written as given
        // and is not tied to what Frames writes later.
        return Int(version).Text("car_a").Int(1).Int(9).Int(frames);
    }
    /// The ten per-frame tracks: frame i at position (i, 0, 0), identity rotation, gear 2.
    BodyBuilder& Frames(int32_t frames) {
        // Each track is written whole before the next one starts: all positions, then all
        // rotations, and so on.
        for (int32_t i = 0; i < frames; ++i) {
            Float(static_cast<float>(i)).Float(0.0f).Float(0.0f);
        }
        for (int32_t i = 0; i < frames; ++i) {
            Float(0.0f).Float(0.0f).Float(0.0f).Float(1.0f);
        }
        // Nine floats a frame, so 3 frames take 18 + 9 = 27 floats.
        Floats(frames * 3 * 2 + frames * 3, 0.5f);  // velocities, angular velocities; steer, brake, gas
        for (int32_t i = 0; i < frames; ++i) {
            Int(2);
        }
        return Floats(frames * 2, 0.25f);  // rpm, handbrake
    }
    /// The tuning record: engine 5, turbine -1, the floats 1.5, rear down force 20 unless `legacy`.
    BodyBuilder& Tuning(bool legacy = false) {
        // The legacy record is 26 values of four bytes, 104 bytes in all; the full one adds the
        // rear down force and takes 108.
        Int(5).Floats(23, 1.5f).Int(-1).Float(50.0f);
        return legacy ? *this : Float(20.0f);
    }
    /// Road distances and traffic of one track "van" with `samples` samples.
    BodyBuilder& RoadAndTraffic(int32_t samples) {
        // There are two road distances whatever the number of frames.
        Int(2).Float(1.0f).Float(2.0f);
        Int(1).Text("van").Int(samples);
        for (int32_t i = 0; i < samples; ++i) {
            // Traffic is interleaved, unlike the player tracks: each sample is a time, a position
            // and a rotation, 8 floats together.
            Float(0.1f * static_cast<float>(i)).Float(1.0f).Float(0.0f).Float(-5.0f);
            Float(0.0f).Float(0.0f).Float(0.0f).Float(1.0f);
        }
        return *this;
    }
    /// Origin flag and timestamps 0, 1/30, 2/30 ... of `count`.
    BodyBuilder& Stamps(int32_t count) {
        Bool(true).Int(count);
        for (int32_t i = 0; i < count; ++i) {
            Float(static_cast<float>(i) / 30.0f);
        }
        return *this;
    }
    /// One traffic track's trailer: none, or `samples` positions and rotations.
    BodyBuilder& Trailer(int32_t samples) {
        // Only the flag is written, never a count, so in a well-formed body `samples` equals the
        // number given to RoadAndTraffic. With 0 the section is a single false.
        Bool(samples > 0);
        for (int32_t i = 0; i < samples; ++i) {
            Float(0.0f).Float(0.0f).Float(-9.0f);
        }
        for (int32_t i = 0; i < samples; ++i) {
            Float(0.0f).Float(0.0f).Float(0.0f).Float(1.0f);
        }
        return *this;
    }
    /// A whole body of `version` with `frames` frames and 2 traffic samples with a trailer.
    static std::vector<uint8_t> Whole(int32_t version, int32_t frames) {
        BodyBuilder body;
        body.Header(version, frames).Frames(frames).Tuning();
        // The sections add up and the checks have no upper end: version 1 stops after the tuning,
        // version 9 gets the same sections as version 4.
        if (version >= 2) {
            body.RoadAndTraffic(2);
        }
        if (version >= 3) {
            body.Stamps(frames);
        }
        if (version >= 4) {
            body.Trailer(2);
        }
        return body.Bytes();
    }

    std::vector<uint8_t> Bytes() const { return writer_.Bytes(); }

private:
    LittleEndianWriter writer_;
};

/// Reads bytes as a ghost body; the recording when it loads.
inline std::optional<RaceReplayData> Load(std::span<const uint8_t> bytes) {
    std::optional<RaceReplayData> recording;
    const bool loaded = GhostTools::Deserialize(bytes, recording);
    EXPECT_EQ(loaded, recording.has_value());
    return recording;
}

}  // namespace zephrin::ghosttest
