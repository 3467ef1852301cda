#include "data/settings_records/CarTemplateDatabase.h"
#include "data/settings_records/Ghosts.h"
#include "data/settings_records/StatesSettings.h"

#include "engine/log/Log.h"
#include "engine/storage/Resources.h"
#include "tests/engine/storage/JsonDamage.h"
#include "tests/engine/storage/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

/// One settings asset: its resource, and whether what its reader made is the code's defaults.
struct Asset {
    const char* resource;
    std::function<bool()> loadsDefaults;
};

/// Every settings asset the game ships, damaged every way a file can be: no crash, always a logged
/// error; one that cannot be read at all gives the code's defaults, and the huge ones are refused
/// by their size before a byte is read.
TEST(DamagedSettingsAssetsTest, EveryDamageIsLoggedAndAnUnreadableOneGivesTheDefaults) {
    const Asset assets[] = {
        {"Settings/StatesSettings",
         [] { return StatesSettings::Load().MenuSettings->PlayerTireID == MenuSettings().PlayerTireID; }},
        {"Settings/CarTemplateDatabase", [] { return CarTemplateDatabase::Load().cars.empty(); }},
        {"Settings/Ghosts", [] { return Ghosts::Load().items.empty(); }},
    };
    engine::testing::TempFolder root;
    engine::Resources::SetRoot(root.Path());
    for (const Asset& asset : assets) {
        const std::string good =
            engine::testing::ReadText(std::string(ZEPHRIN_SOURCE_DIR "/assets/") + asset.resource + ".json");
        ASSERT_FALSE(good.empty()) << asset.resource;
        const std::filesystem::path file = root / (std::string(asset.resource) + ".json");
        engine::testing::WriteText(file, good);
        ASSERT_FALSE(asset.loadsDefaults()) << asset.resource << ": the shipped asset sets the field checked";

        std::vector<engine::testing::JsonDamage> damages = engine::testing::DamagesOf(good);
        const std::size_t unreadable = 5;  // empty, truncated, random bytes, a byte flipped, another root
        for (engine::testing::JsonDamage& huge : engine::testing::HugeDamages()) {
            damages.push_back(std::move(huge));
        }
        for (std::size_t i = 0; i < damages.size(); ++i) {
            SCOPED_TRACE(std::string(asset.resource) + ": " + damages[i].name);
            engine::testing::WriteText(file, damages[i].text);
            LogCapture log;
            const bool defaults = asset.loadsDefaults();
            EXPECT_GE(log.Count(LogLevel::Error), 1u);
            if (i < unreadable || damages[i].text.size() == engine::testing::kHugeDamageBytes) {
                EXPECT_TRUE(defaults);
            }
            if (damages[i].text.size() == engine::testing::kHugeDamageBytes) {
                EXPECT_TRUE(
                    log.Contains(LogLevel::Error, "is 52428800 bytes, more than the limit of 33554432"));
                EXPECT_FALSE(log.Contains(LogLevel::Error, "not found")) << "it is there, only too large";
            }
        }
        std::filesystem::remove(file);
    }
    engine::Resources::SetRoot({});
}

}  // namespace
}  // namespace zephrin
