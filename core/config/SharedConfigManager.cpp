/*
 * Reads the manifest, loads the files it lists and registers the resulting language records by
 * exact type and id. Records first collect in loading_; Flatten then rebuilds registry_ from them,
 * with a group's members in the place of the group. The typed lookups read registry_ alone. A file
 * that fails is passed over and the rest still load. The constructor does all the loading, so the
 * first call of Instance pays for it.
 */
#include "core/config/SharedConfigManager.h"

#include "core/config/LocalizationSharedMeta.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/JsonField.h"
#include "engine/storage/Resources.h"

#include <nlohmann/json.hpp>

namespace zephrin {

namespace {

std::unique_ptr<SharedConfigManager>& InstanceSlot() {
    static std::unique_ptr<SharedConfigManager> instance;
    return instance;
}

std::string ManifestPath() {
    return std::string(SharedConfigManager::kResourceFolder) + "/" + std::string(SharedConfigManager::kManifestName);
}

// Accepts forward-slash paths in which every part is a real name: "a/en.json" passes, while
// "../en.json", "/en.json" and "a//b" are refused.
bool IsSafeRelativePath(std::string_view url) {
    if (url.empty() || url.front() == '/' || url.find('\\') != std::string_view::npos ||
        url.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: for "a/" the first part ends
    // at 1, start becomes 2, and the empty part found there is refused.
    while (start <= url.size()) {
        std::size_t end = std::min(url.find('/', start), url.size());
        std::string_view part = url.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Only the url is required; a crc32 that is missing or no text becomes empty. An empty url passes
// here and is refused later by ResourcePathOf.
std::optional<ConfigInfo> ReadConfigInfo(const engine::JsonField& entry) {
    std::optional<std::string> url = entry["url"].Peek<std::string>();
    if (!url) {
        return std::nullopt;
    }
    ConfigInfo info;
    info.url = std::move(*url);
    info.crc32 = entry["crc32"].Peek<std::string>().value_or(std::string{});
    return info;
}

}  // namespace

SharedConfigManager::SharedConfigManager() { Load(); }

SharedConfigManager& SharedConfigManager::Instance() {
    auto& instance = InstanceSlot();
    if (!instance) {
        instance = std::make_unique<SharedConfigManager>();
    }
    return *instance;
}

// Destroys the object, so references obtained from Instance must not be used afterwards. Records
// still held through a shared_ptr live on.
void SharedConfigManager::ResetInstance() { InstanceSlot().reset(); }

std::optional<std::string> SharedConfigManager::ResourcePathOf(std::string_view url) {
    if (!IsSafeRelativePath(url)) {
        return std::nullopt;
    }
    std::size_t nameStart = url.rfind('/') == std::string_view::npos ? 0 : url.rfind('/') + 1;
    std::size_t dot = url.rfind('.');
    // A dot counts only in the last part: in "v1.2/en" it lies at 2, before nameStart 5, so the
    // whole url is the stem.
    std::string_view stem = dot != std::string_view::npos && dot >= nameStart ? url.substr(0, dot) : url;
    // A name that is all extension leaves nothing to load: "a/.json" has its dot at nameStart 2,
    // and the stem "a/" is just as long.
    if (stem.size() == nameStart) {
        return std::nullopt;
    }
    return std::string(kResourceFolder) + "/" + std::string(stem);
}

void SharedConfigManager::Load() {
    // With records already collected, a second pass would report them as duplicates.
    if (!loading_.empty()) {
        return;
    }
    engine::Log::Info("SharedConfigManager -> Preloading localization..");
    if (auto manifest = LoadManifest()) {
        for (const ConfigInfo& info : manifest->configs) {
            LoadEntry(info);
        }
    }
    Flatten();
    engine::Log::Info("SharedConfigManager -> Localization loading finished");
}

std::optional<ConfigManifest> SharedConfigManager::LoadManifest() const {
    std::string path = ManifestPath();
    if (!engine::Resources::Exists(path)) {
        engine::Log::Error("SharedConfigManager -> Manifest not found: " + path);
        return std::nullopt;
    }
    std::optional<nlohmann::json> json = engine::BoundedJson::LoadResource(path, "SharedConfigManager");
    if (!json) {
        return std::nullopt;
    }
    if (!json->is_array()) {
        engine::Log::Error("SharedConfigManager -> Manifest is not a list of configs: " + path);
        return std::nullopt;
    }
    ConfigManifest manifest;
    for (const engine::JsonField& entry : engine::JsonField(*json, "SharedConfigManager -> " + path).Elements()) {
        if (auto info = ReadConfigInfo(entry)) {
            manifest.configs.push_back(std::move(*info));
        } else {
            // The replace handler keeps dump from throwing on invalid UTF-8, so logging a bad
            // entry cannot break off the load.
            engine::Log::Error("SharedConfigManager -> Manifest entry without a url skipped: " +
                               entry.raw()->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        }
    }
    return manifest;
}

void SharedConfigManager::LoadEntry(const ConfigInfo& info) {
    std::optional<std::string> path = ResourcePathOf(info.url);
    if (!path) {
        engine::Log::Error("SharedConfigManager -> Config url refused: " + info.url);
        return;
    }
    // A missing file is skipped quietly; one too large, too deep or not JSON is logged and skipped.
    std::optional<nlohmann::json> json = engine::BoundedJson::LoadResource(*path, "SharedConfigManager");
    if (!json) {
        return;
    }
    std::shared_ptr<LocalizationSharedMeta> meta = LocalizationSharedMeta::FromJson(*json, *path);
    if (!meta) {
        return;
    }
    meta->Loaded();
    if (!Add(loading_, meta)) {
        engine::Log::Error(engine::Format("SharedConfigManager -> RegisterMeta() failed! Duplicate entry: {0} with id: {1}",
                                          meta->TypeName(), meta->id));
        return;
    }
    // Written only after Add has succeeded, because the key is the record's address: loading_
    // keeps an accepted record alive, while a refused one is freed and its address may be reused.
    urls_[meta.get()] = info.url;
    std::string fileName = path->substr(path->rfind('/') + 1);
    engine::Log::Info(engine::Format("SharedConfigManager -> Config: {0} successful loaded from resources path", fileName));
}

void SharedConfigManager::Flatten() {
    // Starting empty drops whatever RegisterMeta added earlier, so this has to run before other
    // registrations.
    registry_.clear();
    for (const auto& [type, entries] : loading_) {
        for (const auto& meta : entries.ordered) {
            if (auto group = std::dynamic_pointer_cast<SharedMetaGroup>(meta)) {
                // Only one level is opened: a group inside a group is registered as a record
                // itself.
                for (const auto& member : group->members) {
                    RegisterMeta(member);
                }
            } else {
                RegisterMeta(meta);
            }
        }
    }
}

void SharedConfigManager::RegisterMeta(std::shared_ptr<BaseSharedMeta> meta) {
    if (!meta) {
        return;
    }
    // The name and id are read first because meta is null once it has been moved into Add.
    std::string_view typeName = meta->TypeName();
    int32_t id = meta->id;
    if (!Add(registry_, std::move(meta))) {
        engine::Log::Error(engine::Format("SharedConfigManager -> RegisterMeta() failed! Duplicate entry: {0} with id: {1}",
                                          typeName, id));
    }
}

// Returns false when the id is taken within the same type; records of different types may share an
// id. The record must not be null.
bool SharedConfigManager::Add(Registry& registry, std::shared_ptr<BaseSharedMeta> meta) {
    const BaseSharedMeta& concrete = *meta;
    // On a polymorphic reference typeid gives the dynamic type, so a derived record is not filed
    // under its base. The static casts in Get and GetAll rely on this.
    const std::type_index type = typeid(concrete);
    auto it = std::find_if(registry.begin(), registry.end(), [&](const auto& entry) { return entry.first == type; });
    if (it == registry.end()) {
        registry.emplace_back(type, Entries{});
        it = std::prev(registry.end());
    }
    Entries& entries = it->second;
    if (entries.byId.count(meta->id) != 0) {
        return false;
    }
    // The size before push_back is the slot the record is about to take, 0 for the first. These
    // indexes hold because single records are never removed or reordered.
    entries.byId.emplace(meta->id, entries.ordered.size());
    entries.ordered.push_back(std::move(meta));
    return true;
}

// The pointer reaches into registry_, so it is good only until a record of a new type arrives,
// which may move the entries.
const SharedConfigManager::Entries* SharedConfigManager::Find(std::type_index type) const {
    for (const auto& [registered, entries] : registry_) {
        if (registered == type) {
            return &entries;
        }
    }
    return nullptr;
}

std::string SharedConfigManager::UrlOf(const BaseSharedMeta& meta) const {
    auto it = urls_.find(&meta);
    return it == urls_.end() ? std::string{} : it->second;
}

}  // namespace zephrin
