#pragma once

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"

namespace zephrin {

class IMenuDataSource;

/// Stand-in for the loader of the screen panels (menu, race, dialogs): it loads no panel yet.
/// Its template is instantiated at start-up and kept for the life of the process.
class GuiLoader : public engine::Component {
public:
    /// Logs that the screen panels are not built yet.
    void Awake() override;

    /// Loads and initialises every panel; ends one frame later.
    engine::Task LoadPanels(IMenuDataSource& dataSource);
};

}  // namespace zephrin
