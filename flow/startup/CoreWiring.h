#pragma once

namespace zephrin {

/// Fills in what core reaches through interfaces because it may not include the layers above it:
/// the progress store's int entries and the user settings its components follow. Done first at
/// start-up; calling it again changes nothing.
void WireCoreToData();

/// Fills in what the car's damage asks of the race and the replays: whether the race runs, which cars
/// take the player's crash thresholds, whether a replay plays its effects back, and where the car's sparks
/// are recorded.
void WireCarToRace();

}  // namespace zephrin
