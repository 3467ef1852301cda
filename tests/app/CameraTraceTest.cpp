/*
 * Drives a car and the main camera by hand, one frame at a time, and checks what CameraTrace
 * counts and writes to its CSV file. The fixture builds a still car, a camera director attached to
 * it and a fresh folder; its step helper moves both and then records the frame. Counters are read
 * from the trace object, while the rows are read back from disk after it is closed. The last test
 * needs no fixture and checks only how the session options accept the trace path.
 */
#include "app/CameraTrace.h"
#include "app/HeadlessSession.h"

#include "camera/CamManager.h"
#include "car/CarController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace zephrin::app {
namespace {

// A file that cannot be opened gives an empty list, so callers check the line count before
// indexing.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class CameraTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = UniqueFolder();
        // create_directories returns true only when it made a folder, so a name taken since
        // UniqueFolder checked it fails the test instead of sharing files.
        ASSERT_TRUE(std::filesystem::create_directories(folder)) << folder;
        auto& object = engine::GameObject::Create("Car");
        // The kinematic body and the disabled controller leave the car's position to Step alone,
        // which keeps the expected jumps exact.
        object.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        car = &object.AddComponent<CarController>();
        car->SetEnabled(false);
        director = &engine::GameObject::Create("CamManager").AddComponent<CamManager>();
        director->AttachToCar(*car);
    }
    void TearDown() override {
        // TearDown runs even when SetUp stops early; the path is still empty if no folder name was
        // obtained.
        if (!folder.empty()) {
            std::filesystem::remove_all(folder);
        }
    }

    /// Moves the car by carStep and the main camera by cameraStep, then writes the frame.
    void Step(CameraTrace& trace, int64_t frame, float carStep, float cameraStep) {
        // Both moves are along z, so the camera's motion relative to the car is cameraStep minus
        // carStep.
        car->transform().SetPosition(car->transform().position() + engine::Vector3(0.0f, 0.0f, carStep));
        engine::Transform& camera = director->Cam->transform();
        camera.SetPosition(camera.position() + engine::Vector3(0.0f, 0.0f, cameraStep));
        trace.Write(frame, static_cast<double>(frame) / 60.0, director);
    }

    // As a member, the world exists before SetUp creates objects and outlives TearDown.
    engine::TestWorld world;
    /// A new temporary folder of this run, so that overlapping runs never share files.
    static std::filesystem::path UniqueFolder() {
        std::random_device entropy;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (;;) {
            // Two 32-bit draws fill the upper and lower halves of one 64-bit tag.
            const uint64_t tag = (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
            std::filesystem::path candidate = base / ("zephrin-camera-trace-" + std::to_string(tag));
            if (!std::filesystem::exists(candidate)) {
                return candidate;
            }
        }
    }

    std::filesystem::path folder;
    CarController* car = nullptr;
    CamManager* director = nullptr;
};

TEST_F(CameraTraceTest, EachFrameIsARowAndOnlyJumpsInPlayOutsideTheCutsCount) {
    CameraTrace trace;
    ASSERT_TRUE(trace.Open((folder / "trace.csv").string()));
    Step(trace, 1, 1.0f, 30.0f);  // before play: the garage and loading are not measured
    // Frame 1 moved the camera 29 m further than the car, yet it must add only a row, because play
    // starts here.
    director->OnPlayActivated(true);
    Step(trace, 2, 1.0f, 1.2f);
    Step(trace, 3, 1.0f, 1.0f);
    // Warping to the camera's present position moves nothing but marks a cut, so the 49 m
    // difference in frame 4 is excluded from the largest jump.
    director->WarpRigTo(director->Cam->transform().position());
    Step(trace, 4, 1.0f, 50.0f);  // a cut
    Step(trace, 5, 1.0f, 1.5f);
    EXPECT_EQ(trace.rows(), 5);
    EXPECT_EQ(trace.cuts(), 1);
    // Of the measured frames, frame 2 differs by 0.2 m, frame 3 by 0 and frame 5 by 1.5 - 1.0 =
    // 0.5 m, the largest.
    EXPECT_NEAR(trace.largestJump(), 0.5, 1e-3);
    EXPECT_EQ(trace.largestJumpFrame(), 5);
    // The trace is closed before reading so that rows still buffered reach the file.
    trace.Close();

    const std::vector<std::string> lines = Lines(folder / "trace.csv");
    // One header and five rows; asserted because the checks below index up to lines[5].
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], CameraTrace::kHeader);
    EXPECT_EQ(lines[1].rfind("1,", 0), 0u);
    EXPECT_NE(lines[4].find(",warp"), std::string::npos) << lines[4];
    EXPECT_EQ(lines[5].back(), ',') << "no cut in that frame";
}

TEST_F(CameraTraceTest, AFileThatCannotBeWrittenIsRefused) {
    CameraTrace trace;
    // The parent folder does not exist and Open must not create it. Writing after the refusal has
    // to be harmless and count no row.
    EXPECT_FALSE(trace.Open((folder / "missing" / "trace.csv").string()));
    trace.Write(1, 0.0, director);
    EXPECT_EQ(trace.rows(), 0);
}

TEST(CameraTraceOptionTest, TheSessionTakesTheTraceFile) {
    std::vector<std::string_view> args{"--camera-trace", "path.csv", "--frames", "10"};
    SessionOptions options;
    bool list = false;
    std::string error;
    ASSERT_TRUE(TakeSessionOptions(args, options, list, error));
    EXPECT_EQ(options.cameraTrace, "path.csv");
    // The option and its value are taken out of the list, leaving the other arguments in order for
    // a later parser.
    EXPECT_EQ(args, (std::vector<std::string_view>{"--frames", "10"}));
    std::vector<std::string_view> missing{"--camera-trace"};
    EXPECT_FALSE(TakeSessionOptions(missing, options, list, error));
}

}  // namespace
}  // namespace zephrin::app
