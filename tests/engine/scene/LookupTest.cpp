/*
 * Exercises the ways objects and components are looked up: down through children, up through
 * parents, by path, name, tag and type, and by exact or base class. The Hierarchy fixture builds a
 * small tree with one branch switched off and gives each object a numbered Marker, so that a
 * result can be compared as a list of ids. A separate family of classes covers final and open
 * component types, and the last test covers instance ids. Objects belong to the current world, so
 * each test has a TestWorld alive before it creates its first object.
 */
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Find.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

class Marker : public Component {
public:
    explicit Marker(int id = 0) : id(id) {}
    int id;
};

// Keeps the order in which the markers were found, so one comparison checks both the selection and
// its order.
std::vector<int> Ids(const std::vector<Marker*>& markers) {
    std::vector<int> ids;
    for (const Marker* m : markers) {
        ids.push_back(m->id);
    }
    return ids;
}

/// root(1) -> a(2) -> a1(3), root -> b(inactive, 4) -> b1(5), root -> c(6)
class Hierarchy : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the world must stay above the
    // objects, and each parent above its children. The references own nothing.
    TestWorld world;
    GameObject& root = Make("root", nullptr, 1);
    GameObject& a = Make("a", &root, 2);
    GameObject& a1 = Make("a1", &a, 3);
    GameObject& b = Make("b", &root, 4);
    GameObject& b1 = Make("b1", &b, 5);
    GameObject& c = Make("c", &root, 6);

    // Runs once the whole tree is built. Only b is switched off; b1 is inactive merely because its
    // parent is.
    void SetUp() override { b.SetActive(false); }

    // Static, because the member initialisers call it while the fixture is still being built. A
    // null parent makes a root object.
    static GameObject& Make(const char* name, GameObject* parent, int id) {
        GameObject& object =
            parent ? GameObject::Create(name, parent->transform()) : GameObject::Create(name);
        object.AddComponent<Marker>(id);
        return object;
    }
};

TEST_F(Hierarchy, ChildrenAreSearchedDepthFirstInChildOrder) {
    // Without the flag the search leaves out b and everything below it, so 4 and 5 are both
    // missing.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 6}), Ids(root.GetComponentsInChildren<Marker>()));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), Ids(root.GetComponentsInChildren<Marker>(true)));
    // The search starts with the object itself: a answers with its own 2 before its child's 3.
    EXPECT_EQ(2, a.GetComponentInChildren<Marker>()->id);
    // Being the starting point does not exempt an inactive object, so not even b's own marker is
    // found without the flag.
    EXPECT_EQ(nullptr, b.GetComponentInChildren<Marker>());
    EXPECT_EQ(4, b.GetComponentInChildren<Marker>(true)->id);
}

TEST_F(Hierarchy, ParentsAreSearchedUpwardsFromTheObjectItself) {
    EXPECT_EQ(3, a1.GetComponentInParent<Marker>()->id);
    // Removed at once and not at the end of a frame, so the next line already sees a1 without a
    // marker and climbs to a.
    DestroyImmediate(*a1.GetComponent<Marker>());
    EXPECT_EQ(2, a1.GetComponentInParent<Marker>()->id);
    EXPECT_EQ(1, b1.GetComponentInParent<Marker>()->id) << "inactive objects are skipped";
    EXPECT_EQ(5, b1.GetComponentInParent<Marker>(true)->id);
}

TEST_F(Hierarchy, PathsNamesAndTagsFindObjects) {
    // Paths are relative to the searched transform: they start at a child's name and do not
    // include "root".
    EXPECT_EQ(&a1.transform(), root.transform().Find("a/a1"));
    // A path leads through the inactive b, while the search by name further down does not find b1.
    EXPECT_EQ(&b1.transform(), root.transform().Find("b/b1"));
    EXPECT_EQ(nullptr, root.transform().Find("a/b1"));
    // An empty path gives null, not the transform itself.
    EXPECT_EQ(nullptr, root.transform().Find(""));

    c.SetTag("Finish");
    b1.SetTag("Finish");
    EXPECT_EQ(&a, GameObject::Find("a"));
    EXPECT_EQ(nullptr, GameObject::Find("b1")) << "inactive objects are not found by name";
    EXPECT_EQ(&c, GameObject::FindWithTag("Finish"));
    // Two objects wear the tag, but b1 sits under the inactive b, so only c is counted.
    EXPECT_EQ(1u, GameObject::FindGameObjectsWithTag("Finish").size());
}

