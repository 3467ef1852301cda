#pragma once

#include "core/messages/DataType.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace zephrin {

/// Switches a list of scene objects on when one hub key is published and off on another.
class GoEnableSignals : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> gos;
    /// Hub key names that switch every object of gos on.
    std::vector<std::string> signalsEnable;
    /// Hub key names that switch every object of gos off.
    std::vector<std::string> signalsDisable;

    void Awake() override;
    void OnDestroy() override;

    const std::vector<DataType>& enableKeys() const { return enableKeys_; }
    const std::vector<DataType>& disableKeys() const { return disableKeys_; }

private:
    void EnableAll() { SetAll(true); }
    void DisableAll() { SetAll(false); }
    void SetAll(bool active);

    std::vector<DataType> enableKeys_;
    std::vector<DataType> disableKeys_;
};

}  // namespace zephrin
