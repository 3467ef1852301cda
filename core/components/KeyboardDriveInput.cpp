/*
 * Sets up the five driving keys as ramps and ticks them together.
 */
#include "core/components/KeyboardDriveInput.h"

namespace zephrin {

using engine::KeyCode;

// The order must match the kAcceleration to kHandbrake indices. At 55 per second the handbrake is
// full after one 0.02 s frame.
KeyboardDriveInput::KeyboardDriveInput()
    : ramps{{
          {KeyCode::UpArrow, DataType::UI_RaceAcceleration, 11.0f, 9.0f, false, false},
          {KeyCode::DownArrow, DataType::UI_RaceBrake, 1.4f, 10.0f, false, false},
          {KeyCode::LeftArrow, DataType::UI_RaceLeft, 1.6f, 2.3f, false, true},
          {KeyCode::RightArrow, DataType::UI_RaceRight, 1.6f, 2.3f, false, true},
          {KeyCode::Space, DataType::UI_RaceHandbrake, 55.0f, 55.0f, true, false},
      }} {}

void KeyboardDriveInput::Tick(float dtSec) {
    for (KeyAxisRamp& ramp : ramps) {
        ramp.Tick(dtSec);
    }
}

// Tests values, not keys, so steering lasts while a released key still falls.
bool KeyboardDriveInput::IsSteering() const { return ramps[kLeft].value > 0.0f || ramps[kRight].value > 0.0f; }

}  // namespace zephrin
