/*
 * Runs three scene helpers inside a simulated engine world: a component that keeps one instance
 * per class, collections that look up an item by its kind, and linkers that fill a registered
 * field found by name. The singleton's instance and the field registry are static, so their
 * fixtures clear them both before and after a test. Components whose settings must be in place
 * first are added to an inactive object and start work when it is activated. Error checks open a
 * LogCapture before the step that logs, and destruction is checked only after a world frame.
 */
#include "core/utils/ComponentSingleton.h"
#include "core/utils/FieldLinks.h"
#include "core/utils/TypedCollections.h"

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zephrin {
namespace {

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

class Director : public ComponentSingleton<Director> {
public:
    int initialized = 0;
    bool failInit = false;

protected:
    void OnInitialize() override {
        // Counted before the throw, so a failing initialization still leaves a count of one.
        ++initialized;
        if (failInit) {
            throw std::runtime_error("boom");
        }
    }
};

class ComponentSingletonTest : public ::testing::Test {
protected:
    // Members are built before this body and destroyed after the destructor's body, so both resets
    // run while the world exists.
    ComponentSingletonTest() { Director::ResetForTests(); }
    ~ComponentSingletonTest() override { Director::ResetForTests(); }
    engine::TestWorld world;
};

TEST_F(ComponentSingletonTest, SecondInstanceDestroysItsOwnObjectAndTheFirstStays) {
    auto& first = GameObject::Create("First").AddComponent<Director>();
    // Held by Ref, not by a plain reference, so that it can still be asked after the frame whether
    // the object is gone.
    engine::Ref<GameObject> second = GameObject::Create("Second");
    second->AddComponent<Director>();
    world.Frame();
    EXPECT_FALSE(second) << "the duplicate's object is destroyed";
    EXPECT_EQ(Director::Instance(), &first);
    EXPECT_EQ(first.initialized, 1);
    // Nothing in the test moves the object, so the move to the persistent scene has to come from
    // the singleton itself.
    EXPECT_EQ(first.gameObject().scene(), &engine::SceneManager::persistentScene());
}

TEST_F(ComponentSingletonTest, QuittingHidesTheInstanceWhileItsObjectStillExists) {
    GameObject::Create("Director").AddComponent<Director>();
    ASSERT_TRUE(Director::HasInstance());
    // Only the quit notice is sent: no frame runs and nothing is destroyed, so the null below is
    // due to the quit and not to a lost object.
    engine::Engine::SendApplicationQuit();
    EXPECT_FALSE(Director::HasInstance());
    EXPECT_EQ(Director::Instance(), nullptr);
}

TEST_F(ComponentSingletonTest, InstanceIsFoundInTheSceneAndClearedWhenDestroyed) {
    auto& director = GameObject::Create("Director").AddComponent<Director>();
    // Drops the remembered instance while the component stays in the scene, which forces the next
    // Instance() to search for it.
    Director::ResetForTests();
    EXPECT_EQ(Director::Instance(), &director) << "found, not created";
    engine::Destroy(director.gameObject());
    world.Frame();
    EXPECT_FALSE(Director::HasInstance());
    EXPECT_EQ(Director::Instance(), nullptr);
}

TEST_F(ComponentSingletonTest, FailingInitializeIsLoggedAndTheInstanceStands) {
    auto& object = GameObject::Create("Director");
    // Inactive while the component is added, so that failInit is set before OnInitialize runs.
    object.SetActive(false);
    auto& director = object.AddComponent<Director>();
    director.failInit = true;
    LogCapture log;
    object.SetActive(true);
    EXPECT_TRUE(log.Has(LogLevel::Error, "ComponentSingleton.OnInitialize: boom"));
    // The exception ends in the log: it neither leaves SetActive nor costs the component its place
    // as the instance.
    EXPECT_EQ(Director::Instance(), &director);
}

class TypedCollectionTest : public ::testing::Test {
protected:
    engine::TestWorld world;
    // Must stay below world: members are initialized in order of declaration, and the object needs
    // a world to be created in.
    GameObject& holder = GameObject::Create("Spawner");
};

TEST_F(TypedCollectionTest, FirstEntryOfAKindWinsAndIsRememberedAsTheLastFound) {
    auto& collection = holder.AddComponent<TypedCollection>();
    auto& walkerA = GameObject::Create("WalkerA");
    auto& walkerB = GameObject::Create("WalkerB");
    auto& rain = GameObject::Create("Rain");
    // Walker occurs twice with another kind between, so a search that kept the last match would
    // give walkerB instead of walkerA.
    collection.items = {{CustomItemType::Walker, walkerA}, {CustomItemType::Rain, rain}, {CustomItemType::Walker, walkerB}};
    EXPECT_EQ(collection.GetItem<GameObject>(CustomItemType::Walker), &walkerA);
    // The last item is the result of the latest lookup, not the last entry of the list, which is
    // walkerB.
    EXPECT_EQ(collection.GetLastItem<GameObject>(), &walkerA);
    EXPECT_EQ(collection.Count(), 3);
}

TEST_F(TypedCollectionTest, MissingKindIsLoggedWithTheCollectionsOwnText) {
    struct Case {
        TypeBasedCollection* collection;
        std::string expected;
    };
    // The components share one holder and have no items, so the expected lines differ only in the
    // class name.
    const Case cases[] = {
        {&holder.AddComponent<TypedCollection>(), "Spawner (TypedCollection) > can't find item of type Hunter"},
        {&holder.AddComponent<CustomTemplateCollection>(), "Spawner (CustomTemplateCollection) > can't find item of type Hunter"},
        {&holder.AddComponent<CustomCollection>(), "Spawner (CustomCollection) > can't find item of type Hunter"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps an earlier case's line from satisfying a later check.
        LogCapture log;
        EXPECT_EQ(c.collection->GetItem<GameObject>(CustomItemType::Hunter), nullptr);
        EXPECT_TRUE(log.Has(LogLevel::Error, c.expected)) << c.expected;
    }
}

TEST_F(TypedCollectionTest, SecondFamilyHandsOutCollectionsAndTemplatesByItsKinds) {
    namespace ccs = CustomCollectionSystem;
    auto& templates = holder.AddComponent<ccs::TemplateCollection>();
    auto& zombie = GameObject::CreateTemplate("Zombie");
    templates.items = {{ccs::CustomItemType::TypeB, zombie, 3, 0.5f}};
    // Two levels are chained: the root maps TypeA to the template collection, which maps TypeB to
    // the zombie. The root sits on its own object, so an error from the inner collection names
    // Spawner and not Root.
    auto& root = GameObject::Create("Root").AddComponent<ccs::TypeBasedCollection>();
    root.items = {{ccs::CustomItemType::TypeA, templates}};

    auto* found = root.GetItem<ccs::TemplateCollection>(ccs::CustomItemType::TypeA);
    ASSERT_EQ(found, &templates);
    EXPECT_EQ(found->GetItem<GameObject>(ccs::CustomItemType::TypeB), &zombie);
    LogCapture log;
    EXPECT_EQ(found->GetItem<GameObject>(ccs::CustomItemType::TypeF), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Spawner (TemplateCollection) > can't find item of type TypeF"));
}

/// A class with a linkable field, registered as the game's classes are.
class Dashboard : public engine::Component {
public:
    engine::Ref<engine::CallRecorder> needle;
};

class FieldLinksTest : public ::testing::Test {
protected:
    // Builds Car > Body > Needle, so the path "Body/Needle" is relative to the car. The registry
    // is emptied first because entries are static and would carry over between tests.
    FieldLinksTest() {
        LinkedFields::Clear();
        LinkedFields::Register("Dashboard", "needle", &Dashboard::needle);
        dashboard = &car.AddComponent<Dashboard>();
        auto& body = GameObject::Create("Body", car.transform());
        needle = &GameObject::Create("Needle", body.transform()).AddComponent<engine::CallRecorder>("Needle", false);
    }
    ~FieldLinksTest() override { LinkedFields::Clear(); }

    // Returns a linker whose object is still inactive, so its names are complete before it first
    // links. The caller has to activate the object to start the linking.
    LinkObjectToField& MakeLinker(std::string className, std::string fieldName, std::string childName) {
        auto& object = GameObject::Create("Linker");
        object.SetActive(false);
        auto& linker = object.AddComponent<LinkObjectToField>();
        linker.gos = {car};
        linker.className = std::move(className);
        linker.fieldName = std::move(fieldName);
        linker.childName = std::move(childName);
        return linker;
    }

    engine::TestWorld world;
    GameObject& car = GameObject::Create("Car");
    Dashboard* dashboard = nullptr;
    engine::CallRecorder* needle = nullptr;
};

TEST_F(FieldLinksTest, FillsTheFieldFromTheChildOnEveryEnable) {
    auto& linker = MakeLinker("Dashboard", "needle", "Body/Needle");
    linker.gameObject().SetActive(true);
    EXPECT_EQ(dashboard->needle.Get(), needle);
    // Emptied by hand, so the last check can pass only if enabling the linker fills the field
    // again.
    dashboard->needle.Reset();
    linker.SetEnabled(false);
    linker.SetEnabled(true);
    EXPECT_EQ(dashboard->needle.Get(), needle);
}

TEST_F(FieldLinksTest, EachMissingPieceLogsItsLineAndLeavesTheFieldAlone) {
    struct Case {
        const char* className;
        const char* fieldName;
        const char* childName;
        std::string expected;
    };
    // Each row breaks one step and keeps the others valid: no such component on the car, no such
    // child, no such registered field, and finally a child that exists but carries no
    // CallRecorder.
    const Case cases[] = {
        {"Speedometer", "needle", "Body/Needle", "Компонент Speedometer не найден на Car"},
        {"Dashboard", "needle", "Body/Dial", "Дочерний объект Body/Dial не найден в Car"},
        {"Dashboard", "dial", "Body/Needle", "Поле dial не найдено в классе Dashboard"},
        {"Dashboard", "needle", "Body", "Компонент целевой Dashboard не найден на Car"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto& linker = MakeLinker(c.className, c.fieldName, c.childName);
        linker.gameObject().SetActive(true);
        EXPECT_TRUE(log.Has(LogLevel::Error, c.expected)) << c.expected;
        // Exactly one error means the linker stops at the first missing piece instead of logging
        // further failures that follow from it.
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.expected;
        EXPECT_FALSE(dashboard->needle);
    }
}

TEST_F(FieldLinksTest, RootLinkerTakesTheComponentFromTheObjectItself) {
    // The label tells this recorder on the car itself from the fixture's "Needle" recorder further
    // down the same hierarchy.
    car.AddComponent<engine::CallRecorder>("Own", false);
    auto& object = GameObject::Create("Linker");
    object.SetActive(false);
    auto& linker = object.AddComponent<LinkRootMonoToField>();
    // The empty reference in the list must not keep the car from being linked.
    linker.gos = {car, engine::Ref<GameObject>()};
    linker.className = "Dashboard";
    linker.fieldName = "needle";
    object.SetActive(true);
    ASSERT_TRUE(dashboard->needle);
    EXPECT_EQ(dashboard->needle->label, "Own");
}

}  // namespace
}  // namespace zephrin
