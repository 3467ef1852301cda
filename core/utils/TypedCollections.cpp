/*
 * Finds items by kind for two list components with a linear scan in which the first matching entry
 * wins, and builds the text that names a collection in log lines.
 */
#include "core/utils/TypedCollections.h"

namespace zephrin {

std::string collections_detail::Describe(const engine::Component& collection, const char* className) {
    return collection.name() + " (" + className + ")";
}

namespace CustomCollectionSystem {

engine::Object* TypeBasedCollection::GetItemObject(CustomItemType kind) {
    for (const CollectionItemInfo& entry : items) {
        if (entry.type == kind) {
            return entry.collection.Get();
        }
    }
    // Reached only when no entry has the kind; a matching entry returns whatever its reference
    // gives, without this log.
    return LogMissing(kind);
}

engine::Object* TemplateCollection::GetItemObject(CustomItemType kind) {
    for (const SpawnItemInfo& entry : items) {
        if (entry.type == kind) {
            return entry.item.Get();
        }
    }
    return LogMissing(kind);
}

}  // namespace CustomCollectionSystem

}  // namespace zephrin