// A search that found nobody wearing a tag is not repeated until a tag is written or an object made;
// every way an object can come to be found must still show at the next search.
TEST_F(Hierarchy, ATagNobodyWearsIsFoundAsSoonAsAnObjectThatWearsItCanBe) {
    EXPECT_EQ(nullptr, GameObject::FindWithTag("MainCamera"));
    EXPECT_EQ(nullptr, GameObject::FindWithTag("MainCamera")) << "asked again";
    b1.SetTag("MainCamera");
    EXPECT_EQ(nullptr, GameObject::FindWithTag("MainCamera")) << "worn under an inactive parent";
    b.SetActive(true);
    EXPECT_EQ(&b1, GameObject::FindWithTag("MainCamera")) << "the parent was activated, no tag written";
    b1.SetTag("Untagged");
    EXPECT_EQ(nullptr, GameObject::FindWithTag("MainCamera"));

    GameObject& tpl = GameObject::CreateTemplate("camera template");
    tpl.SetTag("Respawn");
    EXPECT_EQ(nullptr, GameObject::FindWithTag("Respawn")) << "only a template wears it";
    // The copy takes over the template's tag without a SetTag call on it, so making an object must
    // also end a remembered miss.
    GameObject& copy = Instantiate(tpl);
    EXPECT_EQ(&copy, GameObject::FindWithTag("Respawn"));
    // The copy lives on until the frame has run, yet it stops being found right away.
    Destroy(copy);
    EXPECT_EQ(nullptr, GameObject::FindWithTag("Respawn")) << "waiting to be destroyed";
    world.Frame();
    EXPECT_EQ(nullptr, GameObject::FindWithTag("Respawn"));
    a1.SetTag("Respawn");
    EXPECT_EQ(&a1, GameObject::FindWithTag("Respawn"));
}

TEST(TagLookup, ANewObjectWearsUntaggedAtOnce) {
    TestWorld world;
    // Its tag is replaced straight after creation, so nobody wears "Untagged" when the next line
    // searches for it.
    GameObject::Create("tagged").SetTag("Player");
    EXPECT_EQ(nullptr, GameObject::FindWithTag("Untagged"));
    GameObject& plain = GameObject::Create("plain");
    EXPECT_EQ(&plain, GameObject::FindWithTag("Untagged"));
    // Ends the objects made so far, so plain must not be used below this line.
    World::Current().Reset();
    EXPECT_EQ(nullptr, GameObject::FindWithTag("Player")) << "gone with the reset";
    GameObject& again = GameObject::Create("again");
    again.SetTag("Player");
    EXPECT_EQ(&again, GameObject::FindWithTag("Player"));
}

// The fixture creates its objects in id order, so creation order reads 1 to 6 here, the same as
// the depth-first order.
TEST_F(Hierarchy, ObjectsOfATypeAreFoundInCreationOrderWithoutTemplates) {
    GameObject& tpl = GameObject::CreateTemplate("tpl");
    tpl.AddComponent<Marker>(99);
    EXPECT_EQ(1, FindObjectOfType<Marker>()->id);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 6}), Ids(FindObjectsOfType<Marker>()));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), Ids(FindObjectsOfType<Marker>(true)));

    // Only the root is marked, but its children drop out of the search with it, before any frame
    // has run.
    Destroy(root);
    EXPECT_EQ(nullptr, FindObjectOfType<Marker>()) << "objects waiting to be destroyed are not found";
}

