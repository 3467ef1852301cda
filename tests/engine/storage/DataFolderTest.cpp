/*
 * Checks which setting decides the data folder and that asking for a folder creates it on disk.
 * Each parameter row sets the override and three environment variables, resolves the folder once
 * and compares the path. The override is shared by the whole process, so the fixture clears it
 * after each row. A second test works below a temporary folder and looks at the disk before and
 * after the call.
 */
#include "engine/storage/DataFolder.h"

#include "tests/engine/storage/TempFolder.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct FolderCase {
    const char* name;
    const char* overrideFolder;
    const char* dataDir;  // ZEPHRIN_DATA_DIR
    const char* xdgDataHome;
    const char* home;
    // An empty text stands for an empty path, the answer expected when no setting is given.
    const char* expected;
};

class DataFolderTest : public ::testing::TestWithParam<FolderCase> {
protected:
    void TearDown() override { DataFolder::SetOverride({}); }
};

TEST_P(DataFolderTest, ChoosesTheFirstSettingThatApplies) {
    const FolderCase& c = GetParam();
    testing::ScopedEnv dataDir("ZEPHRIN_DATA_DIR", c.dataDir);
    testing::ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    testing::ScopedEnv home("HOME", c.home);
    // A null override is turned into an empty text, because a string or a path must not be built
    // from a null pointer.
    DataFolder::SetOverride(c.overrideFolder != nullptr ? c.overrideFolder : "");

    EXPECT_EQ(DataFolder::Resolve(), std::filesystem::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DataFolderTest,
    ::testing::Values(FolderCase{"OverrideFirst", "/cli/data", "/env/data", "/xdg", "/home/p", "/cli/data"},
                      FolderCase{"EnvironmentNext", nullptr, "/env/data", "/xdg", "/home/p", "/env/data"},
                      FolderCase{"XdgDataHome", nullptr, nullptr, "/xdg", "/home/p", "/xdg/zephrin"},
                      FolderCase{"EmptyEnvironmentIgnored", nullptr, "", "/xdg", "/home/p", "/xdg/zephrin"},
                      FolderCase{"RelativeXdgIgnored", nullptr, nullptr, "relative", "/home/p",
                                 "/home/p/.local/share/zephrin"},
                      FolderCase{"HomeLast", nullptr, nullptr, nullptr, "/home/p",
                                 "/home/p/.local/share/zephrin"},
                      FolderCase{"NothingKnown", nullptr, nullptr, nullptr, nullptr, ""}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST(DataFolderCreationTest, FoldersAreCreatedWhenAskedFor) {
    testing::TempFolder temp;
    testing::ScopedEnv dataDir("ZEPHRIN_DATA_DIR", (temp / "a" / "b").c_str());
    // Without this check the last ones would not show that the call made the folders. Neither "a"
    // nor "b" exists yet, so three levels have to be created.
    ASSERT_FALSE(std::filesystem::exists(temp / "a"));

    EXPECT_EQ(DataFolder::PersistentDataPath(), temp / "a" / "b" / "persistent");

    EXPECT_TRUE(std::filesystem::is_directory(temp / "a" / "b" / "persistent"));
    EXPECT_EQ(DataFolder::Path(), temp / "a" / "b");
}

}  // namespace
}  // namespace engine
