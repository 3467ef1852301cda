#pragma once

#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zephrin {

/// A designer settings asset loaded once by its type name, with default values when the asset
/// is missing. T derives from SettingsAssetSingleton<T> and provides
///   static constexpr std::string_view kAssetName = "MySettings";   // its simple type name
///   static std::optional<T> FromAssetText(std::string_view text);   // nothing when unreadable
template <typename T>
class SettingsAssetSingleton {
public:
    virtual ~SettingsAssetSingleton() = default;

    static std::string AssetName() { return std::string(T::kAssetName); }
    /// The packaged resource path, the same text as the asset name.
    static std::string ResourcePath() { return AssetName(); }

    /// The cached instance: the packaged asset when it reads as a T, else a default one (made
    /// once, with a warning).
    static T& Instance() {
        std::unique_ptr<T>& cached = Cached();
        if (!cached) {
            if (std::optional<std::string> text = engine::Resources::LoadText(ResourcePath())) {
                if (std::optional<T> loaded = T::FromAssetText(*text)) {
                    cached = std::make_unique<T>(std::move(*loaded));
                }
            }
        }
        if (!cached) {
            engine::Log::Warning("No instance of " + AssetName() + " found, using default values");
            cached = std::make_unique<T>();
            cached->OnDefaultsCreated();
        }
        return *cached;
    }
    /// Forgets the cached instance; for tests.
    static void Unload() { Cached().reset(); }

protected:
    /// Called on an instance made with default values.
    virtual void OnDefaultsCreated() {}

private:
    static std::unique_ptr<T>& Cached() {
        static std::unique_ptr<T> cached;
        return cached;
    }
};

}  // namespace zephrin
