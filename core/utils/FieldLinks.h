#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// Named component fields that the field linkers may fill, registered by the classes that own them
/// (the game has no reflection): LinkedFields::Register<Car>("Car", "wheel", &Car::wheel).
class LinkedFields {
public:
    struct Field {
        /// The component of the field's type on an object, or nullptr.
        std::function<engine::Component*(const engine::GameObject&)> findValue;
        std::function<void(engine::Component& owner, engine::Component& value)> store;
    };
    struct ClassEntry {
        /// The component of this class on an object, or nullptr.
        std::function<engine::Component*(const engine::GameObject&)> find;
        std::map<std::string, Field, std::less<>> fields;
    };

    template <typename Owner, typename Value>
    static void Register(const std::string& className, const std::string& fieldName, engine::Ref<Value> Owner::*member) {
        ClassEntry& entry = Classes()[className];
        entry.find = [](const engine::GameObject& object) -> engine::Component* { return object.GetComponent<Owner>(); };
        entry.fields[fieldName] = Field{
            [](const engine::GameObject& object) -> engine::Component* { return object.GetComponent<Value>(); },
            [member](engine::Component& owner, engine::Component& value) {
                static_cast<Owner&>(owner).*member = engine::Ref<Value>(static_cast<Value*>(&value));
            }};
    }

    static const ClassEntry* Find(std::string_view className);
    /// Forgets every registration; for tests.
    static void Clear() { Classes().clear(); }

private:
    static std::map<std::string, ClassEntry, std::less<>>& Classes();
};

/// When enabled, stores into the named field of the named component of each object the component of
/// the field's type found on the child at `childName` ("a/b" from a direct child).
class LinkObjectToField : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> gos;
    std::string className;
    std::string fieldName;
    std::string childName;

    void OnEnable() override;
};

/// When enabled, stores into the named field of the named component of each object the component of
/// the field's type found on that same object.
class LinkRootMonoToField : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> gos;
    std::string className;
    std::string fieldName;

    void OnEnable() override;
};

}  // namespace zephrin
