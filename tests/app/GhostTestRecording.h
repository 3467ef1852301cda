/*
 * Builds a synthetic race recording for tests that save, load or compact ghosts. One loop fills a
 * few plain vectors, one entry per frame, and these are then turned into the sample tracks of the
 * car and of one traffic vehicle. Because the tracks come from the same loop, their lengths agree
 * with the frame count; a test that wants a broken recording changes that count afterwards.
 */
#pragma once

#include "engine/math/Quaternion.h"
#include "replay/RaceReplayData.h"
#include "replay/ReplayRotation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zephrin::app::testing {

// Takes the vector by value, so a caller passing a named vector keeps it and can fill several
// tracks from it.
template <class T>
ChunkedSampleArray<T> Samples(std::vector<T> values) {
    return ChunkedSampleArray<T>::FromArray(std::move(values));
}

/// A short recorded drive with every car track filled, timestamps 1/30 s apart and one traffic
/// vehicle tracked beside it, as the recorder builds one.
inline RaceReplayData TestRecording(int32_t frames, std::string carKey = "car_test") {
    RaceReplayData recording;
    recording.carKey = std::move(carKey);
    recording.customizationItems = {3, 7};
    recording.frameCount = frames;
    recording.originCompensated = true;
    std::vector<engine::Vector3> positions;
    std::vector<ReplayRotation> rotations;
    std::vector<engine::Vector3> velocities;
    std::vector<float> times;
    std::vector<float> inputs;
    std::vector<int32_t> gears;
    for (int32_t i = 0; i < frames; ++i) {
        const auto f = static_cast<float>(i);
        // Steps of 0.3 and 1.1 at 30 frames a second match the constant velocity below: frame 30
        // is at x = 9, z = 33 after one second.
        positions.emplace_back(0.3f * f, 0.5f, 1.1f * f);
        rotations.push_back(ReplayRotation::FromQuaternion(engine::Quaternion::Euler(0.0f, 0.7f * f, 0.0f)));
        velocities.emplace_back(9.0f, 0.0f, 33.0f);
        times.push_back(f / 30.0f);
        inputs.push_back(0.25f + 0.001f * f);
        // Gears cycle through 2, 3 and 4.
        gears.push_back(2 + i % 3);
    }
    recording.positions = Samples(positions);
    recording.rotations = Samples(rotations);
    recording.velocities = Samples(velocities);
    recording.angularVelocities = Samples(velocities);
    recording.steer = Samples(inputs);
    recording.brake = Samples(inputs);
    recording.gas = Samples(inputs);
    recording.gear = Samples(gears);
    recording.rpm = Samples(inputs);
    recording.handbrake = Samples(inputs);
    recording.roadDistances = Samples(inputs);
    recording.timestamps = Samples(times);
    TrafficReplayTrack vehicle;
    vehicle.templateName = "Van";
    vehicle.times = Samples(times);
    vehicle.relativePositions = Samples(positions);
    vehicle.rotations = Samples(rotations);
    recording.traffic = std::vector<TrafficReplayTrack>{vehicle};
    return recording;
}

}  // namespace zephrin::app::testing
