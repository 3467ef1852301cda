#pragma once

#include "camera/CamTypes.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace zephrin {

class CarController;
class DayNightCycle;

/// Stand-in for the camera director: its rigs do not follow a car yet. It holds the render camera,
/// the map menu's virtual camera, the day cycle reference and the blending's time switch, and takes
/// every call the game flow makes on it.
class CamManager : public engine::Component {
public:
    /// Logs that the camera rigs are not built yet; creates the render camera and the map menu
    /// camera as children when the scene did not set them.
    void Awake() override;

    /// Binds every rig to the car.
    void AttachToCar(CarController& car);
    /// Releases the current car from every rig (before the car is destroyed).
    void DetachFromCar();
    /// Moves the director and its rigs to the world position.
    void WarpRigTo(engine::Vector3 position);
    void PlaceRaceIntroCamera(engine::Vector3 position);
    void SetRoadLanes(const std::vector<float>& passingOffsets, const std::vector<float>& oncomingOffsets,
                      bool trafficActive);
    void SwitchCamera(CameraType type, bool systemSwitch);
    /// The followed car jumped by the displacement.
    void OnCarWarped(engine::Vector3 displacement);
    void StartMenuIntro();
    void FreezeOrbitDamping();
    void ResnapOrbitCamera();

    /// The render camera.
    engine::Ref<engine::Camera> Cam;
    /// The map menu's virtual camera (priority 20 while the map is in, 1 when out).
    engine::Ref<engine::VirtualCamera> GlobalMapMenuCamera;
    engine::Ref<DayNightCycle> dayCycle;
    /// Camera blends run on unscaled time (pause, photo, menu).
    bool blendIgnoreTimeScale = false;
};

}  // namespace zephrin
