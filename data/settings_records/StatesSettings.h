#pragma once

#include "data/settings_records/DesignerSettings.h"

#include <memory>
#include <string_view>

namespace zephrin {

/// The settings asset of the game states: the five designer records, in their asset order. Each
/// record starts from its code defaults; the packaged JSON asset (an object with one member per
/// record, and within it one member per field) overrides what it names. A missing or unreadable
/// asset, or a value of the wrong form, is logged and keeps the code default.
class StatesSettings {
public:
    /// Packaged resource path of the shipped asset.
    static constexpr std::string_view kResourcePath = "Settings/StatesSettings";

    std::shared_ptr<zephrin::MenuSettings> MenuSettings = std::make_shared<zephrin::MenuSettings>();
    std::shared_ptr<zephrin::RaceSettings> RaceSettings = std::make_shared<zephrin::RaceSettings>();
    std::shared_ptr<zephrin::CarSettings> CarSettings = std::make_shared<zephrin::CarSettings>();
    std::shared_ptr<zephrin::EventSettings> EventSettings = std::make_shared<zephrin::EventSettings>();
    std::shared_ptr<zephrin::TutorialSettings> TutorialSettings = std::make_shared<zephrin::TutorialSettings>();

    static StatesSettings Load(std::string_view resourcePath = kResourcePath);
    /// As Load, from the asset's text; `assetName` names it in log lines.
    static StatesSettings FromText(std::string_view text, std::string_view assetName);
};

}  // namespace zephrin
