/*
 * Fills component reference fields by name, using a registry of classes and fields kept in one
 * shared map. When enabled, each linker walks its objects, finds the owning component, then the
 * field entry, and hands both to StoreFrom, which looks up the value and assigns it. The linkers
 * differ in where the value is sought: on a child or on the object itself. A failed lookup is
 * logged and skips that object alone, so the rest are still linked.
 */
#include "core/utils/FieldLinks.h"

#include "engine/log/Log.h"
#include "engine/scene/Transform.h"

namespace zephrin {

namespace {

// Both pointers are non-null by the time a linker passes this on, so StoreFrom dereferences them
// unchecked.
struct FoundField {
    engine::Component* owner = nullptr;
    const LinkedFields::Field* field = nullptr;
};

engine::Component* FindOwner(const engine::GameObject& object, const std::string& className) {
    const LinkedFields::ClassEntry* entry = LinkedFields::Find(className);
    // An unregistered class and an object without the component both end in a null owner and the
    // same log line.
    engine::Component* owner = entry ? entry->find(object) : nullptr;
    if (owner == nullptr) {
        engine::Log::Error("Компонент " + className + " не найден на " + object.name());
    }
    return owner;
}

const LinkedFields::Field* FindField(const std::string& className, const std::string& fieldName) {
    const LinkedFields::ClassEntry* entry = LinkedFields::Find(className);
    // decltype does not evaluate its operand, so a null entry is not dereferenced here; the null
    // test below must stay ahead of the iterator comparison.
    auto found = entry ? entry->fields.find(fieldName) : decltype(entry->fields.end()){};
    if (entry == nullptr || found == entry->fields.end()) {
        engine::Log::Error("Поле " + fieldName + " не найдено в классе " + className);
        return nullptr;
    }
    return &found->second;
}

/// The last step of both linkers: the value is looked for on `holder`, named by `object` when missing.
void StoreFrom(const engine::GameObject& holder, const engine::GameObject& object, FoundField found,
               const std::string& className) {
    engine::Component* value = found.field->findValue(holder);
    if (value == nullptr) {
        engine::Log::Error("Компонент целевой " + className + " не найден на " + object.name());
        return;
    }
    // The registered store casts the owner without a check, so the owner must have been found
    // under the same class name as the field.
    found.field->store(*found.owner, *value);
}

}  // namespace

const LinkedFields::ClassEntry* LinkedFields::Find(std::string_view className) {
    auto found = Classes().find(className);
    return found == Classes().end() ? nullptr : &found->second;
}

std::map<std::string, LinkedFields::ClassEntry, std::less<>>& LinkedFields::Classes() {
    // Built on the first call, so registrations made during static initialization work in any
    // order.
    static std::map<std::string, ClassEntry, std::less<>> classes;
    return classes;
}

void LinkObjectToField::OnEnable() {
    for (const auto& object : gos) {
        if (!object) {
            continue;
        }
        engine::Component* owner = FindOwner(*object, className);
        if (owner == nullptr) {
            continue;
        }
        engine::Transform* child = object->transform().Find(childName);
        if (child == nullptr) {
            engine::Log::Error("Дочерний объект " + childName + " не найден в " + object->name());
            continue;
        }
        if (const LinkedFields::Field* field = FindField(className, fieldName)) {
            StoreFrom(child->gameObject(), *object, {owner, field}, className);
        }
    }
}

void LinkRootMonoToField::OnEnable() {
    for (const auto& object : gos) {
        if (!object) {
            continue;
        }
        engine::Component* owner = FindOwner(*object, className);
        if (owner == nullptr) {
            continue;
        }
        if (const LinkedFields::Field* field = FindField(className, fieldName)) {
            StoreFrom(*object, *object, {owner, field}, className);
        }
    }
}

}  // namespace zephrin
