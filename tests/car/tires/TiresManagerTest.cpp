#include "car/tires/TiresManager.h"

#include "data/gamedata/SlotCarData.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <memory>

namespace zephrin {
namespace {

class TiresManagerTest : public ::testing::Test {
protected:
    TiresManagerTest() { TiresManager::ResetForTests(); }
    ~TiresManagerTest() override { TiresManager::ResetForTests(); }
};

TEST_F(TiresManagerTest, EveryRaceMayStartAndWearChangesNothing) {
    engine::LogCapture log;
    TiresManager::ApplyRaceWearOnce();
    TiresManager::EnterRaceTireScreen();
    TiresManager::ExitRaceTireScreen();
    EXPECT_TRUE(TiresManager::EnsureTireAvailable());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(TiresManagerTest, InstalledTireIsTheLastSlotsOrTheTemporaryOne) {
    EXPECT_EQ(TiresManager::InstalledTireId(), "");
    SlotCarData slot;
    slot.SetTireId("TireSport");
    TiresManager::SyncInstalledTire(slot);
    EXPECT_EQ(TiresManager::InstalledTireId(), "TireSport");
    TiresManager::UseTemporarySlot(std::make_shared<SlotCarData>(), "TireSuperRacing");
    EXPECT_EQ(TiresManager::InstalledTireId(), "TireSuperRacing");
    TiresManager::SyncInstalledTire(slot);
    EXPECT_EQ(TiresManager::InstalledTireId(), "TireSport") << "syncing a stored slot ends the temporary one";
}

}  // namespace
}  // namespace zephrin
