#pragma once

#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "core/context/GameContext.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/PlayerData.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Resources.h"
#include "tests/data/gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace zephrin::testing {

/// The test catalogue with its car's customization set replaced: `defaultIndexes` is the default
/// index list ("0, 1, 0"), `records` the items, lists and categories and a set named "CustSet",
/// each record line ending in a comma.
inline std::string CatalogueWithCustomization(const std::string& defaultIndexes, const std::string& records) {
    std::string text = kTestCatalogue;
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace(R"("CustDefault": {"_qvxSchema": "CustomizationDefault", "Indexes": [0, 2]},)",
            R"("CustDefault": {"_qvxSchema": "CustomizationDefault", "Indexes": [)" + defaultIndexes + "]},\n" +
                records);
    replace(R"("CustomizationDefault": "CustDefault",)",
            R"("CustomizationDefault": "CustDefault", "Customization": "CustSet",)");
    return text;
}

/// The catalogue's player loaded and started, over the packaged resources.
inline void LoadMenuPlayer(GameContext& context, const std::string& catalogue) {
    engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
    ASSERT_TRUE(GameDataManager::LoadFromText(catalogue));
    context.PlayerData = PlayerData::Load();
    ASSERT_TRUE(context.PlayerData->Initialize());
}

/// The packaged Kestrel's car template.
inline engine::GameObject& KestrelTemplate() {
    return CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Kestrel").value_or(CarTemplate{}));
}

}  // namespace zephrin::testing
