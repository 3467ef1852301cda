#pragma once

namespace zephrin {

/// Scenery control as the states use it.
class IEnvironmentManager {
public:
    virtual ~IEnvironmentManager() = default;

    /// Builds the menu scenery.
    virtual void SetupMenu() = 0;
    /// Builds the scenery of one race configuration; a wrong index is logged and builds the first.
    virtual void SetupRace(int configIndex) = 0;
    /// Destroys everything built so far.
    virtual void Clear() = 0;
    /// Shows or hides all dynamic scenery at once.
    virtual void ShowDynamic() = 0;
    virtual void HideDynamic() = 0;
};

}  // namespace zephrin
