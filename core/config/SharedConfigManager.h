#pragma once

#include "core/config/BaseSharedMeta.h"
#include "core/config/ConfigManifest.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace zephrin {

/// The configuration records shipped with the game: the files that the manifest
/// "DB/localization_header" lists are read from the packaged resources and registered by exact
/// type and id. Only language tables are loaded; other kinds of record are read and skipped.
/// One shared instance, made and loaded on first use.
class SharedConfigManager {
public:
    static constexpr std::string_view kResourceFolder = "DB";
    static constexpr std::string_view kManifestName = "localization_header";
    static constexpr std::string_view kManifestKey = "SharedConfigManager_Manifest";
    static constexpr std::string_view kExtension = ".json";

    /// Loads the manifest and every file it lists from the packaged resources.
    SharedConfigManager();

    /// The shared instance, loaded when first asked for.
    static SharedConfigManager& Instance();
    /// Drops the shared instance; the next Instance() loads again (tests, after the resource root changed).
    static void ResetInstance();

    /// The resource path of a manifest url ("en.json" -> "DB/en"); nothing for a url that would
    /// leave the configuration folder or names no file.
    static std::optional<std::string> ResourcePathOf(std::string_view url);

    /// Adds the record under its own type and id; a taken id is logged and the first record kept.
    void RegisterMeta(std::shared_ptr<BaseSharedMeta> meta);

    /// The first registered record of exactly type T, or nothing.
    template <typename T>
    std::shared_ptr<T> Get() const {
        const Entries* entries = Find(typeid(T));
        return entries && !entries->ordered.empty() ? std::static_pointer_cast<T>(entries->ordered.front()) : nullptr;
    }

    template <typename T>
    std::shared_ptr<T> Get(int32_t id) const {
        const Entries* entries = Find(typeid(T));
        if (entries == nullptr) {
            return nullptr;
        }
        auto it = entries->byId.find(id);
        return it == entries->byId.end() ? nullptr : std::static_pointer_cast<T>(entries->ordered[it->second]);
    }

    /// Every record of exactly type T in registration order; empty when there is none.
    template <typename T>
    std::vector<std::shared_ptr<T>> GetAll() const {
        std::vector<std::shared_ptr<T>> out;
        if (const Entries* entries = Find(typeid(T))) {
            for (const auto& meta : entries->ordered) {
                out.push_back(std::static_pointer_cast<T>(meta));
            }
        }
        return out;
    }

    /// Every record of every registered type that is T or derives from it.
    template <typename T>
    std::vector<std::shared_ptr<T>> GetAllAssignable() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& [type, entries] : registry_) {
            for (const auto& meta : entries.ordered) {
                if (auto typed = std::dynamic_pointer_cast<T>(meta)) {
                    out.push_back(std::move(typed));
                }
            }
        }
        return out;
    }

    /// The manifest url a loaded record came from; empty for records registered otherwise.
    std::string UrlOf(const BaseSharedMeta& meta) const;

private:
    struct Entries {
        std::vector<std::shared_ptr<BaseSharedMeta>> ordered;
        std::map<int32_t, std::size_t> byId;
    };
    /// Types in the order their first record arrived.
    using Registry = std::vector<std::pair<std::type_index, Entries>>;

    void Load();
    std::optional<ConfigManifest> LoadManifest() const;
    void LoadEntry(const ConfigInfo& info);
    void Flatten();
    const Entries* Find(std::type_index type) const;
    static bool Add(Registry& registry, std::shared_ptr<BaseSharedMeta> meta);

    Registry registry_;
    Registry loading_;
    std::map<const BaseSharedMeta*, std::string> urls_;
};

}  // namespace zephrin
