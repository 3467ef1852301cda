/*
 * Exercises loading, activating and unloading scenes through SceneManager. The fixture registers
 * builders for Menu and Race in a fresh TestWorld, and the tests load them beside the scene named
 * Untitled that is already there. A loaded scene's components wake once its builder is done, and
 * an unloaded scene loses its name at once but its objects only when a frame runs.
 */
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Remembers what speed was when Awake ran; -1 means that it has not run.
class Setting : public Component {
public:
    float speed = 0.0f;
    float speedAtAwake = -1.0f;
    void Awake() override { speedAtAwake = speed; }
};

class Scenes : public ::testing::Test {
protected:
    TestWorld world;

    void SetUp() override {
        SceneManager::RegisterSceneBuilder("Menu", [](Scene&) {
            GameObject& root = GameObject::Create("MenuRoot");
            // The speed is set after AddComponent has returned. If Awake ran inside that call, it
            // would record 0 and not 3.
            GameObject::Create("Panel", root.transform()).AddComponent<Setting>().speed = 3.0f;
        });
        SceneManager::RegisterSceneBuilder("Race", [](Scene&) {
            GameObject::Create("Road");
            GameObject::Create("Operational");
        });
    }
};

TEST_F(Scenes, BuiltObjectsWakeAfterTheBuilderHasSetThem) {
    ASSERT_TRUE(SceneManager::LoadSceneAdditive("Menu"));
    Setting* setting = GameObject::Find("Panel")->GetComponent<Setting>();
    EXPECT_EQ(3.0f, setting->speedAtAwake);
    Scene* menu = SceneManager::GetSceneByName("Menu");
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(menu, setting->gameObject().scene());
    // Panel hangs under MenuRoot, so the scene has two objects but one root.
    ASSERT_EQ(1u, menu->GetRootGameObjects().size());
    EXPECT_EQ("MenuRoot", menu->GetRootGameObjects()[0]->name());
}

TEST_F(Scenes, UnloadDestroysTheSceneAtTheEndOfTheFrameButKeepsPersistentObjects) {
    SceneManager::LoadSceneAdditive("Race");
    GameObject* operational = GameObject::Find("Operational");
    // Moves the object to the persistent scene, out of reach of the unload below.
    DontDestroyOnLoad(*operational);
    // Refs can be tested after their object is destroyed, which a plain pointer does not allow.
    const Ref<GameObject> road(GameObject::Find("Road"));
    const Ref<GameObject> kept(operational);

    ASSERT_TRUE(SceneManager::UnloadScene("Race"));
    EXPECT_EQ(nullptr, SceneManager::GetSceneByName("Race"));
    world.Frame();
    EXPECT_FALSE(road);
    ASSERT_TRUE(kept);
    EXPECT_EQ(&SceneManager::persistentScene(), kept->scene());

    // The same scene can load again once unloaded.
    EXPECT_TRUE(SceneManager::LoadSceneAdditive("Race"));
    EXPECT_NE(nullptr, GameObject::Find("Road"));
}

TEST_F(Scenes, RefusedLoadsAndUnloadsAreLogged) {
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadSceneAdditive("Nowhere"));
    EXPECT_TRUE(SceneManager::LoadSceneAdditive("Menu"));
    EXPECT_FALSE(SceneManager::LoadSceneAdditive("Menu"));
    EXPECT_FALSE(SceneManager::UnloadScene("Race"));
    EXPECT_TRUE(SceneManager::UnloadScene("Menu"));
    EXPECT_FALSE(SceneManager::UnloadScene("Untitled"));
    // The four refusals are an unknown name, Menu loaded twice, Race unloaded while not loaded,
    // and the unload of Untitled.
    EXPECT_EQ(4u, log.Count(LogLevel::Error));
    EXPECT_TRUE(log.Has(LogLevel::Error, "SceneManager.LoadSceneAdditive: no scene named 'Nowhere'"));
}

TEST_F(Scenes, NewObjectsGoToTheActiveSceneAndListenersHearEveryLoad) {
    std::vector<std::string> loaded;
    // Holds a reference to the local list, so it must not be called after this test body has
    // returned.
    SceneManager::AddSceneLoadedListener([&loaded](Scene& scene) { loaded.push_back(scene.name()); });
    SceneManager::LoadSceneAdditive("Menu");
    SceneManager::LoadSceneAdditive("Race");
    EXPECT_EQ((std::vector<std::string>{"Menu", "Race"}), loaded);
    // Loading additively leaves the active scene as it was.
    EXPECT_EQ("Untitled", SceneManager::GetActiveScene().name());

    ASSERT_TRUE(SceneManager::SetActiveScene("Race"));
    GameObject& made = GameObject::Create("made");
    EXPECT_EQ("Race", made.scene()->name());
    // Unloading the active scene makes Untitled active again.
    SceneManager::UnloadScene("Race");
    EXPECT_EQ("Untitled", SceneManager::GetActiveScene().name());
    // Holds when sceneCount() is 2: Race no longer counts, while Untitled and Menu remain.
    EXPECT_EQ(3u, SceneManager::sceneCount() + 1);
}

}  // namespace
}  // namespace engine
