/*
 * Checks how EnvironmentManager builds scenery from templates, places it in the scene and removes
 * it again. The manager first runs Initialize as a task, which stores the parent for dynamic
 * objects. Each setup call then clones the templates of one config and appends the clones to the
 * created() list. Clear empties that list at once, while the tests look for the destruction of the
 * objects only after the next frame.
 */
#include "core/environment/EnvironmentManager.h"

#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Ref;

/// A manager initialised with a dynamic parent, a menu config of one static and one dynamic
/// template, and two race configs of one template each.
class EnvironmentManagerTest : public ::testing::Test {
protected:
    // The configs are filled in before Initialize is started, and the single frame lets that task
    // finish, so each test begins with a ready manager.
    EnvironmentManagerTest()
        : dynamicParent(GameObject::Create("Dynamic")),
          manager(GameObject::Create("Environment").AddComponent<EnvironmentManager>()) {
        manager.menuConfig.templates = {Template("Hills", ""), Template("Cranes", "EnvironmentDynamic")};
        manager.raceConfigs = {EnvironmentManager::Config{{Template("Desert", "")}},
                               EnvironmentManager::Config{{Template("City", "")}}};
        manager.StartTask(manager.Initialize(dynamicParent.transform()));
        world.Frame();
    }

    static Ref<GameObject> Template(const char* name, const char* tag) {
        auto& original = GameObject::CreateTemplate(name);
        original.SetTag(tag);
        return original;
    }

    // A Ref to a destroyed object tests as false, so such entries get a placeholder instead of
    // being dereferenced.
    std::vector<std::string> CreatedNames() const {
        std::vector<std::string> names;
        for (const auto& object : manager.created()) {
            names.push_back(object ? object->name() : "<destroyed>");
        }
        return names;
    }

    // Must stay the first member: the constructor creates game objects for the other two, and
    // members are initialised in declaration order. Those two are plain references and own
    // nothing.
    engine::TestWorld world;
    GameObject& dynamicParent;
    EnvironmentManager& manager;
};

// The tag on the template decides the parent: Cranes carries EnvironmentDynamic and goes under the
// dynamic parent, Hills ends up with no parent.
TEST_F(EnvironmentManagerTest, DynamicTemplatesGoUnderTheDynamicParentAndOthersToTheRoot) {
    manager.SetupMenu();
    ASSERT_EQ(CreatedNames(), (std::vector<std::string>{"Hills(Clone)", "Cranes(Clone)"}));
    EXPECT_EQ(manager.created()[0]->transform().parent(), nullptr);
    EXPECT_EQ(manager.created()[1]->transform().parent(), &dynamicParent.transform());
}

// A setup does not clear first, so repeating one doubles the scenery. Callers that want a fresh
// scene call Clear before it.
TEST_F(EnvironmentManagerTest, SetupsAddToWhatIsThere) {
    manager.SetupRace(1);
    manager.SetupRace(1);
    EXPECT_EQ(CreatedNames(), (std::vector<std::string>{"City(Clone)", "City(Clone)"}));
}

TEST_F(EnvironmentManagerTest, WrongRaceIndexIsLoggedAndBuildsTheFirstConfig) {
    // With two configs the valid indices are 0 and 1, so 2 is the first one too high and -1 lies
    // below the range.
    for (int index : {2, -1}) {
        SCOPED_TRACE(index);
        LogCapture log;
        manager.SetupRace(index);
        EXPECT_TRUE(log.Has(LogLevel::Error, "EnvironmentManager.SetupRace(): wrong configIndex " +
                                                 std::to_string(index) + "."));
        // Looks at the last name because the list grows with each pass: one Desert after index 2,
        // two after index -1.
        EXPECT_EQ(CreatedNames().back(), "Desert(Clone)");
    }
}

// Even index 0 is wrong when the list is empty, and there is no first config to fall back on.
TEST_F(EnvironmentManagerTest, NoRaceConfigsLogsAndBuildsNothing) {
    manager.raceConfigs.clear();
    LogCapture log;
    manager.SetupRace(0);
    EXPECT_TRUE(log.Has(LogLevel::Error, "EnvironmentManager.SetupRace(): wrong configIndex 0."));
    EXPECT_TRUE(manager.created().empty());
}

TEST_F(EnvironmentManagerTest, ClearOnAnEmptyListDoesNothing) {
    LogCapture log;
    manager.Clear();
    EXPECT_TRUE(manager.created().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EnvironmentManagerTest, HideKeepsTheListAndClearStillDestroysEverything) {
    manager.SetupMenu();
    // Copies the references before Clear empties the manager's list, as they are the only way left
    // to see whether the objects were destroyed.
    std::vector<Ref<GameObject>> built = manager.created();
    manager.HideDynamic();
    EXPECT_FALSE(dynamicParent.activeSelf());
    // The clone is not switched off itself; it is inactive because its parent is.
    EXPECT_FALSE(built[1]->activeInHierarchy());
    EXPECT_EQ(manager.created().size(), 2u);

    manager.Clear();
    EXPECT_TRUE(manager.created().empty());
    world.Frame();
    EXPECT_FALSE(built[0]);
    EXPECT_FALSE(built[1]) << "hidden scenery is destroyed too";
    manager.ShowDynamic();
    EXPECT_TRUE(dynamicParent.activeSelf());
}

// Builds its own world because the fixture's constructor has already run the frame that ends the
// task.
TEST(EnvironmentManagerStartupTest, InitializeEndsOneFrameAfterItStarts) {
    engine::TestWorld world;
    auto& parent = GameObject::Create("Dynamic");
    auto& manager = GameObject::Create("Environment").AddComponent<EnvironmentManager>();
    engine::TaskHandle task = manager.StartTask(manager.Initialize(parent.transform()));
    EXPECT_TRUE(task.IsRunning());
    world.Frame();
    EXPECT_FALSE(task.IsRunning());
    manager.HideDynamic();
    EXPECT_FALSE(parent.activeSelf()) << "the parent was kept by the first step";
}

}  // namespace
}  // namespace zephrin
