#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace zephrin {
class CamManager;
}

namespace zephrin::app {

/// The main camera's path for review: one CSV row per frame with the live rig (or the own camera
/// that moves the main camera), the camera type, the camera's position, rotation and field of view,
/// the followed car's position, and the name of the shot when the director cut to it in that frame.
/// It also keeps the largest frame-to-frame jump of the camera beyond the car's own movement during
/// race play, cuts left out, as a measure of how smooth the path is.
class CameraTrace {
public:
    static constexpr const char* kHeader =
        "frame,time,play,type,rig,x,y,z,qx,qy,qz,qw,fov,carX,carY,carZ,cut";

    /// Opens (truncates) the file and writes the header; false when it cannot be written.
    bool Open(const std::string& path);
    bool IsOpen() const { return file_.is_open(); }
    /// Writes out what is buffered and closes the file (also done when the trace goes).
    void Close() { file_.close(); }
    /// One row for this frame; nothing without a director or a main camera.
    void Write(int64_t frame, double timeSec, const CamManager* director);
    int64_t rows() const { return rows_; }
    int64_t cuts() const { return cuts_; }
    /// Largest camera jump beyond the car's movement between two frames of play without a cut, m, and
    /// its frame.
    double largestJump() const { return largestJump_; }
    int64_t largestJumpFrame() const { return largestJumpFrame_; }

    /// What moves the main camera: the brain's live rig, else the own camera of the type.
    static std::string LiveRig(const CamManager& director);

private:
    void MeasureJump(int64_t frame, engine::Vector3 camera, const engine::Vector3* car, bool measured);

    std::ofstream file_;
    int64_t lastCutCount_ = 0;
    int64_t rows_ = 0;
    int64_t cuts_ = 0;
    bool hasPrevious_ = false;
    bool previousHadCar_ = false;
    engine::Vector3 previousCamera_;
    engine::Vector3 previousCar_;
    double largestJump_ = 0.0;
    int64_t largestJumpFrame_ = 0;
};

}  // namespace zephrin::app
