#pragma once

#include <string_view>

namespace engine {
class Scene;
}

namespace zephrin {

/// The three scenes of the game, built by code from the packaged assets:
///   Start  the StartManager with its settings records, car template database (the drivable car
///          templates built as inactive templates), traffic templates, ghosts and scene names
///   Menu   the global map's container (inactive until the map opens) and the menu backdrop
///   Race   the road generator (level generator + road planner + floating origin + roadside
///          dressing), the sky, the camera director, the scenery manager and the skid marks
/// The start-up sequence loads Menu and Race additively from Start and keeps what it needs.
class GameScenes {
public:
    GameScenes() = delete;

    static constexpr std::string_view kStartScene = "Start";
    static constexpr std::string_view kMenuScene = "Menu";
    static constexpr std::string_view kRaceScene = "Race";
    /// Packaged list of the shader variants warmed up at start-up.
    static constexpr std::string_view kShaderVariantsPath = "Settings/StartupShaderVariants";

    /// Registers the three builders with the scene manager.
    static void Register();

    static void BuildStartScene(engine::Scene& scene);
    static void BuildMenuScene(engine::Scene& scene);
    static void BuildRaceScene(engine::Scene& scene);
};

}  // namespace zephrin
