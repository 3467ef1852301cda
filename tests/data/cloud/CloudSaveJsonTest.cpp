/*
 * Feeds damaged texts to the snapshot and registry decoders and expects a reason instead of a
 * record each time. The damages are derived from a text the encoder has just written, to which
 * DamagesWithHugeOnes adds deep nesting and oversized input. Both decoders go through the same
 * loop, and a last test fixes the wording of the depth error.
 */
#include "data/cloud/CloudSaveRecords.h"

#include "tests/engine/storage/JsonDamage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrin {
namespace {

std::vector<engine::testing::JsonDamage> DamagesWithHugeOnes(const std::string& good) {
    std::vector<engine::testing::JsonDamage> damages = engine::testing::DamagesOf(good);
    damages.push_back(
        {"nested too deep", R"({"Values": )" + std::string(70, '[') + std::string(70, ']') + "}"});
    for (engine::testing::JsonDamage& huge : engine::testing::HugeDamages()) {
        damages.push_back(std::move(huge));
    }
    return damages;
}

/// The snapshot (in the sealed blob and the restore journal) and the registry, damaged every way a
/// text can be: never a record, always the reason, and the huge ones refused by their size alone.
TEST(CloudSaveJsonTest, EveryDamageGivesNoRecordAndTheReason) {
    CloudSaveSnapshot snapshot;
    snapshot.Revision = 12;
    snapshot.ModifiedUnixSeconds = 1'700'000'000;
    snapshot.TotalPlayTimeSeconds = 3600.5f;
    // Filled by position, so the order must match the members of CloudSaveValue: the integer comes
    // third and the float fifth.
    snapshot.Values.push_back({"Silver", CryptoPlayerPrefsValueType::Int, 1500, 0, 0.0f, ""});
    snapshot.Values.push_back({"Mileage", CryptoPlayerPrefsValueType::Float, 0, 0, 12.25f, ""});
    CloudSaveRegistry registry;
    registry.Revision = 3;
    registry.TotalPlayTimeSeconds = 0.5f;
    registry.Entries.push_back({"Silver", CryptoPlayerPrefsValueType::Int});

    const auto huge = [](const std::string& reason) {
        return reason.find("is 52428800 bytes, more than the limit of 4194304") != std::string::npos;
    };
    // The undamaged text has to decode first; otherwise the damaged ones could be refused for a
    // reason that has nothing to do with the damage.
    ASSERT_TRUE(CloudSaveJson::SnapshotFromText(CloudSaveJson::SnapshotToText(snapshot)).record.has_value());
    for (const auto& damage : DamagesWithHugeOnes(CloudSaveJson::SnapshotToText(snapshot))) {
        SCOPED_TRACE("snapshot: " + damage.name);
        const auto decoded = CloudSaveJson::SnapshotFromText(damage.text);
        EXPECT_FALSE(decoded.record.has_value());
        EXPECT_FALSE(decoded.reason.empty());
        // Compared in both directions: a huge text must be refused for its size, and a smaller one
        // must not be.
        EXPECT_EQ(huge(decoded.reason), damage.text.size() == engine::testing::kHugeDamageBytes)
            << decoded.reason;
    }
    ASSERT_TRUE(CloudSaveJson::RegistryFromText(CloudSaveJson::RegistryToText(registry)).record.has_value());
    for (const auto& damage : DamagesWithHugeOnes(CloudSaveJson::RegistryToText(registry))) {
        SCOPED_TRACE("registry: " + damage.name);
        const auto decoded = CloudSaveJson::RegistryFromText(damage.text);
        EXPECT_FALSE(decoded.record.has_value());
        EXPECT_FALSE(decoded.reason.empty());
        EXPECT_EQ(huge(decoded.reason), damage.text.size() == engine::testing::kHugeDamageBytes)
            << decoded.reason;
    }
}

TEST(CloudSaveJsonTest, ATextNestedTooDeepIsRefusedWithItsDepthAndTheLimit) {
    // The object, the Values list and 70 more brackets make 72 levels. The reason says 65 because
    // the count stops at the first level beyond 64.
    const std::string deep = R"({"Values": [)" + std::string(70, '[') + std::string(70, ']') + "]}";
    EXPECT_EQ(CloudSaveJson::SnapshotFromText(deep).reason,
              "the text nests 65 levels deep, more than the limit of 64");
}

}  // namespace
}  // namespace zephrin
