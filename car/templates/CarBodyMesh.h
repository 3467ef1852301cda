#pragma once

#include "engine/math/Vector3.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
}

namespace zephrin {

/// The low-poly body of a packaged car: its box cut into five open panels (roof, left and right
/// sides, nose and tail), each a grid of about `cell` metres in car space. Neighbouring panels share
/// their border vertices exactly, so the seams between them can be kept closed while the body dents.
class CarBodyMesh {
public:
    struct Panel {
        std::string name;
        std::shared_ptr<engine::Mesh> mesh;
    };

    static std::vector<Panel> Build(engine::Vector3 size, engine::Vector3 center, float cell = 0.3f);
};

}  // namespace zephrin