// A final class is looked up by its exact type; the others by their place in the hierarchy.
class Part : public Component {
public:
    explicit Part(int id = 0) : id(id) {}
    int id;
};
class Wheel final : public Part {
public:
    using Part::Part;
};
class Spare : public Part {
public:
    using Part::Part;
};
class FlatSpare final : public Spare {
public:
    using Spare::Spare;
};
// Not a Component itself; a lookup can reach it only through a component that also derives from
// it.
class Sensor {
public:
    virtual ~Sensor() = default;
};
class Probe final : public Component, public Sensor {};

// A template because a vector of Wheel pointers does not convert to a vector of Part pointers.
template <class T>
std::vector<int> PartIds(const std::vector<T*>& parts) {
    std::vector<int> ids;
    for (const T* p : parts) {
        ids.push_back(p->id);
    }
    return ids;
}

TEST(ComponentLookup, FinalAndOpenClassesAreFoundAsTheirHierarchySays) {
    TestWorld world;
    GameObject& car = GameObject::Create("car");
    // The ids follow the order of adding, which decides which component a single lookup returns
    // when several match.
    car.AddComponent<Spare>(1);
    car.AddComponent<Wheel>(2);
    car.AddComponent<FlatSpare>(3);
    car.AddComponent<Wheel>(4);
    Probe& probe = car.AddComponent<Probe>();
    EXPECT_EQ(2, car.GetComponent<Wheel>()->id);
    EXPECT_EQ(2, car.GetComponent<const Wheel>()->id);
    EXPECT_EQ(3, car.GetComponent<FlatSpare>()->id);
    // Both Spare(1) and FlatSpare(3) match; the one added first is returned.
    EXPECT_EQ(1, car.GetComponent<Spare>()->id);
    EXPECT_EQ(1, car.GetComponent<Part>()->id);
    EXPECT_EQ(&probe, car.GetComponent<Probe>());
    // Sensor is the second base of Probe, so its address may differ from the probe's own. The cast
    // gives the adjusted pointer the lookup has to return.
    EXPECT_EQ(static_cast<Sensor*>(&probe), car.GetComponent<Sensor>());
    EXPECT_EQ((std::vector<int>{2, 4}), PartIds(car.GetComponents<Wheel>()));
    EXPECT_EQ((std::vector<int>{3}), PartIds(car.GetComponents<FlatSpare>()));
    EXPECT_EQ((std::vector<int>{1, 3}), PartIds(car.GetComponents<Spare>()));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), PartIds(car.GetComponents<Part>()));

    GameObject& bare = GameObject::Create("bare");
    bare.AddComponent<Spare>(5);
    // A base never answers for a class derived from it: a Spare is neither a Wheel nor a
    // FlatSpare.
    EXPECT_EQ(nullptr, bare.GetComponent<Wheel>());
    EXPECT_EQ(nullptr, bare.GetComponent<FlatSpare>());
    EXPECT_TRUE(bare.GetComponents<Wheel>().empty());

    // Takes the first wheel, id 2, so that after the frame the second one, id 4, comes forward.
    Destroy(*car.GetComponent<Wheel>());
    world.Frame();
    EXPECT_EQ(4, car.GetComponent<Wheel>()->id) << "a destroyed component is not found";
}

TEST(InstanceIds, AreUniqueAndRestartWithTheWorld) {
    int32_t first = 0;
    {
        TestWorld world;
        GameObject& a = GameObject::Create("a");
        GameObject& b = GameObject::Create("b");
        EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
        // An object and its own transform have separate ids.
        EXPECT_NE(a.GetInstanceID(), a.transform().GetInstanceID());
        // Copied out as a number, since it is compared after the first world has ended.
        first = a.GetInstanceID();
    }
    TestWorld world;
    // Holds only if this is the first object made in the new world, as "a" was in the old one.
    EXPECT_EQ(first, GameObject::Create("again").GetInstanceID());
}

}  // namespace
}  // namespace engine
