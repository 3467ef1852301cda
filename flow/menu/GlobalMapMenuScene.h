#pragma once

#include "engine/curve/AnimationCurve.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Task.h"

#include <functional>

namespace engine {
class Component;
class VirtualCamera;
}  // namespace engine

namespace zephrin {

class CameraBlend;
class GameContext;
class GlobalMapContainer;

/// What the map's menu states reach of the map scene and the menu: each piece may be missing (a
/// garage without a map, a test), and then the step that needs it is left out.
class GlobalMapMenuScene {
public:
    GlobalMapMenuScene() = delete;

    static GameContext* Context();
    static GlobalMapContainer* Container();
    /// Entry `index` of `MenuSettings.TransitionInOut`; nullptr when the list is shorter.
    static const CameraBlend* Blend(int index);
    /// The entry's length in real seconds; 0 for a cut, a length of 0 or less, or a missing entry.
    static float BlendSeconds(int index);
    /// `MenuSettings.GMScrollCameraOffsetZ` (its default without settings).
    static float ScrollOffsetZ();
    /// Moves `target` along its local z by `offset` over `seconds` of unscaled time, eased by
    /// `curve`, and leaves it exactly at the offset (the frames of a slide never add up to it).
    static engine::Task SlideCameraTarget(engine::Ref<engine::Transform> target, engine::AnimationCurve curve,
                                          float offset, float seconds);

    /// Priority of the camera director's map-menu camera.
    static void SetMenuCameraPriority(int priority);
    /// Priority of the map's scroll camera.
    static void SetScrollCameraPriority(int priority);
    static void SetScrollerEnabled(bool enabled);
    static void SetConfinerEnabled(bool enabled);
    static void SetMapRootActive(bool active);
    /// Shows or hides the map terrain after `seconds` of real time.
    static void SetTerrainActiveAfter(bool active, float seconds);
    static void SetDayCycleEnabled(bool enabled);

    /// Starts the routine on `GameContext.TaskHost`; refused (logged) without a host.
    static void Start(engine::Task routine, const char* who);
};

}  // namespace zephrin
