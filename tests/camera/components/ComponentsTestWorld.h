/*
 * Gives camera component tests a world and clears the shared message hub and input around each
 * test.
 */
#pragma once

#include "core/messages/DataRouter.h"
#include "engine/input/Input.h"
#include "engine/runtime/TestWorld.h"

#include <gtest/gtest.h>

namespace zephrin::testing {

/// Frames of 0.1 s, an empty hub and no input.
class CameraComponentsTest : public ::testing::Test {
protected:
    CameraComponentsTest() : world(0.1) {
        DataRouter::ResetForTests();
        engine::Input::Reset();
        engine::Input::AttachToEngine();
    }
    ~CameraComponentsTest() override {
        // Runs before `world` is destroyed, since members go after the destructor body.
        engine::Input::Reset();
        DataRouter::ResetForTests();
    }

    engine::TestWorld world;
};

}  // namespace zephrin::testing
