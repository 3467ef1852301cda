#pragma once

#include "core/utils/CustomItemType.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zephrin {

namespace collections_detail {
/// "<object name> (<class>)", how a collection names itself in log lines.
std::string Describe(const engine::Component& collection, const char* className);
/// The item as the wanted type; an item of another type is logged and gives nullptr.
template <typename Wanted>
Wanted* Convert(engine::Object* item, const std::string& owner) {
    if (item == nullptr) {
        return nullptr;
    }
    if (auto* wanted = dynamic_cast<Wanted*>(item)) {
        return wanted;
    }
    engine::Log::Error(owner + " > the item is not of the requested type");
    return nullptr;
}
}  // namespace collections_detail

/// A component handing out items by kind. Items are scene objects, templates or other collections.
class TypeBasedCollection : public engine::Component {
public:
    /// The item of the first entry of that kind as Wanted, remembered as the last found; a missing
    /// kind is logged and gives nullptr.
    template <typename Wanted>
    Wanted* GetItem(CustomItemType kind) {
        return collections_detail::Convert<Wanted>(GetItemObject(kind), Describe());
    }
    /// The item found by the last successful GetItem; nullptr before one.
    template <typename Wanted>
    Wanted* GetLastItem() const {
        return collections_detail::Convert<Wanted>(GetLastItemObject(), Describe());
    }

    virtual engine::Object* GetItemObject(CustomItemType kind) = 0;
    virtual engine::Object* GetLastItemObject() const = 0;
    virtual int32_t Count() const = 0;

protected:
    virtual const char* ClassName() const = 0;
    std::string Describe() const { return collections_detail::Describe(*this, ClassName()); }
};

/// One entry of a typed list: a kind and its item.
template <typename Item>
struct TypedItemInfo {
    CustomItemType type = CustomItemType::Unknown;
    engine::Ref<Item> item;
};

using CustomItemInfo = TypedItemInfo<TypeBasedCollection>;
using TemplateItemInfo = TypedItemInfo<engine::GameObject>;
using TypedCollectionItem = TypedItemInfo<engine::GameObject>;

/// The shared body of the list collections: entries in order and the last one found.
template <typename Item>
class TypedItemList : public TypeBasedCollection {
public:
    std::vector<TypedItemInfo<Item>> items;

    engine::Object* GetItemObject(CustomItemType kind) override {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].type == kind) {
                lastFound_ = static_cast<int32_t>(i);
                return items[i].item.Get();
            }
        }
        engine::Log::Error(Describe() + " > can't find item of type " + CustomItemTypeName(kind));
        return nullptr;
    }
    engine::Object* GetLastItemObject() const override {
        return lastFound_ >= 0 && static_cast<std::size_t>(lastFound_) < items.size()
                   ? items[static_cast<std::size_t>(lastFound_)].item.Get()
                   : nullptr;
    }
    int32_t Count() const override { return static_cast<int32_t>(items.size()); }

private:
    int32_t lastFound_ = -1;
};

/// Collections of collections, by kind.
class CustomCollection : public TypedItemList<TypeBasedCollection> {
protected:
    const char* ClassName() const override { return "CustomCollection"; }
};

/// Templates to instantiate, by kind.
class CustomTemplateCollection : public TypedItemList<engine::GameObject> {
protected:
    const char* ClassName() const override { return "CustomTemplateCollection"; }
};

/// Scene objects, by kind.
class TypedCollection : public TypedItemList<engine::GameObject> {
protected:
    const char* ClassName() const override { return "TypedCollection"; }
};

namespace CustomCollectionSystem {

/// The second family: components handing out items by the system's own kinds.
class CustomCollection : public engine::Component {
public:
    template <typename Wanted>
    Wanted* GetItem(CustomItemType kind) {
        return collections_detail::Convert<Wanted>(GetItemObject(kind),
                                                   collections_detail::Describe(*this, ClassName()));
    }
    virtual engine::Object* GetItemObject(CustomItemType kind) = 0;

protected:
    virtual const char* ClassName() const = 0;
    engine::Object* LogMissing(CustomItemType kind) const {
        engine::Log::Error(collections_detail::Describe(*this, ClassName()) + " > can't find item of type " +
                           CustomItemTypeName(kind));
        return nullptr;
    }
};

struct CollectionItemInfo {
    CustomItemType type = CustomItemType::Unknown;
    engine::Ref<CustomCollection> collection;
};

/// A template to spawn with its limits.
struct SpawnItemInfo {
    CustomItemType type = CustomItemType::Unknown;
    engine::Ref<engine::GameObject> item;
    int32_t limit = 0;
    float probability = 0.0f;
};

class TypeBasedCollection : public CustomCollection {
public:
    std::vector<CollectionItemInfo> items;
    engine::Object* GetItemObject(CustomItemType kind) override;

protected:
    const char* ClassName() const override { return "TypeBasedCollection"; }
};

class TemplateCollection : public CustomCollection {
public:
    std::vector<SpawnItemInfo> items;
    engine::Object* GetItemObject(CustomItemType kind) override;

protected:
    const char* ClassName() const override { return "TemplateCollection"; }
};

}  // namespace CustomCollectionSystem

}  // namespace zephrin
