/*
 * Writes the camera's path as CSV text and tracks how far the camera jumps beyond the car's own
 * movement. Open must succeed before Write does anything; Write then gathers one frame from the
 * director, notices a cut by its changed cut count, passes the positions to MeasureJump and
 * appends the row. The previous positions, the last cut count and the totals carry over from one
 * written row to the next.
 */
#include "app/CameraTrace.h"

#include "camera/CamManager.h"
#include "car/CarController.h"
#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

#include <cstdio>

namespace zephrin::app {

bool CameraTrace::Open(const std::string& path) {
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_.is_open()) {
        engine::Log::Error("CameraTrace: cannot write " + path);
        return false;
    }
    file_ << kHeader << '\n';
    return true;
}

std::string CameraTrace::LiveRig(const CamManager& director) {
    // A missing brain, a disabled one and one with no active virtual camera all fall through to
    // the name chosen by camera type.
    const engine::CameraBrain* brain = director.brain.Get();
    if (brain != nullptr && brain->isActiveAndEnabled()) {
        if (const engine::VirtualCamera* live = brain->ActiveVirtualCamera()) {
            return live->name();
        }
    }
    switch (director.currentType()) {
        case CamTypes::Fixed:
            return "CarCamera";
        case CamTypes::Cockpit:
            return "HandHeldCam";
        case CamTypes::Wheel:
            return "CameraLag";
        case CamTypes::Handheld:
            return "MainFixedCam";
        default:
            return "none";
    }
}

void CameraTrace::MeasureJump(int64_t frame, engine::Vector3 camera, const engine::Vector3* car,
                              bool measured) {
    // Compares lengths of movement, not directions: a camera that moved 3 m while the car moved
    // 2.5 m jumped 0.5 m. A camera that moved less than the car gives a negative value, which
    // never beats the starting 0.
    if (hasPrevious_ && measured && car != nullptr && previousHadCar_) {
        const double jump = static_cast<double>(engine::Vector3::Distance(camera, previousCamera_)) -
                            static_cast<double>(engine::Vector3::Distance(*car, previousCar_));
        if (jump > largestJump_) {
            largestJump_ = jump;
            largestJumpFrame_ = frame;
        }
    }
    // The positions are stored even when the frame was not measured, so the frame after a cut is
    // compared with the place the camera cut to, not with the shot before it.
    hasPrevious_ = true;
    previousCamera_ = camera;
    previousHadCar_ = car != nullptr;
    if (car != nullptr) {
        previousCar_ = *car;
    }
}

void CameraTrace::Write(int64_t frame, double timeSec, const CamManager* director) {
    const engine::Camera* camera = director != nullptr ? director->Cam.Get() : nullptr;
    if (!file_.is_open() || camera == nullptr) {
        return;
    }
    std::string cut;
    // Only a change of the count matters, so several cuts since the last row count as one and
    // leave the latest name.
    if (director->cutCount() != lastCutCount_) {
        lastCutCount_ = director->cutCount();
        cut = director->lastCut();
        ++cuts_;
    }
    const engine::Vector3 p = camera->transform().position();
    const engine::Quaternion q = camera->transform().rotation();
    const CarController* car = director->Car();
    // Without a car the row shows zeros, but MeasureJump gets a null pointer, so the origin is not
    // mistaken for a car position.
    const engine::Vector3 carPosition = car != nullptr ? car->transform().position() : engine::Vector3::zero;
    MeasureJump(frame, p, car != nullptr ? &carPosition : nullptr, cut.empty() && director->playActive());
    char numbers[320];
    std::snprintf(numbers, sizeof numbers, "%.4f,%.4f,%.4f,%.6f,%.6f,%.6f,%.6f,%.3f,%.4f,%.4f,%.4f",
                  static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z),
                  static_cast<double>(q.x), static_cast<double>(q.y), static_cast<double>(q.z),
                  static_cast<double>(q.w), static_cast<double>(camera->fieldOfView),
                  static_cast<double>(carPosition.x), static_cast<double>(carPosition.y),
                  static_cast<double>(carPosition.z));
    file_ << frame << ',' << timeSec << ',' << (director->playActive() ? 1 : 0) << ','
          << ToString(director->currentType()) << ',' << LiveRig(*director) << ',' << numbers << ',' << cut
          << '\n';
    ++rows_;
}

}  // namespace zephrin::app
