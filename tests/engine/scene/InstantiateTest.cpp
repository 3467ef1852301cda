/*
 * Checks how Instantiate clones an object with its children and components, and how a Ref behaves
 * once its target is gone. The fixture builds a template with one child and a Holder whose
 * references point at itself, at the child and at an object outside. The tests clone that template
 * and compare addresses: a reference into the template must lead to the matching part of the copy,
 * while one to the outside must stay as it is. Later tests cover wake-up order, components that
 * cannot be copied and destroyed targets.
 */
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Find.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace engine {
namespace {

class Target : public Component {};

/// Holds references of every kind that Instantiate must remap or keep.
class Holder : public Component {
public:
    Ref<GameObject> child;
    Ref<Holder> self;
    Ref<Target> inside;
    Ref<Target> outside;
    std::vector<Ref<Transform>> transforms;
    int value = 0;
};

class NotCopyable : public Component {
public:
    // A unique_ptr cannot be copied, which removes the copy constructor of the whole class.
    std::unique_ptr<int> owned;
};

class InstantiateCopies : public ::testing::Test {
protected:
    // The members below depend on this order: the world comes first, then each object before the
    // children and components made from it.
    TestWorld world;
    GameObject& outsideObject = GameObject::Create("outside");
    Target& outsideTarget = outsideObject.AddComponent<Target>();
    GameObject& original = GameObject::CreateTemplate("Car");
    GameObject& wheel = GameObject::Create("Wheel", original.transform());
    Holder& holder = original.AddComponent<Holder>();

    void SetUp() override {
        holder.child = &wheel;
        holder.self = &holder;
        holder.inside = &wheel.AddComponent<Target>();
        holder.outside = &outsideTarget;
        // Two entries inside the template and one outside, so remapping has to be decided for each
        // element and not for the list as a whole.
        holder.transforms = {&original.transform(), &wheel.transform(), &outsideObject.transform()};
        holder.value = 7;
        // The placement test relies on this offset.
        wheel.transform().SetLocalPosition({1, 0, 0});
    }
};

TEST_F(InstantiateCopies, ReferencesInsideTheTemplatePointIntoTheCopyAndOthersStay) {
    GameObject& copy = Instantiate(original);
    Holder* copied = copy.GetComponent<Holder>();
    ASSERT_NE(nullptr, copied);
    // Found through the hierarchy rather than through copied->child, so that the checks below do
    // not compare the reference with itself.
    GameObject* copiedWheel = &copy.transform().GetChild(0).gameObject();

    EXPECT_EQ(copiedWheel, copied->child.Get());
    EXPECT_EQ(copied, copied->self.Get());
    EXPECT_EQ(copiedWheel->GetComponent<Target>(), copied->inside.Get());
    EXPECT_EQ(&outsideTarget, copied->outside.Get());
    ASSERT_EQ(3u, copied->transforms.size());
    EXPECT_EQ(&copy.transform(), copied->transforms[0].Get());
    EXPECT_EQ(&copiedWheel->transform(), copied->transforms[1].Get());
    EXPECT_EQ(&outsideObject.transform(), copied->transforms[2].Get());
    EXPECT_EQ(7, copied->value);
    // The template itself is untouched.
    EXPECT_EQ(&wheel, holder.child.Get());
    EXPECT_EQ(&holder, holder.self.Get());
}

TEST_F(InstantiateCopies, CopyIsNamedPlacedAndIndependentOfTheTemplate) {
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetPosition({0, 10, 0});
    // The position is in world space: under a parent at height 10 the copy still lands at (5,0,0),
    // not (5,10,0), and the wheel with its offset of 1 at (6,0,0).
    GameObject& copy = Instantiate(original, Vector3{5, 0, 0}, Quaternion::identity, parent.transform());

    EXPECT_EQ("Car(Clone)", copy.name());
    // The suffix goes to the root alone; children keep their names, so looking them up by name
    // works in a copy.
    EXPECT_EQ("Wheel", copy.transform().GetChild(0).gameObject().name());
    EXPECT_EQ(&parent.transform(), copy.transform().parent());
    EXPECT_TRUE(Vector3::Approximately(Vector3(5, 0, 0), copy.transform().position()));
    EXPECT_TRUE(Vector3::Approximately(Vector3(6, 0, 0), copy.transform().GetChild(0).position()));
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_FALSE(copy.isTemplate());
    EXPECT_FALSE(original.activeInHierarchy());
    EXPECT_NE(original.GetInstanceID(), copy.GetInstanceID());

    // The template's references must survive the end of a copy, which they would not if they had
    // been redirected to it.
    Destroy(copy);
    world.Frame();
    EXPECT_EQ(&wheel, holder.child.Get());
}

TEST_F(InstantiateCopies, CopyWakesBeforeInstantiateReturnsAndTheTemplateNever) {
    original.AddComponent<CallRecorder>("Root", false);
    wheel.AddComponent<CallRecorder>("Wheel", false);
    // Components added to a template do not wake, so the log is still empty.
    EXPECT_EQ("", TestWorld::Joined());

    // The log is read straight after the call, without a frame: Awake and OnEnable belong to
    // Instantiate itself, parent before child, while Start waits for the next frame.
    Instantiate(original);
    EXPECT_EQ("Root.Awake Root.OnEnable Wheel.Awake Wheel.OnEnable", TestWorld::Joined());
    world.Frame();
    EXPECT_EQ("Root.Awake Root.OnEnable Wheel.Awake Wheel.OnEnable Root.Start Wheel.Start",
              TestWorld::Joined());
}

TEST_F(InstantiateCopies, AwakeOfTheCopySeesItsReferencesAlreadyRemapped) {
    GameObject* seen = nullptr;
    CallRecorder& probe = original.AddComponent<CallRecorder>("Probe", false);
    // Set on the template's recorder and carried into the copy's. As the template does not wake,
    // the Awake seen here is the copy's, and references must be remapped before it runs.
    probe.onCall = [&seen](std::string_view call) {
        if (call == "Awake") {
            seen = FindObjectOfType<Holder>()->child.Get();
        }
    };
    GameObject& copy = Instantiate(original);
    EXPECT_EQ(&copy.transform().GetChild(0).gameObject(), seen);
}

TEST_F(InstantiateCopies, InactiveChildStaysInactiveAndUncopyableComponentsAreLeftOut) {
    wheel.SetActive(false);
    original.AddComponent<NotCopyable>();
    LogCapture log;
    GameObject& copy = Instantiate(original);
    EXPECT_FALSE(copy.transform().GetChild(0).gameObject().activeSelf());
    // The component that cannot be copied is dropped with an error, and the rest of the object is
    // still cloned, so callers must expect it to be absent.
    EXPECT_EQ(nullptr, copy.GetComponent<NotCopyable>());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not copyable"));
}

TEST_F(InstantiateCopies, CopyingAComponentReturnsTheCopysComponent) {
    // Passing a component clones its whole object and returns the component in the copy that
    // matches the one given.
    Holder& copied = Instantiate(holder, Vector3{0, 1, 0}, Quaternion::identity);
    EXPECT_NE(&holder, &copied);
    EXPECT_EQ(&copied, copied.self.Get());
    EXPECT_EQ("Car(Clone)", copied.gameObject().name());
}

TEST(Refs, ReadEmptyAfterDestroyAndFailLoudlyWhenUsed) {
    TestWorld world;
    GameObject& object = GameObject::Create("o");
    Target& target = object.AddComponent<Target>();
    const Ref<GameObject> objectRef(object);
    const Ref<Target> targetRef(target);
    // A Ref converts to one of a base type and still compares equal, since both refer to the same
    // component.
    const Ref<Component> asBase = targetRef;
    EXPECT_TRUE(objectRef);
    EXPECT_EQ(targetRef, asBase);

    Destroy(object);
    EXPECT_TRUE(objectRef) << "destroy waits for the end of the frame";
    // The frame carries out the destruction. Both Refs then read as empty although nobody reset
    // them, and the component's Ref goes with its object.
    world.Frame();
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(nullptr, targetRef.Get());
    EXPECT_TRUE(targetRef == nullptr);
    LogCapture log;
    // Testing a dead Ref is harmless, but using it logs an error and throws instead of touching
    // the destroyed component.
    EXPECT_THROW(targetRef->enabled(), std::logic_error);
    EXPECT_EQ(1u, log.Count(LogLevel::Error));
    // A Ref that was never set throws in the same way as one whose target died.
    EXPECT_THROW((void)*Ref<GameObject>(), std::logic_error);
}

}  // namespace
}  // namespace engine
