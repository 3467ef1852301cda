/*
 * Works out where the map camera goes, and how high it must rise for two points to share the
 * screen, from a MapCameraView alone, with no state kept between calls. FitHeightMultiplier tries
 * height factors; for each, PairFitsOnScreen gets a camera place from CameraTargetFor and tests
 * both points from there. Targets and heights are in the target's parent space but the screen test
 * is in world space, so positions cross over through ToWorld and ToLocal.
 */
#include "race/globalmap/GlobalMapFraming.h"

#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {

engine::Vector3 ToWorld(const MapCameraView& view, engine::Vector3 local) {
    return view.hasParent ? view.parentToWorld.MultiplyPoint3x4(local) : local;
}

engine::Vector3 ToLocal(const MapCameraView& view, engine::Vector3 world) {
    return view.hasParent ? view.parentToWorld.inverse().MultiplyPoint3x4(world) : world;
}

}  // namespace

engine::Vector3 GlobalMapFraming::CameraTargetFor(const MapCameraView& view, engine::Vector3 focusWorld,
                                                  engine::Vector3 focusLocal, float heightFactor) {
    const float h = view.baseHeight * heightFactor;
    const engine::Vector3 raised(focusLocal.x, h, focusLocal.z);
    const float y = ToWorld(view, raised).y;
    const engine::Vector3 f = view.cameraRotation * engine::Vector3::forward;
    // A view direction level with the horizon would make the division by f.y blow up, so the
    // target then simply sits above the focus.
    if (std::fabs(f.y) <= 0.0001f) {
        return raised;
    }
    // Signed distance from camera to focus along the view direction. With the focus at y 0, the
    // camera at y 10 and f.y -0.5, e is 20, and stepping back 20 from the focus lands at y 10
    // again.
    const float e = (focusWorld.y - y) / f.y;
    return ToLocal(view, focusWorld - f * e);
}

bool GlobalMapFraming::PointFitsOnScreen(const MapCameraView& view, engine::Vector3 point,
                                         engine::Vector3 cameraWorld) {
    const engine::Quaternion r = engine::Quaternion::Inverse(view.cameraRotation);
    const float aspect = view.screenHeight <= 0.0f ? 16.0f / 9.0f : view.screenWidth / view.screenHeight;
    const float t = std::tan(view.verticalFovDegrees * engine::Mathf::Deg2Rad * 0.5f);
    // Usable share of each half screen: a padding of 0.12 lets points reach 0.88 of the way to the
    // edge, and the clamp keeps the share at 0.55 or more.
    const float s = 1.0f - std::clamp(view.screenPadding, 0.0f, 0.45f);
    const engine::Vector3 v = r * (point - cameraWorld);
    // A point behind the camera or almost at it has no usable projection, and the divisions by v.z
    // below need a positive depth.
    if (v.z <= 0.01f) {
        return false;
    }
    return std::fabs(v.x) / (std::max(aspect, 0.01f) * v.z * t) <= s && std::fabs(v.y) / (v.z * t) <= s;
}

bool GlobalMapFraming::PairFitsOnScreen(const MapCameraView& view, engine::Vector3 a, engine::Vector3 b,
                                        engine::Vector3 centreLocal, float heightFactor) {
    const engine::Vector3 camera =
        ToWorld(view, CameraTargetFor(view, ToWorld(view, centreLocal), centreLocal, heightFactor));
    return PointFitsOnScreen(view, a, camera) && PointFitsOnScreen(view, b, camera);
}

float GlobalMapFraming::FitHeightMultiplier(const MapCameraView& view, engine::Vector3 a, engine::Vector3 b,
                                            engine::Vector3 centreLocal) {
    // The range starts no lower than 1, and hi is lifted to lo if the maximum is set below it, so
    // the search never runs over an inverted range.
    float lo = std::max(view.minHeightMultiplier, 1.0f);
    float hi = std::max(lo, view.maxHeightMultiplier);
    if (PairFitsOnScreen(view, a, b, centreLocal, lo)) {
        return lo;
    }
    if (!PairFitsOnScreen(view, a, b, centreLocal, hi)) {
        return hi;
    }
    // Throughout the loop hi is a factor that fits and lo one that does not, which is why hi is
    // returned. Twelve halvings cut a range of 1.4 to 3.0 down to about 0.0004.
    for (int i = 0; i < 12; ++i) {
        const float m = (lo + hi) * 0.5f;
        if (PairFitsOnScreen(view, a, b, centreLocal, m)) {
            hi = m;
        } else {
            lo = m;
        }
    }
    return hi;
}

}  // namespace zephrin
